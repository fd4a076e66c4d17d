/*
 * Turns the seven lines of a header into terminal bytes, ANSI art or HTML, and supplies the
 * opening and headings of an HTML page. The three renderers split each line with SplitColourCodes,
 * then write its text in their own character form and its codes as sequences or span classes. A
 * whole page is HtmlPageStart, the headings and <pre> elements, then kHtmlPageEnd.
 */
#include "hedview/render.h"

#include "hedview/attribute.h"
#include "hedview/colour_code.h"

namespace hedview {

namespace {

// The attribute that the display program shows text in before any code.
constexpr uint8_t kDisplayAttribute = 0x07;

constexpr char kHexDigits[] = "0123456789abcdef";

// The ANSI art form of byte `byte`: control bytes become "?"; 0x7F, the
// house, stays, as the terminals of BBS callers show it.
char AnsiArtByte(char byte) { return static_cast<unsigned char>(byte) < 0x20 ? '?' : byte; }

// `text` as HTML text, the three characters of the markup escaped: code
// page 437 decoded through `characters`, or UTF-8 as it is when nullptr.
void AppendHtmlText(std::string& out, std::string_view text, const CharacterTable* characters) {
  // Going byte by byte is sound for UTF-8 too, because the bytes of its multibyte characters are
  // all 0x80 or above and never equal a markup character. Quote marks pass unchanged, so the
  // result fits between tags but not inside an attribute value.
  for (char byte : text) {
    switch (byte) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (characters != nullptr) {
          out += (*characters)[static_cast<unsigned char>(byte)];
        } else {
          out += byte;
        }
    }
  }
}

// The style sheet of the page: the grid, then the classes of the sixteen
// foreground and background colours.
std::string StyleSheet() {
  std::string css =
      "body { margin: 0; padding: 8px; background: #000000; }\n"
      "pre.hedview {\n"
      "  margin: 0;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", \"Noto Sans Mono\", Menlo,\n"
      "    Consolas, monospace;\n"
      "  font-size: 16px;\n"
      "  line-height: normal;\n"
      "  font-kerning: none;\n"
      "  font-variant-ligatures: none;\n"
      "  color: #AAAAAA;\n"
      "  background: #000000;\n"
      "}\n"
      "h2.hedview-file {\n"
      "  margin: 16px 0 4px 0;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", \"Noto Sans Mono\", Menlo,\n"
      "    Consolas, monospace;\n"
      "  font-size: 16px;\n"
      "  font-weight: normal;\n"
      "  color: #FFFFFF;\n"
      "}\n";
  // The class names must match those that RenderHtml writes: digit 10 gives ".hedview .fa" here
  // and ".hedview .ba" below.
  for (int digit = 0; digit < 16; ++digit) {
    const std::string rgb(PcColourOf(digit).rgb);
    css += std::string(".hedview .f") + kHexDigits[digit] + " { color: " + rgb + "; }\n";
  }
  for (int digit = 0; digit < 16; ++digit) {
    const std::string rgb(PcColourOf(digit).rgb);
    css += std::string(".hedview .b") + kHexDigits[digit] + " { background: " + rgb + "; }\n";
  }
  return css;
}

}  // namespace

std::string RenderTerminal(const HeaderLines& lines, const CharacterTable& characters,
                           const TerminalColours* colours) {
  std::string out;
  for (std::string_view line : lines) {
    for (const LinePiece& piece : SplitColourCodes(line)) {
      if (!piece.is_code) {
        // The cast keeps bytes from 0x80 up in range where char is signed: 0xDA would otherwise be
        // the index -38.
        for (char byte : piece.text) out += characters[static_cast<unsigned char>(byte)];
      } else if (colours != nullptr) {
        out += colours->of_attribute[piece.attribute];
      }
    }
    // No attribute carries over to the next line, so text before a line's first code has the
    // terminal's own colours.
    if (colours != nullptr) out += colours->reset;
    out += '\n';
  }
  return out;
}

std::string RenderAnsi(const HeaderLines& lines) {
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    for (const LinePiece& piece : SplitColourCodes(lines[k])) {
      if (piece.is_code) {
        out += AnsiArtSgr(piece.attribute);
      } else {
        for (char byte : piece.text) out += AnsiArtByte(byte);
      }
    }
    // Only the seventh line gets the reset, ahead of its CR LF; until then a code's colours stay
    // in force across line ends.
    if (k + 1 == lines.size()) out += kSgrReset;
    out += "\r\n";
  }
  return out;
}

std::string RenderHtml(const HeaderLines& lines) {
  std::string out = "<pre class=\"hedview\">";
  // Declared outside the loop so that a code's attribute carries over into the following lines.
  uint8_t attribute = kDisplayAttribute;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Written between lines only, so seven lines have six line ends, each outside the spans.
    if (k > 0) out += '\n';
    for (const LinePiece& piece : SplitColourCodes(lines[k])) {
      if (piece.is_code) {
        // A code writes nothing itself; of several in a row only the last colours the text that
        // follows.
        attribute = piece.attribute;
        continue;
      }
      // The low four bits pick the foreground and the high four the background: attribute 0x1F
      // gives class "ff b1".
      out += std::string("<span class=\"f") + kHexDigits[attribute & 0x0F] + " b" +
             kHexDigits[attribute >> 4] + "\">";
      AppendHtmlText(out, piece.text, &Cp437Utf8());
      out += "</span>";
    }
  }
  return out + "</pre>\n";
}

std::string HtmlPageStart(std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>";
  // The title must already be UTF-8, the charset declared above, as it is only escaped and not
  // decoded.
  AppendHtmlText(out, title, nullptr);
  return out + "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n";
}

std::string HtmlFileName(std::string_view name) {
  std::string out = "<h2 class=\"hedview-file\">";
  AppendHtmlText(out, name, nullptr);
  return out + "</h2>\n";
}

}  // namespace hedview
