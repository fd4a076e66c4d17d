/*
 * Keeps the text space's count in step with the bytes that texts hold, and builds the program's
 * text operations on that. Growth is charged before bytes are stored, moves hand the charge over
 * with the bytes, and clearing or destruction refunds the current size. Operations that make or
 * assign a text hold a ProgramStep, so a failed charge inside them is reported at the outermost
 * caller's site.
 */
#include "prims/text.h"

#include <algorithm>
#include <utility>

#include "prims/run.h"
#include "prims/text_space.h"

Text::Text(std::string_view bytes) { Append(bytes); }

Text::Text(const Text& other) : Text(other.view()) {}

// The charge moves with the bytes: the source is emptied so that its destructor refunds nothing
// for them.
Text::Text(Text&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }

Text& Text::operator=(const Text& other) {
  if (this != &other) Assign(other.view());
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    RefundTextSpace(bytes_.size());
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

Text::~Text() { RefundTextSpace(bytes_.size()); }

void Text::Grow(std::size_t added) {
  // The length stays within the limit, so this subtraction cannot wrap, as a sum could for a huge
  // `added`.
  if (added > kMaxTextLength - bytes_.size()) {
    RaiseFatalError(ErrorCode::OutOfStringSpace);
  }
  ChargeTextSpace(added, ErrorCode::OutOfStringSpace);
}

void Text::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  Grow(bytes.size());
  bytes_.append(bytes);
}

void Text::Append(char byte) {
  Grow(1);
  bytes_.push_back(byte);
}

void Text::Clear() noexcept {
  RefundTextSpace(bytes_.size());
  bytes_.clear();
}

void Text::Replace(std::size_t at, std::string_view bytes) noexcept {
  // The bytes may lie in this very text.
  std::char_traits<char>::move(bytes_.data() + at, bytes.data(), bytes.size());
}

void Text::Assign(std::string_view bytes) {
  // The new bytes are charged before the old ones are given back, as for a
  // copy made first; the storage is kept.
  if (bytes.size() > kMaxTextLength) RaiseFatalError(ErrorCode::OutOfStringSpace);
  // With just one 30,000-byte text alive, assigning it another 30,000 bytes fails, since 59,000 -
  // 30,000 leaves 29,000.
  ChargeTextSpace(bytes.size(), ErrorCode::OutOfStringSpace);
  RefundTextSpace(bytes_.size());
  bytes_.assign(bytes.data(), bytes.size());  // the bytes may lie in this text
}

void AssignText(Text& target, std::string_view source, CallSite site) {
  const ProgramStep step(site);
  target.Assign(source);
}

Text JoinTexts(std::string_view a, std::string_view b, CallSite site) {
  const ProgramStep step(site);
  // Tested before any byte is charged, since Append would refuse the same length with 14 instead
  // of 5.
  if (a.size() + b.size() > kMaxTextLength) {
    RaiseFatalError(ErrorCode::IllegalFunctionCall);
  }
  Text joined(a);
  joined.Append(b);
  return joined;
}

bool TextsEqual(std::string_view a, std::string_view b) noexcept { return a == b; }

int16_t TextLength(std::string_view t) noexcept { return static_cast<int16_t>(t.size()); }

Text LeftPart(std::string_view t, int16_t n, CallSite site) {
  const ProgramStep step(site);
  if (n < 0) RaiseFatalError(ErrorCode::IllegalFunctionCall);
  return Text(t.substr(0, static_cast<std::size_t>(n)));
}

std::string_view MiddleView(std::string_view t, int16_t p, int16_t n, CallSite site) {
  if (n < 0 || p < 1) RaiseFatalError(ErrorCode::IllegalFunctionCall, site);
  const auto start = static_cast<std::size_t>(p);
  // This also keeps substr from a start beyond the size, where it would throw.
  if (start > t.size()) return {};
  return t.substr(start - 1, static_cast<std::size_t>(n));
}

Text MiddlePart(std::string_view t, int16_t p, int16_t n, CallSite site) {
  const ProgramStep step(site);
  return Text(MiddleView(t, p, n));
}

void OverlayText(Text& target, int16_t p, int16_t w, std::string_view source, CallSite site) {
  if (p < 1 || w < 0) RaiseFatalError(ErrorCode::IllegalFunctionCall, site);
  const auto start = static_cast<std::size_t>(p);
  if (start > target.size()) RaiseFatalError(ErrorCode::IllegalFunctionCall, site);
  // With p = 8 in a 10-byte target, w = 5 and a 4-byte source, k is min(5, 4, 3) = 3, and bytes 8
  // to 10 are replaced.
  const std::size_t k =
      std::min({static_cast<std::size_t>(w), source.size(), target.size() - start + 1});
  target.Replace(start - 1, source.substr(0, k));
}
