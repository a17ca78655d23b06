/*
 * Exercises whole files held in memory and the containers read from them. An image is loaded or
 * allocated, changed through its data pointer and saved by name; the tests check that a save
 * either replaces the old file completely or leaves it alone. Container tests describe entries by
 * offset, length and scrambling, write a matching file, and expect plain text back. Each test
 * works on files in its temporary folder, apart from one that reads a system file whose stated
 * length is larger than its content.
 */
#include "persist/FileImage.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include "TempDir.h"
#include "persist/Scrambler.h"

class FileImageTest : public TempDirTest {};

TEST_F(FileImageTest, LoadSaveReload)
{
    WriteFile("DATA/a.bin", "abcdef");
    // The constructor loads at once. Backslashes and a different letter case still lead to
    // DATA/a.bin, and Save later writes to that same file.
    FileImage img("data\\A.BIN");
    ASSERT_EQ(img.size, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(img.data), 6), "abcdef");
    EXPECT_EQ(*img.At(0), 'a');
    EXPECT_EQ(img.At(6), nullptr);
    EXPECT_EQ(img.At(-1), nullptr);

    char out[8] = {};
    // The arguments are destination, count and offset: from offset 4 of 6 bytes only 2 remain,
    // whatever the count. An offset at the end or below zero, a null destination or a negative
    // count copies nothing.
    EXPECT_EQ(img.CopyOut(out, 100, 4), 2);  // only the rest
    EXPECT_STREQ(out, "ef");
    EXPECT_EQ(img.CopyOut(out, 3, 0), 3);
    EXPECT_EQ(img.CopyOut(out, 3, -1), 0);
    EXPECT_EQ(img.CopyOut(out, 3, 6), 0);
    EXPECT_EQ(img.CopyOut(nullptr, 3, 0), 0);
    EXPECT_EQ(img.CopyOut(out, -2, 0), 0);

    img.data[0] = 'X';
    ASSERT_TRUE(img.Save());
    EXPECT_EQ(ReadFile("DATA/a.bin"), "Xbcdef");
    WriteFile("DATA/a.bin", "123456789");
    ASSERT_TRUE(img.Reload());  // reads its own length only
    EXPECT_EQ(std::string(reinterpret_cast<char*>(img.data), 6), "123456");
    WriteFile("DATA/a.bin", "12");
    EXPECT_FALSE(img.Reload());
}

namespace {

// While it lives no file of this process may grow beyond the given size; a
// write past it fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. An ordinary process may not raise its hard limit again,
        // so the destructor could not restore that one.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first; in the other order the signal's old action would be in force
        // while the low limit still is.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

}  // namespace

TEST_F(FileImageTest, SaveReplacesTheFileWholeOrNotAtAll)
{
    // Three times as long as the new content, so that writing over it in place would leave a tail
    // of 'o' and be noticed.
    const std::string old(3000, 'o');
    FileImage img;
    ASSERT_TRUE(img.Allocate(1000));
    std::memset(img.data, 'n', 1000);
    struct Case {
        const char* what;
        std::string name;
        rlim_t room;  // bytes a file may grow to
        bool saved;
    } cases[] = {
        {"over a longer file", "Save\\GAME.BIN", RLIM_INFINITY, true},
        {"cut short after 600 bytes", "save\\game.bin", 600, false},
        {"into a missing folder", "none\\game.bin", RLIM_INFINITY, false},
        {"over a folder", "save\\folder", RLIM_INFINITY, false},
    };
    std::filesystem::create_directories("save/folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("save/game.bin", old);
        img.name = c.name;
        bool saved;
        {
            // The limit must cover the save alone, since writing the 3000 old bytes above would
            // itself run into the 600.
            FileSizeLimit limit(c.room);
            saved = img.Save();
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(ReadFile("save/game.bin"), c.saved ? std::string(1000, 'n') : old);
        EXPECT_TRUE(std::filesystem::is_directory("save/folder"));
        // The listing shows that neither a finished nor a failed save leaves a helper file behind,
        // and that saving as GAME.BIN makes no second file beside game.bin.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator("save"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"folder", "game.bin"}));
    }
}

// A saved file keeps the permissions of the one it replaces; a new one gets
// the user's usual ones.
TEST_F(FileImageTest, SaveKeepsThePermissionsOfTheFile)
{
    namespace fs = std::filesystem;
    FileImage img;
    ASSERT_TRUE(img.Allocate(10));
    // Fixes what a new file gets: 0666 without the bits of 022 is 0644. The kept file has 0640, so
    // the two results cannot be confused. The mask belongs to the whole process and is put back at
    // the end.
    const mode_t mask = ::umask(022);
    WriteFile("kept.bin", "old");
    fs::permissions("kept.bin", fs::perms(0640));
    img.name = "kept.bin";
    EXPECT_TRUE(img.Save());
    EXPECT_EQ(fs::status("kept.bin").permissions(), fs::perms(0640));
    img.name = "new.bin";
    EXPECT_TRUE(img.Save());
    EXPECT_EQ(fs::status("new.bin").permissions(), fs::perms(0644));
    ::umask(mask);
}

TEST_F(FileImageTest, MissingEmptyAndUnreadableFilesGiveNoImage)
{
    WriteFile("empty.bin", "");
    // On Linux a folder can be opened for reading and fails only when it is read, so a successful
    // open does not yet mean there is an image.
    std::filesystem::create_directory("folder.bin");
    for (const char* name : {"missing.bin", "empty.bin", "folder.bin"}) {
        FileImage img;
        EXPECT_FALSE(img.Load(name)) << name;
        EXPECT_EQ(img.data, nullptr) << name;
        EXPECT_EQ(img.size, 0) << name;
        EXPECT_FALSE(img.Save());
        EXPECT_FALSE(img.Reload());
        EXPECT_EQ(img.At(0), nullptr);
    }
}

TEST_F(FileImageTest, Allocate)
{
    FileImage img;
    EXPECT_FALSE(img.Allocate(-1));
    // A length of zero succeeds without a buffer, so a null data pointer alone is no sign of
    // failure.
    EXPECT_TRUE(img.Allocate(0));
    EXPECT_EQ(img.data, nullptr);
    ASSERT_TRUE(img.Allocate(16));
    EXPECT_EQ(img.size, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(img.data[i], 0);
    EXPECT_FALSE(img.Allocate(-5));  // nothing changes
    EXPECT_EQ(img.size, 16);
    img.Release();
    EXPECT_EQ(img.data, nullptr);
    EXPECT_EQ(img.size, 0);
}

namespace {

// Three entries: plain, scrambled at 8 bits, scrambled at 32 bits.
const ContainerEntry TestDirectory[] = {
    {0, 5, false, 0, 8},
    {5, 6, true, 77, 8},
    {11, 10, true, -123456, 32},
    {15, 10, false, 0, 8},  // reaches past the end of the file
};

// ScrambleBuffer works in place, here on the by-value copy. Seed and bits must equal those in
// TestDirectory or the entry will not read back.
std::string Scrambled(std::string s, int32_t seed, int32_t bits)
{
    ScrambleBuffer(s.data(), int32_t(s.size()), seed, bits);
    return s;
}

}  // namespace

class ContainerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The parts lie end to end, 5 + 6 + 10 = 21 bytes, and so start at the offsets 0, 5 and 11
        // of the directory. The fourth entry would end at 25.
        WriteFile("ALPHA/t.bin",
                  "plain" + Scrambled("second", 77, 8) + Scrambled("third part", -123456, 32));
    }
};

TEST_F(ContainerTest, EntriesComeBackUnscrambled)
{
    ContainerFile c(TestDirectory, 4, "ALPHA\\t.bin");
    char out[32] = {};
    EXPECT_EQ(c.ReadContainerEntry(0, out, 32), 5);
    EXPECT_EQ(std::string(out, 5), "plain");
    EXPECT_EQ(c.ReadContainerEntry(1, out, 32), 6);
    EXPECT_EQ(std::string(out, 6), "second");
    EXPECT_EQ(c.ReadContainerEntry(2, out, -1), 10);  // negative max: all of it
    EXPECT_EQ(std::string(out, 10), "third part");
    // A shortened read is the start of the entry, still unscrambled right.
    EXPECT_EQ(c.ReadContainerEntry(2, out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "thir");
    // Reads never change the image.
    EXPECT_EQ(c.ReadContainerEntry(1, out, 32), 6);
    EXPECT_EQ(std::string(out, 6), "second");
}

TEST_F(ContainerTest, FailuresLeaveTheDestinationAlone)
{
    ContainerFile c(TestDirectory, 4, "ALPHA\\t.bin");
    ContainerFile missing(TestDirectory, 4, "ALPHA\\none.bin");
    ContainerFile noDirectory(nullptr, 4, "ALPHA\\t.bin");
    char out[8] = "xxxxxxx";
    EXPECT_EQ(c.ReadContainerEntry(4, out, 8), 0);   // i = count
    EXPECT_EQ(c.ReadContainerEntry(-1, out, 8), 0);  // negative index
    EXPECT_EQ(c.ReadContainerEntry(3, out, 8), 0);   // entry beyond the file
    EXPECT_EQ(c.ReadContainerEntry(0, out, 0), 0);
    EXPECT_EQ(c.ReadContainerEntry(0, nullptr, 8), 0);
    EXPECT_EQ(missing.ReadContainerEntry(0, out, 8), 0);
    EXPECT_EQ(noDirectory.ReadContainerEntry(0, out, 8), 0);
    EXPECT_STREQ(out, "xxxxxxx");
}

TEST_F(ContainerTest, AShortFileFailsTheEntriesItCutsOff)
{
    // Ten bytes: entry 0 (bytes 0..4) is whole, entry 1 (5..10) is cut.
    WriteFile("ALPHA/t.bin", "plain" + Scrambled("second", 77, 8).substr(0, 5));
    ContainerFile c(TestDirectory, 4, "ALPHA\\t.bin");
    char out[8] = "xxxxxxx";
    EXPECT_EQ(c.ReadContainerEntry(1, out, 8), 0);
    EXPECT_EQ(c.ReadContainerEntry(2, out, 8), 0);
    EXPECT_STREQ(out, "xxxxxxx");
    EXPECT_EQ(c.ReadContainerEntry(0, out, 8), 5);
    EXPECT_EQ(std::string(out, 5), "plain");
}

TEST_F(FileImageTest, AShortReadKeepsTheFullLengthWithAZeroTail)
{
    // A sysfs file gives itself a length of 4096 bytes and reads as a few.
    const char* const path = "/sys/devices/system/cpu/online";
    ASSERT_EQ(std::filesystem::file_size(path), 4096u) << "the test needs " << path;
    {
        // A freed block full of ones, which the next allocation may reuse.
        std::unique_ptr<uint8_t[]> dirty(new uint8_t[4096]);
        std::memset(dirty.get(), 0xff, 4096);
    }
    FileImage img;
    // Unlike a missing file, a short read reports failure yet keeps the buffer at the length the
    // file claimed. The bytes never read must be zero, not what the memory held before.
    EXPECT_FALSE(img.Load(path));
    ASSERT_EQ(img.size, 4096);
    ASSERT_NE(img.data, nullptr);
    EXPECT_TRUE(img.data[0] >= '0' && img.data[0] <= '9');
    int32_t text = 0;
    while (text < img.size && img.data[text] != 0)
        ++text;
    EXPECT_LT(text, 64);
    for (int32_t i = text; i < img.size; ++i)
        ASSERT_EQ(img.data[i], 0) << i;
}
