/*
 * Checks that HostPath turns a game path with backslashes and loose letter case into the spelling
 * found on disk. The tests create their files first, since the expected result depends on which
 * names exist.
 */
#include "persist/GamePath.h"

#include "TempDir.h"

class GamePathTest : public TempDirTest {};

TEST_F(GamePathTest, BackslashesAndLetterCase)
{
    WriteFile("ALPHA/tables.bin", "x");
    WriteFile("Units/Pieces/Red.bmp", "x");
    struct Case {
        const char* game;
        const char* host;
    } cases[] = {
        {"ALPHA\\tables.bin", "ALPHA/tables.bin"},
        {"alpha\\TABLES.BIN", "ALPHA/tables.bin"},
        {"UNITS\\PIECES\\red.bmp", "Units/Pieces/Red.bmp"},
        {".\\units\\pieces\\RED.BMP", "./Units/Pieces/Red.bmp"},
        // Missing names stay as written, from the first missing one on.
        {"alpha\\new.bin", "ALPHA/new.bin"},
        {"MISSING\\Units", "MISSING/Units"},
        {"config.bin", "config.bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostPath(c.game), c.host) << c.game;
}

TEST_F(GamePathTest, ExactSpellingWinsOverOtherCases)
{
    // Needs a file system that tells letter case apart; otherwise both writes would land in one
    // folder and the expectations below could not all hold.
    WriteFile("Data/a.txt", "1");
    WriteFile("DATA/a.txt", "2");
    EXPECT_EQ(HostPath("DATA\\a.txt"), "DATA/a.txt");
    EXPECT_EQ(HostPath("Data\\a.txt"), "Data/a.txt");
    // Neither spelling given: the first in sort order, every time.
    EXPECT_EQ(HostPath("data\\A.TXT"), "DATA/a.txt");
}

TEST_F(GamePathTest, AbsolutePathsStayAbsolute)
{
    WriteFile("Sub/File.txt", "x");
    std::string base = dir.string();
    // Only the part after base differs in case, so the leading directories must come back
    // unchanged.
    EXPECT_EQ(HostPath(base + "\\sub\\file.txt"), base + "/Sub/File.txt");
}
