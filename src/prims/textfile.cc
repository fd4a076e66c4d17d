#include "prims/textfile.h"

// Provisional: no channel is ever open.
void CloseAllChannels() {}
