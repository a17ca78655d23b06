// Whole runs of the program's frame: start-up log, the loop, each way out;
// the message boxes and opening documents.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DisplayTestSetup.h"

namespace {

// Asks the window to close once the log holds the end of the third pass
// (start-up may take long on a busy machine or under the sanitizers),
// looking again at every tick, and after 20 s in any case.
Uint32 QuitAfterThreePasses(Uint32 interval, void*)
{
    // The count lasts from one call to the next, as it is static. At the 50 ms interval the 399th
    // look still waits (19,950) and the 400th reaches 20,000 and gives up. A run that hangs before
    // its third pass is closed too, and the test then fails on the log instead of blocking.
    static int ticks = 0;
    // The file is opened afresh at each tick to see what the run has written since. A log that
    // does not exist yet reads as an empty text, which counts as no passes.
    std::ifstream in("tessaranlog.txt", std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int passes = 0;
    for (size_t at = log.find("MainLoopProc label 4 end"); at != std::string::npos;
         at = log.find("MainLoopProc label 4 end", at + 1))
        ++passes;
    // Returning the interval keeps the SDL timer going. The 0 returned after the quit event
    // cancels it, so the event is pushed once.
    if (passes < 3 && ++ticks * interval < 20000)
        return interval;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

// The runs that end the process are put in a child by EXPECT_EXIT. Nothing the child changes in
// memory comes back, so those tests judge it by exit status, log and saved files. Runs that return
// from WinMain are called directly, and their boxes can be looked at.
class ShellRun : public DisplayTest {
protected:
    // The run finds the game's data folders where the game keeps them.
    void SetUp() override
    {
        DisplayTest::SetUp();
        LinkDataFolders();
    }
    std::string Log()
    {
        // Flushed first, so that lines this process still holds are in the file before it is read.
        FlushLog();
        return ReadFile("tessaranlog.txt");
    }
    // Nothing but records.bin, which every start writes.
    static bool NothingSaved()
    {
        for (const char* f : {"config.bin", "skin.bin", "lastgame.bin"})
            if (std::filesystem::exists(f))
                return false;
        return true;
    }
};

// Everything before the first pass, as a run writes it.
const char* const StartLines[] = {
    "Tessaran log file\r\n",
    "Internal program version is 103\r\n",
    "Current time is ",
    "WinMain label 1\r\nWinMain label 2\r\n",
    "  WinProc label 1\r\n  WinProc label 2\r\n  WinProc label 3\r\n  WinProc label 4\r\n"
    "  WinProc label 5\r\n  WinProc  x0=0  x10=639  y0=0  y10=479  loop=1\r\n"
    "  WinProc label 6\r\n  WinProc label 9 end\r\n",
    "WinMain label 3\r\n",
    "WinMain label 4\r\n",
};

// The child starts with the tables loaded here, runs WinMain with a timer that closes the window,
// and leaves its log for the checks after EXPECT_EXIT.
TEST_F(ShellRun, ClosingTheWindowEndsTheLoopAndSavesNothing)
{
    ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
    // A return of 0 from WinMain becomes status 7. Had the program left through an exit of its own
    // with 0 or 1, WinMain would not return and the status would not match.
    EXPECT_EXIT(
        {
            SDL_InitSubSystem(SDL_INIT_TIMER);
            SDL_AddTimer(50, QuitAfterThreePasses, nullptr);
            const int rc = WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL);
            std::exit(rc == 0 ? 7 : 8);
        },
        ::testing::ExitedWithCode(7), "");
    const std::string log = Log();
    size_t at = 0;
    for (const char* line : StartLines) {
        // Each search starts where the previous line was found, so the lines must come in this
        // order, though others may stand between them. A missing line stops the test here, before
        // its position is used as a start.
        const size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << log;
        at = next;
    }
    // Without lastgame.bin the first pass asks for the demo.
    EXPECT_NE(log.find("gamestate.LoadFromFile() return false!\r\n"), std::string::npos) << log;
    const std::string pass = "MainLoopProc label 1\r\nMainLoopProc label 2\r\nMainLoopProc label 3\r\n"
                             "MainLoopProc label 4 end\r\n";
    // The first pass differs from the later ones by the demo line before its label 4. Searching
    // for the three passes joined together also proves that nothing is logged between them.
    const std::string firstPass = "MainLoopProc label 1\r\nMainLoopProc label 2\r\nMainLoopProc label 3\r\n"
                                  "First demoplay!\r\nMainLoopProc label 4 end\r\n";
    // Three logged passes after the start (paints may come in between).
    const size_t first = log.find(firstPass + pass + pass);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_GT(first, log.find("WinMain label 4\r\n"));
    // The search starts right behind the third pass: any further MainLoopProc line would be a
    // fourth one in the log.
    EXPECT_EQ(log.find("MainLoopProc", first + firstPass.size() + 2 * pass.size()), std::string::npos);
    EXPECT_TRUE(log.ends_with("\n\r\nWinMain exit\r\n")) << log;
    // The closing time stamp is the last one in the log: 16 characters of "Current time is ", 25
    // of the time with its own line feed, 2 for the line end and 14 for "WinMain exit\r\n" make
    // 57.
    EXPECT_EQ(log.rfind("Current time is "), log.size() - 57);
    EXPECT_TRUE(NothingSaved());
    EXPECT_EQ(ReadFile("records.bin").size(), 15376u);
}

// Without the tables the start gets as far as WinMain label 3, logs the rules error and leaves
// with status 1, before any pass of the loop.
TEST_F(ShellRun, StartWithoutRulesEndsThroughTheErrorPath)
{
    TablesFile.Release();  // no ALPHA\tables.bin
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL), ::testing::ExitedWithCode(1), "");
    const std::string log = Log();
    // A missing error line would give npos, which is greater than any position and would pass this
    // comparison. The next check rules that out.
    EXPECT_GT(log.find("GetGameRules() return error 1\r\n"), log.find("WinMain label 3\r\n")) << log;
    EXPECT_NE(log.find("GetGameRules() return error 1\r\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\n\r\nErrorEndProgram()!\r\n")) << log;
    EXPECT_EQ(log.find("MainLoopProc"), std::string::npos);
}

// Each round builds an ALPHA folder of links to the shipped files with one left out, so the start
// fails for that file alone.
TEST_F(ShellRun, StartWithoutCursorsOrFontEndsThroughTheErrorPath)
{
    ASSERT_TRUE(TablesFile.Load(TESSARAN_DATA_DIR "/ALPHA/tables.bin"));
    for (const char* missing : {"ALPHA/curon1.bmp", "ALPHA/font.bin"}) {
        // In the first round this takes away the link to the shipped folder, not the folder behind
        // it. In the second round ALPHA is gone already, and remove just returns false.
        std::filesystem::remove("ALPHA");
        std::filesystem::create_directory("ALPHA");
        for (const auto& f : std::filesystem::directory_iterator(TESSARAN_DATA_DIR "/ALPHA"))
            if (f.is_regular_file() && ("ALPHA/" + f.path().filename().string()) != missing)
                std::filesystem::create_symlink(f.path(), "ALPHA" / f.path().filename());
        EXPECT_EXIT(WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL), ::testing::ExitedWithCode(1), "") << missing;
        const std::string log = Log();
        EXPECT_TRUE(log.ends_with("\n\r\nErrorEndProgram()!\r\n")) << missing << "\n" << log;
        EXPECT_EQ(log.find("MainLoopProc"), std::string::npos) << missing;
        // remove_all deletes the links without following them, so the shipped files stay. The log
        // file and its state go too, so that the second round is judged by its own log.
        std::filesystem::remove_all("ALPHA");
        std::filesystem::remove("tessaranlog.txt");
        ResetLogState();
    }
}

// WinMain comes back with 1 here instead of ending the process, so no child is needed and
// ShownBoxes holds what the run itself showed.
TEST_F(ShellRun, FailedWindowEndsWithTheErrorLabelAndAFailure)
{
    // The class is taken already: no window, no message.
    win::WindowClass wc;
    wc.name = GameWindowClassName;
    wc.proc = WinProc;
    // This registration has to succeed, or the failure of WinMain would not come from the name
    // being taken.
    ASSERT_TRUE(win::RegisterClass(wc));
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL), 1);
    EXPECT_TRUE(Log().ends_with("WinMain label 2\r\nWinMain error label 1\r\n"));
    EXPECT_TRUE(ShownBoxes.empty());
}

TEST_F(ShellRun, FailedDisplayEndsWithTheErrorLabelAfterTheBox)
{
    // The test display now answers with this error for surfaces, and the box must show the same
    // code in hexadecimal.
    dd::TestDisplay.surfaceError = dd::ErrGeneric;
    EXPECT_EQ(WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL), 1);
    EXPECT_TRUE(Log().ends_with("WinMain error label 1\r\n"));
    ASSERT_EQ(ShownBoxes.size(), 1u);
    EXPECT_EQ(ShownBoxes[0].text, "SetVideomode() Error code 80004005\r\n");
}

TEST_F(ShellRun, EndPaths)
{
    struct Case {
        void (*end)();
        int status;
        const char* line;
        bool saves;  // the look and the settings; no game is stored
    };
    const Case cases[] = {
        {AltEndProgram, 0, "AltEndProgram()\r\n", false},
        {ErrorEndProgram, 1, "ErrorEndProgram()!\r\n", false},
        {DataSaveEndProgram, 0, "DataSaveEndProgram()\r\n", true},
    };
    for (const Case& c : cases) {
        // Each way out starts from a new log with one line in it, so the ending found below was
        // written by this case.
        ResetLogState();
        std::filesystem::remove("tessaranlog.txt");
        WriteLog("Tessaran log file\r\n");
        EXPECT_EXIT(c.end(), ::testing::ExitedWithCode(c.status), "") << c.line;
        const std::string log = Log();
        EXPECT_TRUE(log.ends_with(std::string("\n\r\n") + c.line)) << log;
        const size_t time = log.rfind("Current time is ");
        ASSERT_NE(time, std::string::npos);
        // The time starts 16 characters after the find and takes 25 with its line feed, so the
        // line end is expected at offset 41.
        EXPECT_EQ(log.substr(time + 16 + 25, 2), "\r\n");  // "Www Mmm dd hh:mm:ss yyyy\n"
        // A way out that saves nothing leaves no file, and ReadFile is expected to give an empty
        // text for it, hence the size 0.
        EXPECT_EQ(ReadFile("skin.bin").size(), c.saves ? 2068u : 0u) << c.line;
        EXPECT_EQ(ReadFile("config.bin").size(), c.saves ? 40u : 0u) << c.line;
        EXPECT_FALSE(std::filesystem::exists("lastgame.bin")) << c.line;
        std::filesystem::remove("skin.bin");
        std::filesystem::remove("config.bin");
    }
}

// The boxes go to the hook of the test, which records them and answers with BoxAnswer. A line end
// is added to the text even when it already ends in a line feed.
TEST_F(ShellRun, MessageBoxesFormatCutAndAnswer)
{
    EXPECT_EQ(MessageBoxOk("Sound %s %i.", "error", 5), win::IDOK);
    ASSERT_EQ(ShownBoxes.size(), 1u);
    EXPECT_EQ(ShownBoxes[0].caption, "Zendrel");
    EXPECT_EQ(ShownBoxes[0].text, "Sound error 5.\r\n");
    EXPECT_EQ(ShownBoxes[0].buttons, win::BoxButtons::Ok);

    BoxAnswer = win::IDCANCEL;
    EXPECT_EQ(MessageBoxOkCancel("Sound Driver error: %s.\n", "none"), win::IDCANCEL);
    EXPECT_EQ(ShownBoxes[1].buttons, win::BoxButtons::OkCancel);
    EXPECT_EQ(ShownBoxes[1].text, "Sound Driver error: none.\n\r\n");

    // A text too long for the 1,024-byte buffer is cut so the line end fits.
    const std::string longText(3000, 'x');
    MessageBoxOk("%s", longText.c_str());
    // One byte of the 1,024 is for the closing zero. That leaves 1,021 letters and the two
    // characters of the line end.
    EXPECT_EQ(ShownBoxes[2].text.size(), 1023u);
    EXPECT_TRUE(ShownBoxes[2].text.ends_with("x\r\n"));
}

TEST_F(ShellRun, MessageBoxWithoutADisplayGoesToStandardError)
{
    // With no hook and no display there is nobody to ask. The text goes to standard error, which
    // EXPECT_EXIT compares, and even a box with a Cancel button answers OK.
    win::SetMessageBoxHook(nullptr);
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            const int answer = MessageBoxOkCancel("Direct %s", "trouble");
            std::exit(answer == win::IDOK ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "Zendrel: Direct trouble");
}

TEST_F(ShellRun, OpeningDocumentsAndAddresses)
{
    WriteFile("README.HTM", "<html></html>");
    WriteFile("HELP/Page.htm", "x");
    // The folder is resolved through any links, because the addresses compared below hold the
    // resolved path.
    const std::string folder = std::filesystem::canonical(std::filesystem::current_path()).string();
    EXPECT_TRUE(ShellOpen("readme.htm"));  // any letter case
    EXPECT_TRUE(ShellOpen("help\\page.htm"));
    ASSERT_EQ(OpenedAddresses.size(), 2u);
    EXPECT_EQ(OpenedAddresses[0], "file://" + folder + "/README.HTM");
    EXPECT_EQ(OpenedAddresses[1], "file://" + folder + "/HELP/Page.htm");

    OpenedAddresses.clear();
    struct Case {
        const char* name;
        bool opened;
    };
    // Web addresses pass unchanged, whatever the case of the scheme. Refused are names without a
    // file, paths that leave the folder or start at the root, other schemes, a missing host, and
    // blanks or line feeds inside an address.
    const Case cases[] = {
        {"http://example.org/tessaran", true},
        {"HTTPS://example.org/", true},
        {"", false},
        {"missing.htm", false},
        {"../README.HTM", false},
        {"/etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"http://", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n", false},
    };
    for (const Case& c : cases) {
        OpenedAddresses.clear();
        EXPECT_EQ(ShellOpen(c.name), c.opened) << c.name;
        EXPECT_EQ(OpenedAddresses.size(), c.opened ? 1u : 0u) << c.name;
        if (c.opened) {
            EXPECT_EQ(OpenedAddresses[0], c.name);
        }
    }

    // A folder name and a link out of the folder are not documents to open.
    std::filesystem::create_directory("docs");
    // The link lies in the folder under an ordinary document name, so it is where it leads that
    // decides, not its name.
    std::filesystem::create_symlink("/etc/hostname", "outside.htm");
    OpenedAddresses.clear();
    EXPECT_FALSE(ShellOpen("docs"));
    EXPECT_FALSE(ShellOpen("outside.htm"));
    EXPECT_TRUE(OpenedAddresses.empty());

    // The web page: only what the address says, nothing when it is empty.
    std::memset(WebAddress, 0, sizeof WebAddress);
    OpenWebPage();
    EXPECT_TRUE(OpenedAddresses.empty());
    std::strcpy(WebAddress, "https://example.org/game");
    OpenWebPage();
    ASSERT_EQ(OpenedAddresses.size(), 1u);
    EXPECT_EQ(OpenedAddresses[0], "https://example.org/game");
}

// The return value repeats the visibility asked for. The position is stored even when the cursor
// is being hidden, as the second call shows.
TEST_F(ShellRun, PlaceCursorAsksForAJump)
{
    CursorJumpPending = 0;
    EXPECT_EQ(PlaceCursor(1, 320, 240), 1);
    EXPECT_EQ(CursorVisible, 1);
    EXPECT_EQ(CursorJumpPending, 1);
    EXPECT_EQ(CursorJumpX, 320);
    EXPECT_EQ(PlaceCursor(0, 5, 6), 0);
    EXPECT_EQ(CursorVisible, 0);
    EXPECT_EQ(CursorJumpY, 6);
}

}  // namespace
