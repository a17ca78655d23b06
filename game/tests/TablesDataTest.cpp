// The shipped data container: it opens through the generated directory,
// every entry equals its source, and the rules text is a good game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "RulesTestText.h"
#include "TempDir.h"
#include "engine/Board.h"
#include "engine/Rules.h"
#include "persist/TablesFile.h"
#include "persist/WebAddress.h"
#include "render/FrameBuffer.h"

namespace {

// Reads the source as bytes and gives it CR LF line ends, the form in which the container holds
// its texts. A source that cannot be opened reads as no text.
std::string Source(const char* name)
{
    std::ifstream in(std::string(TESSARAN_DATA_SOURCES) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return Crlf(s.str());
}

// A result of 0 or less becomes an empty string, so comparing with "" tells that nothing was read,
// not why. The 1 MiB buffer has to hold the largest entry.
std::string Entry(int32_t i)
{
    std::string out(1 << 20, '\0');
    int32_t n = TablesFile.ReadContainerEntry(i, out.data(), int32_t(out.size()));
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

// Loads the shipped container into the global TablesFile before each test. The fatal assertion in
// SetUp keeps a test body from running without it.
class ShippedTables : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
    }
};

}  // namespace

TEST_F(ShippedTables, EntriesEqualTheirSources)
{
    EXPECT_EQ(Entry(EntryRules), Source("rules.txt"));
    EXPECT_EQ(Entry(EntryRulesHelp), Source("ruleshelp.txt"));
    EXPECT_EQ(Entry(2), "");
    EXPECT_EQ(Entry(3), "");
    EXPECT_EQ(Entry(EntryWebAddress), "");  // the game has no web page
    EXPECT_EQ(Entry(5), "");
    int32_t total = 0;
    // The entries must follow each other without gaps from offset 0: each offset is the sum of the
    // sizes before it, and an empty entry shares its offset with the next one. The final sum must
    // be the file size.
    for (const ContainerEntry& e : TablesDirectory) {
        EXPECT_TRUE(e.scrambled);
        EXPECT_EQ(e.offset, uint32_t(total));
        total += e.size;
    }
    EXPECT_EQ(TablesFile.size, total);
    // Stored scrambled: the rules header is not readable in the file.
    std::string raw(reinterpret_cast<char*>(TablesFile.data), size_t(TablesFile.size));
    EXPECT_EQ(raw.find("quorvane{"), std::string::npos);

    ReadWebAddress();
    EXPECT_STREQ(WebAddress, "");
}

TEST_F(ShippedTables, HelpTextIntoTheWorkBufferDropsItsPicture)
{
    ResetFrameBuffers();
    const std::string help = Source("ruleshelp.txt");
    // Into another buffer the picture kept in the work buffer stays.
    BufferTable.pictureId = 5;
    // The result is the number of bytes read. Buffer 5 is not the work buffer, so pictureId has to
    // survive this call.
    EXPECT_EQ(ReadHelpText(FrameBuffers[5].pixels, FrameBytes), int32_t(help.size()));
    EXPECT_EQ(BufferTable.pictureId, 5);
    EXPECT_EQ(ReadHelpText(BufferTable.slot[SlotWork], FrameBytes), int32_t(help.size()));
    // The text has overwritten the picture's pixels. With the old id kept, the buffer would still
    // pass for that picture; -1 says it holds none.
    EXPECT_EQ(BufferTable.pictureId, -1);
    EXPECT_EQ(std::memcmp(BufferTable.slot[SlotWork], help.data(), help.size()), 0);
    ResetFrameBuffers();
}

TEST_F(ShippedTables, EveryLevelPlaysOnTheScreen)
{
    // Parses the rules text first; the levels below are built from it, so a failure here ends the
    // test.
    ASSERT_EQ(GetGameRules(), 0);
    for (int32_t level = 0; level < LevelCount; ++level) {
        SkillLevel = level;
        // Sets up the globals checked below for the level in SkillLevel.
        rules2game();
        EXPECT_EQ(LevelDefined, 1) << level;
        // Status lines take y 0..19 and 460..479; the column counters 22 px
        // above and 24 px below the board.
        EXPECT_GE(BoardRect.y0 - 22, 20) << level;
        // The limits allow a board from y 42 to y 435. With y1 = 435 a counter row starting 4 px
        // below and 20 px high takes 439..458, clear of the status line at 460.
        EXPECT_LE(BoardRect.y1 + 24, 459) << level;
        EXPECT_GE(BoardRect.x0, 0) << level;
        EXPECT_LE(BoardRect.x1, 639) << level;
        // Units are drawn 32 px wide.
        EXPECT_GE(horlenpole, 32) << level;
        EXPECT_GE(verlenpole, 32) << level;
        EXPECT_GE(phnumcolors, 4.0f) << level;
    }
    SkillLevel = 0;
    rules2game();
    // Level 0 comes with a map, and its top left cell is a hole: this shows that the map rows
    // reach the map plane.
    EXPECT_EQ(LevelHasMap, 1);
    EXPECT_EQ(Pole[MapPlane][0][0], Hole);
}

// Uses no fixture, since the container must not be loaded here. Release drops whatever an earlier
// test left in the global.
TEST(RulesHeader, MissingContainerGivesErrorOne)
{
    TablesFile.Release();
    EXPECT_EQ(GetGameRules(), 1);
}

TEST(WebAddressCheck, OnlyHttpAndHttps)
{
    // The scheme may be in either case, and the text after it counts too: a space, a tab or a
    // control character refuses the address. A \x escape takes in all hex digits after it, so it
    // stays last in its literal.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"https://example.org/game", true}, {"HTTP://example.org", true}, {"", false},
        {"ftp://example.org", false},       {"file:///etc/passwd", false},
        {"https://a b", false},             {"https://a\tb", false},
        {"javascript:alert(1)", false},     {"https://x\x01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWebAddress(c.text), c.ok) << c.text;
}

// The tool runs as a separate process on files given by relative names, so it and WriteFile have
// to work in the same directory.
class MktablesTest : public TempDirTest {
protected:
    // Runs the tool after the shell commands in limits; returns its output
    // and sets the exit status.
    std::string Run(const std::string& args, int& status, const std::string& limits = "")
    {
        // A file grown past a limit fails its write instead of ending the tool.
        std::string cmd = "trap '' XFSZ; " + limits + " exec " + MKTABLES_PATH + " " + args + " 2>&1";
        // The tool's error messages come through the same pipe as its output, so tests can search
        // both in one string.
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[256];
        while (p && fgets(buf, sizeof buf, p))
            out += buf;
        // pclose has to follow the reading, as it waits for the tool to end. Because exec puts the
        // tool in the shell's place, a tool ended by a signal gives -1 here instead of a shell
        // exit code; a failed popen gives -1 too.
        int rc = p ? pclose(p) : -1;
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return out;
    }
    // Drops the line ends at the end first, then takes what follows the last one left: "a\n5\n"
    // gives "5". Output without any text gives an empty string.
    static std::string LastLine(const std::string& out)
    {
        std::string s = out;
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
    }
};

namespace {

// A rules text the tool accepts: header, version, the four levels and the end line. The refused
// texts differ from it in what they lack or add.
const std::string FourLevels = "quorvane{\nparserver=10;\nlevelnum=0;\nlevelnum=1;\nlevelnum=2;\n"
                               "levelnum=3;\nquorvane}\n";

// FourLevels followed by text after its end line, n bytes in all once its
// line ends are CR LF.
std::string FourLevelsOfSize(size_t n)
{
    // The 7 line ends grow the 82 bytes to 89, so for n = 63936 there are 63847 letters, which
    // have no line ends to grow. An n below 89 would wrap around in the subtraction.
    const size_t crlf = Crlf(FourLevels).size();
    return FourLevels + std::string(n - crlf, 'x');
}

}  // namespace

// For each rules text, --check prints a code as its last line and exits with 0 or 1; a full build
// from the same text must exit with the same status. A level taken away by deletelevel counts as
// missing, like one never given.
TEST_F(MktablesTest, CheckAndBuildAgree)
{
    struct Case {
        std::string text;
        const char* code;
    } cases[] = {
        {FourLevels, "0"},
        {Crlf(FourLevels), "0"},
        {"quorvane{\nparserver=10;\nlevelnum=0;\nhnumpoles =3;\nquorvane}\n", "5"},
        {"quorvane{\nparserver=9;\n", "3"},
        {"quorvane{\nparserver=10;\nlevelnum=0;\nhnumpoles=3;\n", "16"},
        {"", "1"},
        // Only the container's first 63,936 bytes would reach the game.
        {FourLevelsOfSize(63936), "0"},
        {FourLevelsOfSize(63937), "17"},
        // The game needs all four levels.
        {"quorvane{\nparserver=10;\nlevelnum=0;\nquorvane}\n", "18"},
        {"quorvane{\nparserver=10;\nlevelnum=0;\nlevelnum=1;\nlevelnum=2;\nlevelnum=3;\n"
         "deletelevel=2;\nquorvane}\n", "18"},
    };
    // Help and web files are good and stay the same, so the rules text alone decides the result.
    WriteFile("help.txt", "{p   0 x.bmp;\n 020Hello\n{}\n");
    WriteFile("web.txt", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        WriteFile("r.txt", c.text);
        int status = -1;
        std::string out = Run("--check r.txt", status);
        EXPECT_EQ(LastLine(out), c.code) << out;
        const int expected = std::string(c.code) == "0" ? 0 : 1;
        EXPECT_EQ(status, expected);
        Run("r.txt help.txt web.txt out/ALPHA/tables.bin out/Dir.cpp", status);
        EXPECT_EQ(status, expected);
        // Removed so that the next build again has to make its output folders itself.
        std::filesystem::remove_all("out");
    }
    int status = -1;
    // A file that cannot be read gives the same code as an empty one.
    EXPECT_EQ(LastLine(Run("--check missing.txt", status)), "1");
    EXPECT_EQ(status, 1);
}

// The web file may hold notes after #, empty lines and spaces around the address, or no address at
// all. The address with 100 letters added is 120 characters long and is refused for its length.
TEST_F(MktablesTest, BuildRefusesBadSources)
{
    const std::string& good = FourLevels;
    struct Case {
        std::string rules, web;
        int status;
    } cases[] = {
        {good, "", 0},
        {good, "# a note\n\n  https://example.org/tessaran  \n", 0},
        {good, "ftp://example.org\n", 1},
        {good, "https://example.org/" + std::string(100, 'x') + "\n", 1},
        {"quorvane{\nparserver=10;\nlevelnum=0;\nquorvane}\n", "", 1},  // levels 1..3 missing
        {"quorvane{\nparserver=10;\nlevelnum=0;\nlevelnum=1;\nlevelnum=2;\nlevelnum=3;\n", "", 1},
    };
    for (const Case& c : cases) {
        WriteFile("rules.txt", c.rules);
        WriteFile("help.txt", "{p   0 x.bmp;\n 020Hello\n{}\n");
        WriteFile("web.txt", c.web);
        int status = -1;
        std::string out = Run("rules.txt help.txt web.txt out/ALPHA/tables.bin out/Dir.cpp", status);
        EXPECT_EQ(status, c.status) << c.rules << c.web << out;
    }
    // The same sources give the same bytes.
    WriteFile("rules.txt", good);
    // The last case left a bad rules file, so rules and web are written anew; help.txt is still
    // the good one from the loop.
    WriteFile("web.txt", "https://example.org/tessaran\n");
    int status = -1;
    Run("rules.txt help.txt web.txt a.bin a.cpp", status);
    EXPECT_EQ(status, 0);
    Run("rules.txt help.txt web.txt b.bin b.cpp", status);
    // Nothing that differs between the two runs, such as the time or the output names, may get
    // into either file.
    EXPECT_EQ(ReadFile("a.bin"), ReadFile("b.bin"));
    EXPECT_EQ(ReadFile("a.cpp"), ReadFile("b.cpp"));
    EXPECT_NE(ReadFile("a.cpp").find("{0u, "), std::string::npos);
}

TEST_F(MktablesTest, BuildReportsWhatItCannotReadOrWrite)
{
    WriteFile("rules.txt", FourLevels);
    WriteFile("help.txt", "{p   0 x.bmp;\n 020Hello\n{}\n");
    WriteFile("web.txt", "");
    WriteFile("file", "");
    // RulesHelpMax is itself allowed: one byte more is refused, while the full size builds in a
    // case below.
    WriteFile("long-help.txt", std::string(RulesHelpMax + 1, 'x'));
    WriteFile("full-help.txt", std::string(RulesHelpMax, 'x'));
    WriteFile("long-web.txt", "https://" + std::string(WebAddressMax - 7, 'x') + "\n");
    WriteFile("full-web.txt", "https://" + std::string(WebAddressMax - 8, 'x') + "\n");
    struct Case {
        std::string args, message;
        // Cases that leave this out run without a limit.
        const char* limit = "";
    } cases[] = {
        {"rules.txt none.txt web.txt out/t.bin out/d.cpp", "mktables: cannot read none.txt"},
        {"rules.txt help.txt none.txt out/t.bin out/d.cpp", "mktables: cannot read none.txt"},
        {"rules.txt long-help.txt web.txt out/t.bin out/d.cpp", "long-help.txt: longer than 614400 bytes"},
        {"rules.txt help.txt long-web.txt out/t.bin out/d.cpp", "long-web.txt: not an http or https address"},
        // A folder that cannot be made, and one that cannot be written to.
        {"rules.txt help.txt web.txt file/t.bin out/d.cpp", "mktables: cannot write file/t.bin"},
        {"rules.txt help.txt web.txt out/t.bin file/d.cpp", "mktables: cannot write file/d.cpp"},
        {"rules.txt help.txt web.txt folder out/d.cpp", "mktables: cannot write folder"},
        {"rules.txt full-help.txt full-web.txt out/t.bin out/d.cpp", ""},
        // No file may grow beyond 1 KiB: the write of the container fails.
        {"rules.txt full-help.txt web.txt out/t.bin out/d.cpp", "mktables: cannot write out/t.bin", "ulimit -f 1;"},
    };
    // A folder standing under the name of the output file, the opposite of "file", which stands
    // where a folder is needed.
    std::filesystem::create_directory("folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        int status = -1;
        const std::string out = Run(c.args, status, c.limit);
        EXPECT_EQ(status, c.message.empty() ? 0 : 1);
        // An empty message marks the case that must succeed; searching for it always matches, so
        // there the exit status decides.
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // Whether the build succeeds or fails, no temporary file may stay beside the outputs.
        EXPECT_FALSE(std::filesystem::exists("out/t.bin.tmp"));
        EXPECT_FALSE(std::filesystem::exists("out/d.cpp.tmp"));
        EXPECT_FALSE(std::filesystem::exists("folder.tmp"));
        // A failed build must not leave a directory source behind, even when only the container
        // could not be written: the two belong together.
        if (!c.message.empty()) {
            EXPECT_FALSE(std::filesystem::exists("out/d.cpp"));
        }
        // Otherwise the output of a good case would still be there when a later case checks that
        // nothing was written.
        std::filesystem::remove_all("out");
    }
}
