/*
 * Tests the rules text parser and its helpers. Parse returns 0 or an error code and leaves its
 * results in LevelBlock, one row of 32-bit slots per level, and in LevelMap, the map text per
 * level. Slot 0 is the level's defined flag and slot 70 its map flag; the slots between them hold
 * the key values, with real numbers stored as their bits and read back through SlotReal. A text
 * must give its header, then parserver, then a levelnum before any level value, and finish with
 * the closing quorvane line.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <set>

#include "GameTest.h"
#include "RulesTestText.h"
#include "TempDir.h"
#include "engine/RulesText.h"

using RulesText = GameTest;

TEST_F(RulesText, ErrorCodes)
{
    // The code tells where parsing stopped. A text that ends without its closing line gives 4
    // right after the version, 9 after a levelnum, 11 after a map and 16 after another value.
    // Codes 7, 13, 14 and 15 cover level numbers outside 0 to 3, and 13 also a source level that
    // has no map. Key names must match exactly up to the "=", so "hnumpoles =5" gives 5, and the
    // ";" must stand on the value's own line.
    struct Case {
        int32_t code;
        std::string text;
    } cases[] = {
        {1, ""},
        {2, Crlf("parserver=10;\nlevelnum=0;\nquorvane}\n")},
        {2, "quorvane{"},
        {2, Crlf("quorvane{\nparsever=10;\nquorvane}\n")},
        {2, Crlf("quorvane{\n") + "parserver=10;"},
        {2, Crlf("quorvane{\nparserver=10\nquorvane}\n")},
        {3, Crlf("quorvane{\nparserver=11;\nquorvane}\n")},
        {3, Crlf("quorvane{\nparserver=ten;\nquorvane}\n")},
        {4, Crlf("quorvane{\nparserver=10;\n")},
        {5, RulesWith("levelnum=0;\nnosuchkey=1;\nquorvane}\n")},
        {5, RulesWith("levelnum=0;\nhnumpoles =5;\nquorvane}\n")},
        {5, RulesWith("levelnum=0;\n\thnumpoles=5;\nquorvane}\n")},
        {5, RulesWith("levelnum=0;\n   ")},  // blanks after the last line end
        {5, RulesWith("levelnum=0;\n\r\rquorvane}\n")},
        {6, RulesWith("levelnum=0\nquorvane}\n")},
        {6, RulesWith("levelnum=zero;\nquorvane}\n")},
        {7, RulesWith("levelnum=4;\nquorvane}\n")},
        {7, RulesWith("levelnum=-1;\nquorvane}\n")},
        {8, RulesWith("hnumpoles=5;\nlevelnum=0;\nquorvane}\n")},
        {9, RulesWith("levelnum=0;")},
        {9, RulesWith("levelnum=0;\n")},
        {9, RulesWith("levelnum=0;\n// last line a comment\n")},
        {9, RulesWith("levelnum=0;\n\n")},
        {10, RulesWith("levelnum=0;\nlevelmap=123;\nquorvane}\n")},
        {10, RulesWith("levelnum=0;\nlevelmap=\"12\n3\";\nquorvane}\n")},
        {10, RulesWith("levelnum=0;\nlevelmap=\"123;\nquorvane}\n")},
        {11, RulesWith("levelnum=0;\nlevelmap=\"1\";")},
        {11, RulesWith("levelnum=0;\nlevelmap=\"1\";\n")},
        {12, RulesWith("levelnum=0;\nhnumpoles=5\nquorvane}\n")},
        {12, RulesWith("levelnum=0;\nhnumpoles=5\n;\nquorvane}\n")},
        {12, RulesWith("levelnum=0;\nhnumpoles=five;\nquorvane}\n")},
        {12, RulesWith("levelnum=0;\nphnumcolors=;\nquorvane}\n")},
        {12, RulesWith("levelnum=0;\nmapfromlevel=;\nquorvane}\n")},
        {13, RulesWith("levelnum=0;\nlevelmap=\"1\";\nlevelnum=1;\nmapfromlevel=4;\nquorvane}\n")},
        {13, RulesWith("levelnum=0;\nlevelmap=\"1\";\nlevelnum=1;\nmapfromlevel=2;\nquorvane}\n")},
        {13, RulesWith("levelnum=0;\nlevelnum=1;\nmapfromlevel=0;\nquorvane}\n")},
        {14, RulesWith("levelnum=0;\nparsfromlevel=3;\nquorvane}\n")},
        {14, RulesWith("levelnum=0;\nparsfromlevel=-1;\nquorvane}\n")},
        {15, RulesWith("levelnum=0;\ndeletelevel=4;\nquorvane}\n")},
        {16, RulesWith("levelnum=0;\nhnumpoles=5;")},
        {16, RulesWith("levelnum=0;\nhnumpoles=5;\n")},
        {0, RulesWith("quorvane}")},
        {0, RulesWith("levelnum=0;\nhnumpoles=5; anything after the value\n  quorvane} and more\nrubbish")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text), c.code) << c.text;
}

TEST_F(RulesText, ValuesReachTheirSlots)
{
    // The first part already has CR LF line ends and must stay outside Crlf, which would add a
    // second carriage return. It shows what is tolerated before the levels: text ahead of the
    // header, a rest on the header line, and an unrelated line before parserver.
    std::string text = "Text before the header is ignored;\r\nquorvane{ rest of line\r\n"
                       "skipped line\r\nparserver= 10; version\r\n" +
                       Crlf("// comment\n"
                            "   \n"
                            "levelnum=2;\n"
                            "  hnumpoles=  0x1f;\n"
                            "vnumpoles=010;\n"
                            "nextphwidth=1.5;\n"
                            "nextphwidthstep=-0.25;\n"
                            "nphsfigure=1;\n"
                            "nphsfigureshape=7;\n"
                            "minallphnums=12abc;\n"
                            "startgamescore=99999999999;\n"
                            "phnumcolors=nan;\n"
                            "hnumpoles=30;\n"
                            "quorvane}\n");
    ASSERT_EQ(Parse(text), 0);
    const int32_t* b = LevelBlock[2];
    EXPECT_EQ(b[0], 1);
    // The 0x1f given earlier is only shown to be accepted, because the 30 replaces it.
    EXPECT_EQ(b[5], 30);  // a later line overwrites
    EXPECT_EQ(b[6], 8);   // octal
    EXPECT_FLOAT_EQ(SlotReal(2, 41), 1.5f);
    EXPECT_FLOAT_EQ(SlotReal(2, 42), -0.25f);  // nextphwidthstep, not nextphwidth
    // nphsfigure is also the beginning of nphsfigureshape, so a match on the prefix alone would
    // mix up these two slots.
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[11], 7);
    // Reading stops at the first character that is not a digit, so "12abc" counts as 12 and is no
    // error.
    EXPECT_EQ(b[66], 12);
    EXPECT_EQ(b[68], INT32_MAX);  // held at the limit
    // The parser stores a NaN as it is. It compares unequal even to itself, so isnan is needed
    // here.
    EXPECT_TRUE(std::isnan(SlotReal(2, 49)));
    // Only the level selected by levelnum is written.
    EXPECT_EQ(LevelBlock[0][0], 0);
    EXPECT_EQ(b[70], 0);
}

namespace {

// The test's own copy of the de_DE.UTF-8 locale (decimal comma), built in
// its folder from the system's locale sources.
class RulesTextInLocale : public TempDirTest {
protected:
    // LOCPATH has to be set before setlocale, which looks there for the locale just built. The
    // asserts stop the test if the locale is missing or has no decimal comma, since the test would
    // then prove nothing.
    void SetUp() override
    {
        TempDirTest::SetUp();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + dir.string() + "/de_DE.UTF-8' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << command << " failed: the locale sources (package locales) are needed";
        setenv("LOCPATH", dir.c_str(), 1);
        const char* previous = setlocale(LC_NUMERIC, nullptr);
        // Copied into a string, because a later setlocale call may overwrite the text it returned.
        saved = previous ? previous : "C";
        ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the locale built cannot be used";
        ASSERT_STREQ(localeconv()->decimal_point, ",");
    }
    // The numeric locale belongs to the whole process, so it is put back for the tests that
    // follow. googletest runs this even when SetUp failed.
    void TearDown() override
    {
        setlocale(LC_NUMERIC, saved.c_str());
        unsetenv("LOCPATH");
        TempDirTest::TearDown();
    }
    // The starting value counts when SetUp stops before it has read the current locale.
    std::string saved = "C";
};

}  // namespace

TEST_F(RulesTextInLocale, NumbersIgnoreADecimalComma)
{
    // Under this locale strtod would stop at the point and read 0.75 as 0, and would take "1,5" as
    // 1.5. The parser must do neither.
    ASSERT_EQ(Parse(RulesWith("levelnum=0;\nnphjokerprobab=0.75;\nphnumcolors=1,5;\nquorvane}\n")), 0);
    EXPECT_FLOAT_EQ(SlotReal(0, 50), 0.75f);
    EXPECT_FLOAT_EQ(SlotReal(0, 49), 1.0f);  // the comma ends the number
}

TEST_F(RulesText, LevelControlKeys)
{
    // The lines run in order, so levels 1 and 2 copy from level 0 while it is still defined;
    // deleting level 0 at the end does not reach the copies.
    ASSERT_EQ(Parse(RulesWith("levelnum=0;\n"
                              "hnumpoles=9;\n"
                              "levelmap=\"12\";\n"
                              "levelnum=1;\n"
                              "levelmap=\"3\";\n"
                              "parsfromlevel=0;\n"  // keeps level 1's map flag
                              "levelnum=2;\n"
                              "parsfromlevel=0;\n"  // takes level 0's defined flag
                              "mapfromlevel=0;\n"
                              "levelnum=3;\n"
                              "vnumpoles=4;\n"
                              "deletelevel=3;\n"
                              "hnumpoles=6;\n"  // still fills level 3, which stays undefined
                              "deletelevel=0;\n"
                              "quorvane}\n")),
              0);
    EXPECT_EQ(LevelBlock[1][0], 1);
    EXPECT_EQ(LevelBlock[1][5], 9);
    EXPECT_EQ(LevelBlock[1][70], 1);
    // parsfromlevel copies values but no map text, so level 1 keeps its own "3" rather than taking
    // "12".
    EXPECT_STREQ(LevelMap[1], "3");
    EXPECT_EQ(LevelBlock[2][70], 1);
    EXPECT_STREQ(LevelMap[2], "12");
    EXPECT_EQ(LevelBlock[3][0], 0);
    EXPECT_EQ(LevelBlock[3][5], 6);
    EXPECT_EQ(LevelBlock[3][6], 4);
    // deletelevel clears the flags only: values and map text stay.
    EXPECT_EQ(LevelBlock[0][0], 0);
    EXPECT_EQ(LevelBlock[0][70], 0);
    EXPECT_EQ(LevelBlock[0][5], 9);
    EXPECT_STREQ(LevelMap[0], "12");
    // A level selected again after deletelevel is defined again.
    ASSERT_EQ(Parse(RulesWith("levelnum=0;\ndeletelevel=0;\nlevelnum=0;\nquorvane}\n")), 0);
    // levelnum itself sets the defined flag, even with no values after it.
    EXPECT_EQ(LevelBlock[0][0], 1);
}

TEST_F(RulesText, QuotedMapPieces)
{
    // Only the escapes for carriage return and line feed are converted. Other backslashes stay as
    // written, a doubled one keeps the letter after it from being converted, and one before a
    // quote does not stop the quote from closing the piece.
    struct Case {
        const char* value;
        const char* map;
    } cases[] = {
        {"\"123\\r\\n456\";", "123\r\n456"},
        {"\"123\\r\\n\"\n  \"456\";", "123\r\n456"},
        {"\"12\" \"\" \"3\"; ", "123"},
        {"\"a;b\"; \"c\";", "a;bc"},  // a quote after the ";" goes on
        {"\"x\\ty\\\\r\";", "x\\ty\\\\r"},
        {"\"ends in \\\";", "ends in \\"},
        {"\n\"on the next line\";", "on the next line"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Parse(RulesWith(std::string("levelnum=0;\nlevelmap=") + c.value + "\nquorvane}\n")), 0)
            << c.value;
        EXPECT_STREQ(LevelMap[0], c.map) << c.value;
    }
}

TEST_F(RulesText, LongMapIsCutAt863Characters)
{
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows += "\n\"" + std::string(100, char('0' + i)) + "\"";
    // The surplus is dropped without an error, so the parse still returns 0.
    ASSERT_EQ(Parse(RulesWith("levelnum=1;\nlevelmap=" + rows + ";\nquorvane}\n")), 0);
    EXPECT_EQ(strlen(LevelMap[1]), 863u);
    // The ten pieces hold 100 equal digits each, so index 862 lies in the piece of eights, which
    // covers 800 to 899.
    EXPECT_EQ(LevelMap[1][862], '8');
}

TEST_F(RulesText, KeyTableIsConsistent)
{
    std::set<int32_t> slots, ids;
    int32_t count = 0;
    for (const RulesKey& k : RulesKeys) {
        if (k.id == KeyTableEnd)
            break;
        ids.insert(k.id);
        ++count;
    }
    EXPECT_EQ(count, 75);
    // As many distinct ids as entries means that no id is used twice.
    EXPECT_EQ(ids.size(), 75u);
    EXPECT_EQ(*ids.rbegin(), KeyEndRules);
    for (const RulesKeySlot& s : RulesKeySlots)
        slots.insert(s.slot);
    // 69 distinct slots with 1 as the lowest and 69 as the highest leave no gap, and none of them
    // touches the flags in slots 0 and 70.
    EXPECT_EQ(slots.size(), 69u);
    EXPECT_EQ(*slots.begin(), 1);
    EXPECT_EQ(*slots.rbegin(), 69);
}

TEST_F(RulesText, TextOperations)
{
    const char text[] = "ab\r\ncd";
    // The end pointer is inclusive: it points at the "d", not past it.
    const char* end = text + 5;
    // A match is reported by its last character, index 5, not by its first.
    EXPECT_EQ(FindText(text, end, "cd"), text + 5);
    EXPECT_EQ(FindText(text, end - 1, "cd"), nullptr);  // not wholly inside
    EXPECT_EQ(FindText(text, end, ""), nullptr);
    EXPECT_EQ(FindText(end, text, "a"), nullptr);
    EXPECT_EQ(FindChar(text, end, 'd'), text + 5);
    EXPECT_EQ(NextLine(text, end), text + 4);
    EXPECT_EQ(NextLine(text + 4, end), nullptr);
    EXPECT_EQ(NextLine(text, text + 3), nullptr);  // nothing after the line end
}

TEST_F(RulesText, MapCharacterCodes)
{
    // Digits give 0 to 9, capitals 10 to 35 and small letters 36 to 61. The last three codes do
    // not follow character order: "|" lies between the braces in ASCII but comes after both. A
    // blank or line feed gives 0, the same as "0".
    struct Case {
        char ch;
        int32_t code;
    } cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'J', 19}, {'Z', 35}, {'a', 36},
                 {'z', 61}, {'{', 62}, {'}', 63}, {'|', 64}, {' ', 0},  {'\n', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MapCharCode(c.ch), c.code) << c.ch;
}
