// Texts: byte strings of 0 to 32,767 bytes in code page 437, never translated.
// A `Text` owns its bytes alone; copying it copies them. Its length is charged
// to the text space while it lives, and growing past what is left, or past
// 32,767 bytes, ends the run with 14 "Out of string space".
//
// The operations on texts follow the utility's exact edge rules: positions
// count from 1, a middle part beyond the end is empty, an overlay never
// changes the length of its target. They are steps of the program (see
// ProgramStep); a text made or grown outside any operation fails where its
// bytes are charged.
#ifndef KVL71_PRIMS_TEXT_H_
#define KVL71_PRIMS_TEXT_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "prims/run.h"

inline constexpr std::size_t kMaxTextLength = 32767;

class Text {
 public:
  Text() = default;
  Text(std::string_view bytes);  // NOLINT: texts convert from literals freely
  Text(const char* bytes) : Text(std::string_view(bytes)) {}  // NOLINT
  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text();

  std::string_view view() const noexcept { return bytes_; }
  operator std::string_view() const noexcept { return bytes_; }  // NOLINT
  std::size_t size() const noexcept { return bytes_.size(); }
  bool empty() const noexcept { return bytes_.empty(); }
  const char* data() const noexcept { return bytes_.data(); }
  char operator[](std::size_t i) const noexcept { return bytes_[i]; }

  /// Appends bytes, charging them to the text space.
  void Append(std::string_view bytes);
  void Append(char byte);
  /// Makes the text hold `bytes`, reusing its storage.
  void Assign(std::string_view bytes);
  /// Empties the text; its storage is kept for reuse.
  void Clear() noexcept;
  /// Replaces bytes in place from index `at` (0-based), where they fit: the
  /// length stays.
  void Replace(std::size_t at, std::string_view bytes) noexcept;

 private:
  void Grow(std::size_t added);
  std::string bytes_;
};

/// Makes `target` hold a copy of `source`.
void AssignText(Text& target, std::string_view source, CallSite site = CallSite::current());

/// Makes `target` take over the intermediate text `source` (the result of an
/// operation) as it is: no copy, so nothing more is charged. (A template, so
/// that only a `Text` result takes this way, not a literal.)
template <typename Intermediate>
requires std::same_as<Intermediate, Text>
void AssignText(Text& target, Intermediate&& source) noexcept { target = std::move(source); }

/// a followed by b; a result over 32,767 bytes ends the run with 5.
Text JoinTexts(std::string_view a, std::string_view b, CallSite site = CallSite::current());

/// True when a and b hold the same bytes; case and blanks count.
bool TextsEqual(std::string_view a, std::string_view b) noexcept;

/// The number of bytes of t.
int16_t TextLength(std::string_view t) noexcept;

/// The first n bytes of t (all of t when n reaches its length); n < 0 gives 5.
Text LeftPart(std::string_view t, int16_t n, CallSite site = CallSite::current());

/// Up to n bytes of t from position p (from 1); empty when p is past the end.
/// n < 0 or p < 1 gives 5.
Text MiddlePart(std::string_view t, int16_t p, int16_t n, CallSite site = CallSite::current());

/// The bytes that MiddlePart(t, p, n) takes, as a view into t.
std::string_view MiddleView(std::string_view t, int16_t p, int16_t n,
                            CallSite site = CallSite::current());

/// Replaces up to w bytes of target from position p with the first bytes of
/// source, never past the target's end. p < 1, w < 0 or p past the end gives 5.
void OverlayText(Text& target, int16_t p, int16_t w, std::string_view source,
                 CallSite site = CallSite::current());

#endif  // KVL71_PRIMS_TEXT_H_
