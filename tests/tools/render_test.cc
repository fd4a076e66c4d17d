// hedview's output forms: the codes, the line ends, control bytes kept away
// from the terminal, and the markup of the web form.
#include "hedview/render.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines with a terminal escape, a bell, a tab and DEL in their texts.
const std::string kWithEscape = "Desc \x1b[2J\x07 tab\there";
const hedview::HeaderLines kLines = {"a", kWithEscape, "@X0Fb\xDA", "", "\x7f", "c", "d"};

TEST(Render, TerminalFormShowsControlBytesAsReplacementCharactersAndDelAsTheHouse) {
  const std::string plain = hedview::RenderTerminal(kLines, hedview::Cp437Utf8(), nullptr);
  EXPECT_EQ(plain,
            "a\nDesc \xEF\xBF\xBD[2J\xEF\xBF\xBD tab\xEF\xBF\xBDhere\nb\xE2\x94\x8C\n\n"
            "\xE2\x8C\x82\nc\nd\n");
  hedview::TerminalColours colours;
  colours.of_attribute[0x0F] = "<0F>";
  colours.reset = "<reset>";
  EXPECT_EQ(hedview::RenderTerminal(kLines, hedview::Cp437Utf8(), &colours),
            "a<reset>\nDesc \xEF\xBF\xBD[2J\xEF\xBF\xBD tab\xEF\xBF\xBDhere<reset>\n"
            "<0F>b\xE2\x94\x8C<reset>\n<reset>\n\xE2\x8C\x82<reset>\nc<reset>\nd<reset>\n");
}

TEST(Render, AnsiFormKeepsCodePage437AndEndsWithAReset) {
  // Only the control bytes below 0x20 change; 0x7F, the house, stays.
  EXPECT_EQ(hedview::RenderAnsi(kLines),
            "a\r\nDesc ?[2J? tab?here\r\n\x1b[0;1;37;40mb\xDA\r\n\r\n\x7f\r\nc\r\nd\x1b[0m\r\n");
}

TEST(Render, HtmlFormSpansEveryRunInItsAttributeClasses) {
  const hedview::HeaderLines lines = {"x<&>", "@X1E\xDC\xDF@X07 @X4f@XZZ", "", "y\x7f", "", "@XF0z",
                                      "\x1b"};
  EXPECT_EQ(hedview::RenderHtml(lines),
            "<pre class=\"hedview\">"
            "<span class=\"f7 b0\">x&lt;&amp;&gt;</span>\n"
            "<span class=\"fe b1\">\xE2\x96\x84\xE2\x96\x80</span>"
            "<span class=\"f7 b0\"> </span><span class=\"ff b4\">@XZZ</span>\n"
            "\n"
            "<span class=\"ff b4\">y\xE2\x8C\x82</span>\n"  // the attribute lasts from line to line
            "\n"
            "<span class=\"f0 bf\">z</span>\n"
            "<span class=\"f0 bf\">\xEF\xBF\xBD</span></pre>\n");
}

TEST(Render, HtmlPageIsSelfContained) {
  const std::string page = hedview::HtmlPageStart("LISTS/DIR1.HED <&>") +
                           hedview::RenderHtml(kLines) + std::string(hedview::kHtmlPageEnd);
  EXPECT_EQ(
      page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
  EXPECT_NE(page.find("<title>LISTS/DIR1.HED &lt;&amp;&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find(".hedview .fc { color: #FF5555; }"), std::string::npos);
  EXPECT_NE(page.find(".hedview .b6 { background: #AA5500; }"), std::string::npos);
  EXPECT_NE(page.find("font-family: \"DejaVu Sans Mono\""), std::string::npos);
  // Nothing from elsewhere: no links, scripts, images or addresses.
  for (const char* outside : {"<link", "<script", "<img", "url(", "@import", "http", "src="}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

TEST(Render, HtmlFileNameIsAHeadingOfTheNameAsText) {
  EXPECT_EQ(hedview::HtmlFileName("LISTS/<&>.HED"),
            "<h2 class=\"hedview-file\">LISTS/&lt;&amp;&gt;.HED</h2>\n");
  EXPECT_NE(hedview::HtmlPageStart("x").find("h2.hedview-file {"), std::string::npos);
}

}  // namespace
