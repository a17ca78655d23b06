// config.bin and skin.bin: the settings and the look as they are read,
// brought into range, defaulted and written; the default look and the full
// reset of the look with the display and view settings.
#include <cstring>
#include <limits>

#include "SaveFailures.h"
#include "TempDir.h"
#include "engine/PlayerMove.h"
#include "persist/Config.h"
#include "persist/GameDesign.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "persist/TablesFile.h"
#include "render/BoardBackground.h"
#include "render/Display.h"
#include "render/DisplaySettings.h"
#include "render/Present.h"
#include "render/Skins.h"
#include "render/UnitSprites.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"
#include "ui/HintLevel.h"
#include "ui/RulesHelp.h"

namespace {

// Each value is appended as its four bytes in the machine's own order, which is how both settings
// files are compared here. Ten values make the 40 bytes of a whole config.bin.
std::string Words(std::initializer_list<int32_t> words)
{
    std::string bytes;
    for (int32_t w : words)
        bytes.append(reinterpret_cast<const char*>(&w), 4);
    return bytes;
}

// Here k counts words, not bytes, and nothing checks the length: the string must hold at least 4 *
// k + 4 bytes. For config.bin k = 9 is the last word, bytes 36 to 39.
int32_t Word(const std::string& bytes, size_t k)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + 4 * k, 4);
    return v;
}

class SettingsTest : public TempDirTest {
protected:
    // A music folder of three modules; SMELLS.XM sorts last.
    void MusicFolder(bool withDefault = true)
    {
        WriteFile("MUSIC/A.XM", "x");
        WriteFile("MUSIC/b.xm", "x");
        if (withDefault)
            WriteFile("MUSIC/SMELLS.XM", "x");
    }
    // Every skin folder with its default picture and "other.bmp".
    void SkinFolders()
    {
        for (const char* folder : {"PICTURES", "TEXTURES", "UNITS/PIECES", "UNITS/JOKERS", "UNITS/STOUNS",
                                   "ALPHA/FIELDS0", "ALPHA/FIELDS1", "ALPHA/HOLES"}) {
            WriteFile(std::string(folder) + "/_default.bmp", "x");
            WriteFile(std::string(folder) + "/other.bmp", "x");
        }
    }
    // What the program does before its window: the music list, then the
    // settings.
    static void StartUp()
    {
        // The list has to exist before the settings are read, since both the default index and the
        // wrapping of a stored index depend on which modules were found.
        InitMusicPlaylist();
        InitConfig();
    }
    std::string Log()
    {
        // Lines still waiting to be written would be absent from the file, so they are flushed
        // before it is read.
        FlushLog();
        return ReadFile("tessaranlog.txt");
    }
    // A negative index means that the slot has no file selected; the name is then left out of the
    // comparison.
    static std::string SlotName(int32_t slot) { return SkinSlot[slot].index >= 0 ? SkinSlot[slot].name : "(none)"; }
};

// The field order is also the order of the braces in LiveSettings and in each expected value. All
// fields have the same type, so a swapped pair would still compile and compare the wrong settings.
struct Live {
    int32_t windowed, depth, optimise, sound, musicOn, volume, index;
};

Live LiveSettings()
{
    // Windowed is the opposite of the file's third word, which holds full screen: a stored 0 gives
    // 1 here. The file's second and seventh words have no field in this set.
    return {Windowed, WantedDepth, DisplaySettings[WordOptimise], SoundOn, SoundState.MusicOn,
            SoundState.MusicVolume, SoundState.MusicIndex};
}

void ExpectLive(const Live& want, const char* what)
{
    const Live now = LiveSettings();
    EXPECT_EQ(now.windowed, want.windowed) << what;
    EXPECT_EQ(now.depth, want.depth) << what;
    EXPECT_EQ(now.optimise, want.optimise) << what;
    EXPECT_EQ(now.sound, want.sound) << what;
    EXPECT_EQ(now.musicOn, want.musicOn) << what;
    EXPECT_EQ(now.volume, want.volume) << what;
    EXPECT_EQ(now.index, want.index) << what;
}

}  // namespace

TEST_F(SettingsTest, FirstStartWritesTheDefaultsBeforeTheWindow)
{
    MusicFolder();
    StartUp();
    ExpectLive({1, 0, 1, 1, 1, 50, 2}, "defaults");
    EXPECT_EQ(ReadFile("config.bin"), Words({1, 103, 0, 0, 1, 1, 1, 1, 50, 2}));

    // Without SMELLS.XM the playlist starts at its first module.
    ResetProgramState();
    std::filesystem::remove_all("MUSIC");
    // The old file must go. It is valid, so its index 2 would wrap to 0 in a list of two and look
    // right in memory, while the file still held 2 in its last word.
    std::filesystem::remove("config.bin");
    MusicFolder(false);
    StartUp();
    EXPECT_EQ(SoundState.MusicIndex, 0);
    EXPECT_EQ(Word(ReadFile("config.bin"), 9), 0);
}

TEST_F(SettingsTest, BadFilesGiveTheDefaultsAtOnce)
{
    MusicFolder();
    // A valid file whose live values would all differ from the defaults (full screen, 32 bits,
    // volume 80, index 1 and the switches off), so even one value taken from a rejected file shows
    // up.
    const std::string good = Words({1, 103, 1, 32, 0, 0, 1, 0, 80, 1});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The size must be exactly 40 bytes, so one byte less and one byte more are both refused, as
    // is a first word other than 1.
    const Case cases[] = {
        {"39 bytes", good.substr(0, 39)},
        {"41 bytes", good + '\0'},
        {"version 2", Words({2, 103, 1, 32, 0, 0, 1, 0, 80, 1})},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        WriteFile("config.bin", c.bytes);
        StartUp();
        ExpectLive({1, 0, 1, 1, 1, 50, 2}, c.what);
        // The bad file is replaced during the start itself; no exit or later save is needed.
        EXPECT_EQ(ReadFile("config.bin"), Words({1, 103, 0, 0, 1, 1, 1, 1, 50, 2})) << c.what;
    }
}

TEST_F(SettingsTest, SettingsAreReadIntoRange)
{
    MusicFolder();
    struct Case {
        const char* what;
        std::string bytes;
        Live live;
    };
    // With three modules index 3 wraps to 0, 7 to 1 and the largest int32 to 1. Negative values
    // are not wrapped by remainder: a mathematical modulo of the smallest int32 would give 1, but
    // the last module, 2, is expected.
    const Case cases[] = {
        {"a window at 32 bits", Words({1, 999, 0, 32, 1, 1, 1, 1, 50, 0}), {1, 0, 1, 1, 1, 50, 0}},
        {"full screen at 32 bits", Words({1, 999, 1, 32, 0, 0, 0, 0, 0, 1}), {0, 32, 0, 0, 0, 0, 1}},
        // Full screen and the optimisation are off only at 0, sound and
        // music on only at 1.
        {"switches as words", Words({1, 103, -7, 16, 5, -1, 0, 9, 100, 2}), {0, 16, 1, 0, 0, 100, 2}},
        {"sound and music words of 2", Words({1, 103, 0, 0, 1, 2, 1, 2, 50, 1}), {1, 0, 1, 0, 0, 50, 1}},
        {"volume above", Words({1, 103, 0, 0, 1, 1, 1, 1, 250, 1}), {1, 0, 1, 1, 1, 100, 1}},
        {"volume below", Words({1, 103, 0, 0, 1, 1, 1, 1, -5, 1}), {1, 0, 1, 1, 1, 0, 1}},
        // The index wraps as the playlist selects it: past the end from the
        // first module, below 0 at the last.
        {"index past the list", Words({1, 103, 0, 0, 1, 1, 1, 1, 50, 3}), {1, 0, 1, 1, 1, 50, 0}},
        {"index 7", Words({1, 103, 0, 0, 1, 1, 1, 0, 50, 7}), {1, 0, 1, 1, 0, 50, 1}},
        {"largest index", Words({1, 103, 0, 0, 1, 1, 1, 0, 50, std::numeric_limits<int32_t>::max()}),
         {1, 0, 1, 1, 0, 50, 1}},
        {"negative index", Words({1, 103, 0, 0, 1, 1, 1, 1, 50, -1}), {1, 0, 1, 1, 1, 50, 2}},
        {"smallest index", Words({1, 103, 0, 0, 1, 1, 1, 0, 50, std::numeric_limits<int32_t>::min()}),
         {1, 0, 1, 1, 0, 50, 2}},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        WriteFile("config.bin", c.bytes);
        StartUp();
        ExpectLive(c.live, c.what);
        // Corrections stay in memory: a stored volume of 250 plays as 100, yet the file keeps 250
        // until a save.
        EXPECT_EQ(ReadFile("config.bin"), c.bytes) << "a valid file is not written: " << c.what;
    }
}

TEST_F(SettingsTest, SavingExitWritesTheLiveSettingsAndAFailedSaveKeepsTheFile)
{
    MusicFolder();
    WriteFile("config.bin", Words({1, 103, 1, 24, 1, 1, 1, 1, 50, 2}));
    StartUp();
    // The file must really have been read as full screen, or setting Windowed to 1 below would
    // change nothing and prove nothing.
    ASSERT_EQ(Windowed, 0);
    // Full screen left during the run, music changed.
    Windowed = 1;
    SoundState.MusicVolume = 70;
    SoundState.MusicIndex = 1;
    DisplaySettings[WordOptimise] = 0;
    EXPECT_TRUE(SaveConfig());
    // The third word follows the live window mode, while the depth of 24 survives although the
    // game is now in a window. The untouched sound and music switches are written back as they
    // were.
    EXPECT_EQ(ReadFile("config.bin"), Words({1, 103, 0, 24, 0, 1, 1, 1, 70, 1}));
    ExpectFailedSavesKeepTheFile("config.bin", [] { return SaveConfig(); });
}

TEST_F(SettingsTest, BadSkinFilesGiveTheDefaultLook)
{
    SkinFolders();
    GameDesignReset();
    ASSERT_TRUE(WriteGameDesignTofile());
    const std::string good = ReadFile("skin.bin");
    // Five words take 20 bytes and eight names of 256 bytes take 2,048, together 2,068.
    ASSERT_EQ(good.size(), 2068u);
    std::string version0 = good;
    version0[0] = 0;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Empty bytes stand for no file at all: the loop removes skin.bin first and writes it only
    // when the case has bytes.
    const Case cases[] = {{"2,067 bytes", good.substr(0, 2067)}, {"version 0", version0}, {"missing", ""}};
    for (const Case& c : cases) {
        ResetProgramState();
        // The log starts anew for each case, so the lines looked for at the end can't come from an
        // earlier one.
        ResetLogState();
        std::filesystem::remove("tessaranlog.txt");
        std::filesystem::remove("skin.bin");
        if (!c.bytes.empty())
            WriteFile("skin.bin", c.bytes);
        // Everything is moved away from its default first; otherwise a reset that did nothing
        // would pass.
        ReliefStrength = 5;
        MonochromeSetting = TransparencySetting = 1;
        SelectSkinFile(SkinPicture, 2, "other.bmp", 0);
        ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
        // Loading still succeeds when the look can't be read: the default look takes its place.
        ASSERT_TRUE(LoadLastGame());
        EXPECT_EQ(ReliefStrength, 256) << c.what;
        EXPECT_EQ(MonochromeSetting, 0) << c.what;
        EXPECT_EQ(TransparencySetting, 0) << c.what;
        EXPECT_EQ(GetHintLevel(), 1) << c.what;
        for (int32_t slot : GameDesignSlot)
            EXPECT_EQ(SlotName(slot), "_default.bmp") << c.what << " slot " << slot;
        EXPECT_NE(Log().find("ReadGameDesignFromfile() return error!\r\nGameDesignReset()\r\n"), std::string::npos)
            << c.what;
    }
}

TEST_F(SettingsTest, LookIsStoredAndReadBack)
{
    SkinFolders();
    GameDesignReset();
    ReliefStrength = -320;
    TransparencySetting = 1;
    // The name is matched without regard to case, and the listed file's spelling is what gets
    // stored: the jokers' field below holds "other.bmp".
    SelectSkinFile(SkinJokers, 2, "OTHER.BMP", 0);
    SelectSkinFile(SkinHole, 2, "other.bmp", 0);
    ASSERT_TRUE(WriteGameDesignTofile());
    std::string bytes = ReadFile("skin.bin");
    ASSERT_EQ(bytes.size(), 2068u);
    EXPECT_EQ(Word(bytes, 0), 1);
    EXPECT_EQ(Word(bytes, 1), 103);
    EXPECT_EQ(Word(bytes, 2), -320);
    EXPECT_EQ(Word(bytes, 3), 0);
    EXPECT_EQ(Word(bytes, 4), 1);
    EXPECT_EQ(bytes.substr(20, 13), std::string("_default.bmp") + '\0');  // background picture
    // Name field n, counted from 0, starts at 20 + 256 * n, so the jokers' field, n = 3, is at 788
    // and the hole's, n = 7, at 1812.
    EXPECT_EQ(bytes.substr(788, 10), std::string("other.bmp") + '\0');    // jokers
    EXPECT_EQ(bytes.substr(1812, 10), std::string("other.bmp") + '\0');   // hole
    // The nine letters of the last name end at 1821; from there to the end of the file only zeros
    // may follow, with no leftover bytes.
    EXPECT_EQ(bytes.find_first_not_of('\0', 1812 + 9), std::string::npos);

    // Read back with a longer file; values out of range come in range.
    const int32_t relief = std::numeric_limits<int32_t>::max(), mono = 7;
    std::memcpy(bytes.data() + 8, &relief, 4);
    std::memcpy(bytes.data() + 12, &mono, 4);
    // Unlike config.bin, a skin.bin with extra bytes at its end is accepted and the extra is
    // ignored.
    WriteFile("skin.bin", bytes + std::string(100, 'z'));
    ResetProgramState();
    // These flags say that pictures of the old look are ready. Reading a look must clear them, or
    // the game would go on drawing with the old pictures.
    PiecesLoaded = CellTexturesLoaded = HoleTextureLoaded = BackgroundComposed = 1;
    ASSERT_TRUE(ReadGameDesignFromfile());
    EXPECT_EQ(ReliefStrength, ReliefStrengthLimit);
    EXPECT_EQ(MonochromeSetting, 1);
    EXPECT_EQ(TransparencySetting, 1);
    EXPECT_EQ(SlotName(SkinJokers), "other.bmp");
    EXPECT_EQ(SlotName(SkinHole), "other.bmp");
    EXPECT_EQ(SlotName(SkinPieces), "_default.bmp");
    EXPECT_EQ(PiecesLoaded, 0);
    EXPECT_EQ(CellTexturesLoaded, 0);
    EXPECT_EQ(HoleTextureLoaded, 0);
    EXPECT_EQ(BackgroundComposed, 0);

    ExpectFailedSavesKeepTheFile("skin.bin", [] { return WriteGameDesignTofile(); });
}

TEST_F(SettingsTest, SkinNamesMatchOnlyListedFiles)
{
    SkinFolders();
    GameDesignReset();
    ASSERT_TRUE(WriteGameDesignTofile());
    std::string bytes = ReadFile("skin.bin");
    // The background picture's field: 256 letters, no terminator, then the
    // board texture's name; the pieces' field names a file outside the folder.
    std::memset(bytes.data() + 20, 'a', 256);
    // This file shares its first 251 letters with the field, so a comparison of beginnings alone
    // might pick it. Only a whole name may match.
    WriteFile("PICTURES/" + std::string(251, 'a') + ".bmp", "x");
    // The zeros also end the new name: the 21 bytes copied next are all letters and signs, without
    // a terminator.
    std::memset(bytes.data() + 532, 0, 256);
    std::memcpy(bytes.data() + 532, "../TEXTURES/other.bmp", 21);
    WriteFile("skin.bin", bytes);
    ASSERT_TRUE(ReadGameDesignFromfile());
    // A name that matches no listed file leaves its slot at -1, but the read as a whole succeeds
    // and the other slots are still filled.
    EXPECT_EQ(SkinSlot[SkinPicture].index, -1);
    EXPECT_EQ(SkinSlot[SkinPieces].index, -1);
    // This field begins at 276, right after the unterminated one, and must come through unharmed.
    EXPECT_EQ(SlotName(SkinBoardTexture), "_default.bmp");
}

TEST_F(SettingsTest, FullResetLeavesTheRecordsTheGameAndTheSettingsFile)
{
    SkinFolders();
    MusicFolder();
    StartUp();
    OpenRecords();
    TurnRecord r{};
    r.turn = 4;
    gamestate.BeginHistory(r, 1);
    // Both files and the game are captured before the reset, as the reference for the comparisons
    // at the end.
    const std::string config = ReadFile("config.bin"), records = ReadFile("records.bin");
    const GameStateBody game = gamestate.body;
    PathAnimation = 1;
    DisplaySettings[WordAnimationSpeed] = 30;
    FpsMeterOn = 1;
    ReliefStrength = 64;
    SetHintLevel(3);
    // The rules help left on its last page, rendered, with a jump pending.
    HelpScrollPos = 480 * 3;
    HelpRendered = 1;
    HelpJumpRequest = 2;
    FullReset();
    EXPECT_EQ(HelpScrollPos, 0);
    EXPECT_EQ(HelpRendered, 0);
    EXPECT_EQ(HelpJumpRequest, 0);
    EXPECT_EQ(PathAnimation, 0);
    EXPECT_EQ(DisplaySettings[WordAnimationSpeed], 100);
    EXPECT_EQ(FpsMeterOn, 0);
    EXPECT_EQ(ReliefStrength, 256);
    EXPECT_EQ(GetHintLevel(), 1);
    // The reset changes the live settings only; config.bin is not saved along with it.
    EXPECT_EQ(ReadFile("config.bin"), config);
    EXPECT_EQ(ReadFile("records.bin"), records);
    EXPECT_EQ(std::memcmp(&game, &gamestate.body, sizeof game), 0);
    // No skin.bin existed before, and resetting the look must not create one.
    EXPECT_FALSE(std::filesystem::exists("skin.bin"));
    EXPECT_NE(Log().find("FullReset()\r\nGameDesignReset()\r\n"), std::string::npos);
}
