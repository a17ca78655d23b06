// The rules-help pages: the text's columns and limits as the parser reads
// them, a page as it is drawn, and the scroller's position, page turns and
// presented slot.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RulesTestText.h"
#include "TempDir.h"
#include "persist/TablesFile.h"
#include "render/DirtyRects.h"
#include "render/FrameBuffer.h"
#include "render/Skins.h"
#include "render/Text.h"
#include "ui/Input.h"
#include "ui/RulesHelp.h"
#include "ui/SideMenus.h"

namespace {

struct Record {
    char kind;
    int colour;
    int highlight;
    std::string text;
    bool operator==(const Record&) const = default;
};

std::vector<Record> PageRecords(int page)
{
    std::vector<Record> out;
    const HelpPageEntry& e = HelpPageTable[page];
    for (int32_t o = e.offset; o < e.offset + e.length;) {
        const uint8_t* r = HelpStore + o;
        const int n = int8_t(r[3]);
        out.push_back({char(r[0]), int8_t(r[1]), int8_t(r[2]),
                       std::string(reinterpret_cast<const char*>(r + 4), size_t(n > 0 ? n : 0))});
        o += 4 + (n > 0 ? n : 0);
    }
    return out;
}

// The text parsed from a buffer of exactly its size, so that a read past
// its end is a fault the sanitizers see.
void ParseExact(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    ParseHelpText(buffer.data(), int32_t(buffer.size()));
}

std::string Lines(const std::string& lf) { return Crlf(lf); }

// A row line of colour 02, no highlight.
std::string Row(const std::string& text) { return " 020" + text + "\n"; }

}  // namespace

class HelpParseTest : public GameTest {};


TEST_F(HelpParseTest, ThirtyRowLinesShowRowsZeroToTwentyThree)
{
    std::string text = "{p   0 a.bmp;\n";
    for (int i = 0; i < 30; ++i)
        text += Row("row " + std::to_string(i));
    text += "+02 over\n{}\n";  // an overlay after the dropped rows is dropped too
    ParseExact(Lines(text));
    const std::vector<Record> records = PageRecords(0);
    ASSERT_EQ(records.size(), 24u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(records[size_t(i)], (Record{' ', 2, 0, "row " + std::to_string(i)}));
}

TEST_F(HelpParseTest, OverlaysLieOnTheRowBeforeThemOrBecomeARow)
{
    std::string page = "{p   0 a.bmp;\n+051first\n+07 over\n";
    for (int i = 1; i < 24; ++i)
        page += "    r\n";
    page += "+07 last\n{}\n";
    ParseExact(Lines(page));
    const std::vector<Record> records = PageRecords(0);
    ASSERT_EQ(records.size(), 26u);
    // The first body line is a row in the row lines' colour state...
    EXPECT_EQ(records[0], (Record{' ', 5, 1, "first"}));
    // ...so the rows after it keep colour 5 and the highlight.
    EXPECT_EQ(records[2], (Record{' ', 5, 1, "r"}));
    // The overlay state starts at colour 2, highlight 0.
    EXPECT_EQ(records[1], (Record{'+', 7, 0, "over"}));
    // An overlay on the last row is kept.
    EXPECT_EQ(records[25], (Record{'+', 7, 0, "last"}));
}

TEST_F(HelpParseTest, ColoursAndHighlightsOfEachKindCarryOverPages)
{
    ParseExact(Lines("{p   0 a.bmp;\n"
                     " 991a\n"    // 99 -> 79
                     "    b\n"    // blanks keep 79 and 1
                     " 5 0c\n"    // one digit
                     " -3/d\n"    // below 0 -> 0; a character below "0" -> 0
                     "+12xe\n"    // any character above "1" -> 1
                     "{q   0 b.bmp;\n"
                     "    f\n"
                     "+   g\n"
                     " ab h\n"    // no digits: colour 0
                     "{}\n"));
    EXPECT_EQ(PageRecords(0), (std::vector<Record>{{' ', 79, 1, "a"},
                                                   {' ', 79, 1, "b"},
                                                   {' ', 5, 0, "c"},
                                                   {' ', 0, 0, "d"},
                                                   {'+', 12, 1, "e"}}));
    EXPECT_EQ(PageRecords(1), (std::vector<Record>{{' ', 0, 0, "f"}, {'+', 12, 1, "g"}, {' ', 0, 0, "h"}}));
}

TEST_F(HelpParseTest, LinesAreCutToTheirTextAndComments)
{
    const std::string long70 = std::string(64, 'x') + std::string(6, 'y');
    ParseExact(Lines("ignored before the first brace {p   0 a.bmp;  the rest is ignored\n"
                     "comment line\n"
                     "\n"                                          // an empty row
                     " 02\n"                                       // shorter than 6: empty row
                     "+02\n"                                       // also for an overlay
                     " 020\n"                                      // 6 characters: no text
                     " 020      \n"                                // all blank
                     " 020  text  \n"                              // trailing blanks not drawn
                     " 020" + long70 + "\n"                        // 64 characters kept
                     "{}\n"));
    const std::vector<Record> records = PageRecords(0);
    ASSERT_EQ(records.size(), 7u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(records[size_t(i)].kind, ' ') << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(records[size_t(i)].text, "") << i;
    EXPECT_STREQ(records[5].text.c_str(), "  text");
    EXPECT_EQ(records[6].text, std::string(64, 'x'));
}

TEST_F(HelpParseTest, ABareLineFeedCostsTheLastCharacter)
{
    ParseExact("{p   0 a.bmp;\n 020Hello\n{}\n");
    EXPECT_EQ(PageRecords(0), (std::vector<Record>{{' ', 2, 0, "Hell"}}));
}

TEST_F(HelpParseTest, HeaderColumns)
{
    struct Case {
        const char* header;
        int border;
        const char* picture;
    } cases[] = {
        {"{p   1 page.bmp;", 1, "page.bmp"},
        {"{p   9 a.bmp;", 4, "a.bmp"},
        {"{p  -3 a.bmp;", 0, "a.bmp"},
        {"{p  +2 a.bmp;", 2, "a.bmp"},
        {"{p 3xx a.bmp;", 3, "a.bmp"},
        {"{p12345678;", 4, "678"},  // column 6 is a separator, whatever it holds
        {"{p   0 abcdefghijklmnop;", 0, "abcdefghijkl"},
        {"{p   0 a.bmp", 0, "a.bmp\r\n 020x"},  // no ";": the name runs on
    };
    for (const Case& c : cases) {
        ParseExact(Lines(std::string(c.header) + "\n 020x\n{}\n"));
        EXPECT_EQ(HelpPageCount, 1) << c.header;
        EXPECT_EQ(HelpPageTable[0].border, c.border) << c.header;
        EXPECT_STREQ(HelpPageTable[0].picture, c.picture) << c.header;
    }
}

TEST_F(HelpParseTest, PagesCloseAtTheNextHeader)
{
    struct Case {
        const char* text;
        int pages;
        const char* firstPicture;
        size_t firstRecords;
    } cases[] = {
        {"{p   0 a.bmp;\n 020A\n{p   0 b.bmp;\n 020B\n{}\n", 2, "a.bmp", 1},
        // The last page without a closing header is lost.
        {"{p   0 a.bmp;\n 020A\n{p   0 b.bmp;\n 020B\n", 1, "a.bmp", 1},
        // No closed page: the first header's picture and border, no text.
        {"{p   3 a.bmp;\n 020A\n", 1, "a.bmp", 0},
        {"no header at all\n", 1, "", 0},
        {"", 1, "", 0},
        // A closing "{}" at the very end, without its line end.
        {"{p   0 a.bmp;\n 020A\n{p   0 b.bmp;\n 020B\n{}", 2, "a.bmp", 1},
        // A header within the last 11 characters closes its page and ends
        // the text.
        {"{p   0 a.bmp;\n 020A\n{p   0 b.bm", 1, "a.bmp", 1},
        // A "{" that is not at the start of a line is text.
        {"{p   0 a.bmp;\n 020A{\n{}\n", 1, "a.bmp", 1},
    };
    for (const Case& c : cases) {
        ParseExact(Lines(c.text));
        EXPECT_EQ(HelpPageCount, c.pages) << c.text;
        EXPECT_STREQ(HelpPageTable[0].picture, c.firstPicture) << c.text;
        EXPECT_EQ(PageRecords(0).size(), c.firstRecords) << c.text;
    }
    EXPECT_EQ(HelpPageTable[0].border, 0);
    ParseExact(Lines("{p   3 a.bmp;\n 020A\n"));
    EXPECT_EQ(HelpPageTable[0].border, 3);
}

TEST_F(HelpParseTest, TheEleventhHeaderEndsTheText)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "{p   0 p" + std::to_string(i) + ".bmp;\n" + Row("page " + std::to_string(i));
    ParseExact(Lines(text + "{}\n"));
    EXPECT_EQ(HelpPageCount, 10);
    EXPECT_STREQ(HelpPageTable[9].picture, "p9.bmp");
    EXPECT_EQ(PageRecords(9), (std::vector<Record>{{' ', 2, 0, "page 9"}}));
}

TEST_F(HelpParseTest, HeaderNearTheEndReadsNothingPastIt)
{
    // A header d characters before the end: from d = 19 on its whole name
    // lies in the text, at 12..18 only what lies before the end.
    for (int d = 11; d <= 20; ++d) {
        const std::string header = std::string("{p   1 ") + "abcdefghijklmnop";
        ParseExact(header.substr(0, size_t(d)));
        const std::string expected = d <= 11 ? "" : header.substr(7, size_t(std::min(d, 19) - 7));
        EXPECT_STREQ(HelpPageTable[0].picture, expected.c_str()) << d;
        EXPECT_EQ(HelpPageTable[0].border, d <= 11 ? 0 : 1) << d;
    }
}

TEST_F(HelpParseTest, AFullSizeTextInItsBufferReadsNothingPastIt)
{
    // The screen reads the text into buffer 2; buffer 3 follows it.
    char* text = reinterpret_cast<char*>(FrameBuffers[2].pixels);
    char* after = reinterpret_cast<char*>(FrameBuffers[3].pixels);
    std::memset(text, 'x', FrameBytes);
    std::memcpy(after, "ZZZZZZ;\r\n 020past the end\r\n{}\r\n", 31);
    const std::string header = "{p   2 abcdef";
    std::memcpy(text + FrameBytes - header.size(), header.data(), header.size());
    ParseHelpText(text, FrameBytes);
    EXPECT_EQ(HelpPageCount, 1);
    EXPECT_STREQ(HelpPageTable[0].picture, "abcdef");
    EXPECT_EQ(HelpPageTable[0].border, 2);
    EXPECT_EQ(PageRecords(0).size(), 0u);
}

TEST_F(HelpParseTest, TheStoreHoldsSixtyFourThousandBytes)
{
    // 941 records of 64 characters (68 bytes each) and one of 8 (12 bytes)
    // fill the store exactly; one more empty record does not fit.
    std::string body = Row(std::string(64, 'a'));
    for (int i = 1; i < 941; ++i)
        body += "+020" + std::string(64, 'b') + "\n";
    body += "+020" + std::string(8, 'c') + "\n";
    ParseExact(Lines("{p   0 a.bmp;\n" + body + "{p   0 b.bmp;\n 020second\n{}\n"));
    EXPECT_EQ(HelpPageCount, 1);  // the second page's row did not fit: the text ended there
    EXPECT_EQ(HelpPageTable[0].length, 64000);
    EXPECT_EQ(HelpPageTable[1].offset, 64000);

    ParseExact(Lines("{p   0 a.bmp;\n" + body + "+020\n{}\n"));
    EXPECT_EQ(HelpPageCount, 1);
    EXPECT_EQ(HelpPageTable[0].length, 0);  // the page was open when the store ran full
}

// ---- drawing a page ----

namespace {

// A font whose every glyph is a solid block, and ramps of distinct shades.
class HelpDrawTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        std::vector<uint8_t> font(FontFileBytes, 0xFF);
        BuildFont(font.data());
        BuildTextColors();
    }
};

}  // namespace

TEST_F(HelpDrawTest, RowsAreTwentyPixelsApartInTheirRamps)
{
    std::string text = "{p   0 nothing.bmp;\n 020A\n\n 051B\n+07  C\n";
    for (int i = 0; i < 30; ++i)
        text += "    r\n";
    ParseExact(Lines(text + "{}\n"));
    Pixel* target = FrameBuffers[0].pixels;
    DrawHelpPage(target, 0);

    std::vector<Pixel> expected(FramePixels, PlaceholderColour());
    Pixel* e = expected.data();
    DrawText(0, 0, "A", 1, e, ScreenWidth, ScreenHeight, &ColorRamp[2][0]);
    DrawText(0, 40, "B", 1, e, ScreenWidth, ScreenHeight, &ColorRamp[5][10]);
    DrawText(0, 40, " C", 2, e, ScreenWidth, ScreenHeight, &ColorRamp[7][0]);
    for (int row = 3; row < 24; ++row)
        DrawText(0, 20 * row, "r", 1, e, ScreenWidth, ScreenHeight, &ColorRamp[5][10]);
    EXPECT_EQ(std::memcmp(target, e, FrameBytes), 0);
    EXPECT_NE(target[(41) * ScreenWidth + 15], PlaceholderColour());  // the overlay's C
}

TEST_F(HelpDrawTest, APageOutsideTheTableDrawsNothing)
{
    std::memset(FrameBuffers[1].pixels, 0x5A, FrameBytes);
    DrawHelpPage(FrameBuffers[1].pixels, HelpPageMax);
    DrawHelpPage(FrameBuffers[1].pixels, -1);
    EXPECT_EQ(FrameBuffers[1].pixels[1234], 0x5A5A);
}

// ---- the scroller ----

namespace {

// Pages whose pictures are placeholders and whose one row names the page.
class HelpScrollTest : public HelpDrawTest {
protected:
    void Pages(int n)
    {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "{p   0 none.bmp;\n" + std::string(size_t(i + 1), '\n') + Row("page " + std::to_string(i));
        ParseExact(Lines(text + "{}\n"));
        ASSERT_EQ(HelpPageCount, n);
    }
    // One pass with the given input.
    void Pass(int dy = 0, bool held = false, bool released = false)
    {
        MouseMotion.y = dy;
        LeftButtonDown = held;
        LeftReleased = released;
        FullRedrawPending = 0;
        HelpScroller();
    }
    // Whether the buffer holds page k as DrawHelpPage draws it.
    bool Holds(int buffer, int k)
    {
        DrawHelpPage(FrameBuffers[5].pixels, k);
        return std::memcmp(FrameBuffers[buffer].pixels, FrameBuffers[5].pixels, FrameBytes) == 0;
    }
    const Pixel* Presented() const { return BufferTable.slot[SlotPresented]; }
    const Pixel* Row0(int rows) const { return FrameBuffers[0].pixels + rows * ScreenWidth; }
};

}  // namespace

TEST_F(HelpScrollTest, OnePageStaysAtTheTop)
{
    Pages(1);
    Pass();
    Pass(200, false, false);
    Pass(30, true, true);
    HelpPageStep = 1;
    Pass();
    HelpJumpRequest = 2;
    Pass();
    EXPECT_EQ(HelpScrollPos, 0);
    EXPECT_EQ(Presented(), Row0(0));
    EXPECT_TRUE(Holds(0, 0));
    EXPECT_TRUE(Holds(1, 0));  // the next page wraps to the only one
}

TEST_F(HelpScrollTest, MotionScrollsTheImageOfTwoPages)
{
    Pages(3);
    Pass();
    EXPECT_TRUE(FullRedrawPending);
    EXPECT_TRUE(Holds(0, 0));
    EXPECT_TRUE(Holds(1, 1));
    Pass(100);
    EXPECT_EQ(HelpScrollPos, 100);
    EXPECT_EQ(Presented(), Row0(100));
    EXPECT_TRUE(FullRedrawPending);
    Pass(0);
    EXPECT_FALSE(FullRedrawPending);  // nothing moved
    Pass(5, true);                    // 24 times faster with the button held
    EXPECT_EQ(HelpScrollPos, 220);
    Pass(-1000);
    EXPECT_EQ(HelpScrollPos, 0);
    Pass(5000);
    EXPECT_EQ(HelpScrollPos, 960);  // the top of the last page at most
    EXPECT_EQ(Presented(), Row0(0));
    EXPECT_TRUE(Holds(0, 2));
    EXPECT_TRUE(Holds(1, 0));  // rendered but never shown
}

TEST_F(HelpScrollTest, PageTurnsSnapToThePageTop)
{
    Pages(4);
    Pass(100);
    Pass(0, false, true);  // a click turns the page
    EXPECT_EQ(HelpScrollPos, 480);
    EXPECT_EQ(Presented(), Row0(0));
    EXPECT_TRUE(Holds(0, 1));  // moved over from buffer 1
    EXPECT_TRUE(Holds(1, 2));
    Pass(50);
    HelpPageStep = -1;
    Pass();
    EXPECT_EQ(HelpScrollPos, 0);
    EXPECT_TRUE(Holds(0, 0));
    EXPECT_TRUE(Holds(1, 1));  // moved over from buffer 0
    HelpPageStep = 10;
    Pass();
    EXPECT_EQ(HelpScrollPos, 1440);
    EXPECT_TRUE(Holds(0, 3));
    HelpJumpRequest = 1;
    Pass(300);
    EXPECT_EQ(HelpScrollPos, 0);
    EXPECT_EQ(HelpJumpRequest, 0);
    EXPECT_EQ(HelpPageStep, 0);
}

TEST_F(HelpScrollTest, TenPagesEndAtTheTopOfTheTenth)
{
    Pages(10);
    Pass();
    HelpJumpRequest = 2;
    Pass();
    EXPECT_EQ(HelpScrollPos, 4320);
    EXPECT_TRUE(Holds(0, 9));
    HelpPageStep = 10;
    Pass(0, false, true);
    EXPECT_EQ(HelpScrollPos, 4320);
}

TEST_F(HelpScrollTest, ThePositionOutlivesTheScreenAndRenderedZeroRendersAgain)
{
    Pages(5);
    Pass();
    HelpPageStep = 3;
    Pass(20);
    EXPECT_EQ(HelpScrollPos, 1440);
    // Leaving and entering again: the text is parsed anew, the pages are
    // rendered again at the same place.
    BufferTable.slot[SlotPresented] = FrameBuffers[0].pixels;
    std::memset(FrameBuffers[0].pixels, 0, 2 * FrameBytes);
    Pages(5);
    HelpRendered = 0;
    Pass();
    EXPECT_EQ(HelpScrollPos, 1440);
    EXPECT_TRUE(FullRedrawPending);
    EXPECT_TRUE(Holds(0, 3));
    EXPECT_TRUE(Holds(1, 4));
    EXPECT_EQ(HelpRendered, 1);
    EXPECT_EQ(HelpRenderedPage, 3);
}

// ---- the shipped help text ----

namespace {

// The text as the help screen reads it: from the container into buffer 2.
class ShippedHelp : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
        char* text = reinterpret_cast<char*>(FrameBuffers[2].pixels);
        length = ReadHelpText(text, FrameBytes);
        source.assign(text, size_t(length));
        ParseHelpText(text, length);
    }
    std::string source;
    int32_t length = 0;
};

// A page's title: its first row that is not blank.
std::string PageTitle(int page)
{
    for (const Record& r : PageRecords(page))
        if (r.kind == ' ' && r.text.find_first_not_of(' ') != std::string::npos)
            return r.text;
    return "";
}

// The first number after "Page " in a text, 0 for none.
int PageNumber(const std::string& text)
{
    const size_t at = text.find("Page ");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5);
}

}  // namespace

TEST_F(ShippedHelp, EveryPageIsShownWhole)
{
    ASSERT_GT(length, 0);
    // Every header makes a page: none was dropped, none past the limit.
    int headers = 0;
    for (size_t at = source.find("\r\n{"); at != std::string::npos; at = source.find("\r\n{", at + 1))
        headers += source.compare(at + 2, 2, "{}") != 0;
    EXPECT_EQ(HelpPageCount, headers);
    const HelpPageEntry& last = HelpPageTable[HelpPageCount - 1];
    EXPECT_LT(last.offset + last.length, HelpStoreSize);
    EXPECT_EQ(source.compare(source.size() - 4, 4, "{}\r\n"), 0);

    // No row or overlay line loses a character, and no page a row.
    size_t body = source.find('{');
    for (size_t at = body, end; at < source.size(); at = end + 1) {
        end = source.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "a line without its line end";
        const std::string line = source.substr(at, end + 1 - at);
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line[line.size() - 2], '\r') << line;
        if (line[0] == ' ' || line[0] == '+') {
            EXPECT_LE(line.size(), 4u + 62u + 2u) << "past the page's border: " << line;
        }
    }
    for (int page = 0; page < HelpPageCount; ++page) {
        int rows = 0;
        std::string row;
        for (const Record& r : PageRecords(page)) {
            rows += r.kind == ' ';
            // An overlay starts at least one blank after the row's last
            // character, so the two never run together.
            const std::string text = r.text.c_str();
            if (r.kind == ' ')
                row = text;
            else
                EXPECT_GT(text.find_first_not_of(' '), row.find_last_not_of(' ') + 1) << row << "|" << text;
        }
        EXPECT_LE(rows, 23) << "page " << page << " reaches under the border";
        EXPECT_GT(HelpPageTable[page].border, 0) << page;
    }
}

TEST_F(ShippedHelp, TheFirstPageLeadsToEveryLevel)
{
    const std::vector<Record> contents = PageRecords(0);
    for (const char* level : {"Kids", "Easy", "Normal", "Hard"}) {
        int page = 0;
        for (size_t i = 1; i < contents.size(); ++i)
            if (contents[i].kind == '+' && contents[i].text.find(level) != std::string::npos)
                page = PageNumber(contents[i - 1].text);
        ASSERT_GE(page, 2) << level;
        ASSERT_LE(page, HelpPageCount) << level;
        const std::string title = PageTitle(page - 1);
        std::string upper = level;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(title.find("  " + upper), 0u) << level << " leads to page " << page << ": " << title;
    }
    // Each page names its own number.
    for (int page = 0; page < HelpPageCount; ++page) {
        const std::string tag = "page " + std::to_string(page + 1) + "/" + std::to_string(HelpPageCount);
        bool found = false;
        for (const Record& r : PageRecords(page))
            found = found || r.text.find(tag) != std::string::npos;
        EXPECT_TRUE(found) << tag;
    }
}

TEST_F(ShippedHelp, TheSideMenusPageNamesEveryItemOfBothSizes)
{
    int page = 0;
    while (page < HelpPageCount && PageTitle(page).find("  SIDE MENUS") != 0)
        ++page;
    ASSERT_LT(page, HelpPageCount);
    std::string text;
    for (const Record& r : PageRecords(page))
        text += r.text + "\n";
    for (const auto& size : SideMenuLayout)
        for (const auto& panel : size)
            for (const SideMenuRow& row : panel) {
                const std::string item(row.item.text, strnlen(row.item.text, SideItemTextSize));
                if (!item.empty()) {
                    EXPECT_NE(text.find(item), std::string::npos) << item;
                }
            }
}

TEST_F(ShippedHelp, EveryPictureIsInTheDataTree)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(TESSARAN_DATA_DIR);
    for (int page = 0; page < HelpPageCount; ++page) {
        EXPECT_EQ(SelectSkinFile(SkinPageTexture, 2, HelpPageTable[page].picture, 0), 1)
            << HelpPageTable[page].picture;
        EXPECT_STREQ(SkinSlot[SkinPageTexture].name, HelpPageTable[page].picture);
    }
    std::filesystem::current_path(previous);
}
