/*
 * Pins down what FileStream returns and what it leaves on disk. Failed calls give false or -1,
 * while an empty transfer on an open stream gives 0. Results are checked from outside the writing
 * stream where possible, through a second stream, stat or ReadFile. Two cases reach into the
 * public descriptor and name fields to provoke or observe a failure.
 */
#include "persist/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"

class FileStreamTest : public TempDirTest {};

TEST_F(FileStreamTest, ClosedStreamRefusesEverything)
{
    FileStream f("none.bin");
    char buf[4];
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(f.Read(buf, 4), -1);
    // The closed state is tested before the arguments: the same call on an open stream returns 0.
    EXPECT_EQ(f.Read(nullptr, 0), -1);
    EXPECT_EQ(f.Write(buf, 4), -1);
    EXPECT_EQ(f.Write(nullptr, -1), -1);
    EXPECT_EQ(f.WriteCommit(buf, 4), -1);
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(f.Seek(0), -1);
    EXPECT_EQ(f.Size(), -1);
    EXPECT_FALSE(f.OpenRead());  // missing file
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(FileStreamTest, WriteThenReadBack)
{
    {
        FileStream f("sub.bin");
        ASSERT_TRUE(f.OpenWrite());
        EXPECT_FALSE(f.OpenWrite());  // already open: stays open
        EXPECT_FALSE(f.OpenRead());
        EXPECT_TRUE(f.IsOpen());
        // Neither empty write moves the position, so the file ends at 5 + 2 = 7 bytes.
        EXPECT_EQ(f.Write(nullptr, 5), 0);
        EXPECT_EQ(f.Write("abc", 0), 0);
        EXPECT_EQ(f.Write("hello", 5), 5);
        EXPECT_EQ(f.WriteCommit("!!", 2), 2);
        EXPECT_TRUE(f.Close());
    }
    // Created with the user's usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(stat("sub.bin", &st), 0);
    // With a umask of 022 this expects 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);

    FileStream f(std::string("SUB.BIN"));  // found in another letter case
    ASSERT_TRUE(f.OpenRead());
    EXPECT_EQ(f.Seek(2), 2);
    EXPECT_EQ(f.Size(), 7);  // position unchanged by Size
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 0), 0);
    EXPECT_EQ(f.Read(nullptr, 3), 0);
    // Seven bytes less the two skipped by Seek leave 5; the zeroed buffer supplies the terminator
    // for the string comparison.
    EXPECT_EQ(f.Read(buf, 16), 5);
    EXPECT_STREQ(buf, "llo!!");
    EXPECT_EQ(f.Read(buf, 16), 0);  // end of file
    EXPECT_EQ(f.Seek(-1), -1);
    EXPECT_EQ(f.Write("x", 1), -1);  // opened for reading only
}

TEST_F(FileStreamTest, OpenWriteTruncates)
{
    WriteFile("t.bin", "0123456789");
    FileStream f("t.bin");
    ASSERT_TRUE(f.OpenWrite());
    EXPECT_EQ(f.Size(), 0);
}

TEST_F(FileStreamTest, WriteStringHonoursMax)
{
    // A max of zero or less means no limit; otherwise the shorter of max and the text's 6
    // characters is written.
    struct Case {
        int32_t max;
        const char* written;
    } cases[] = {{0, "abcdef"}, {-4, "abcdef"}, {6, "abcdef"}, {99, "abcdef"}, {1, "a"}, {5, "abcde"}};
    for (const Case& c : cases) {
        FileStream f("s.txt");
        ASSERT_TRUE(f.OpenWrite());
        EXPECT_EQ(f.WriteString("abcdef", c.max), int32_t(strlen(c.written)));
        EXPECT_EQ(f.WriteString(nullptr, c.max), -1);
        f.Close();
        EXPECT_EQ(ReadFile("s.txt"), c.written) << c.max;
    }
}

TEST_F(FileStreamTest, FailedCloseStillForgetsTheDescriptor)
{
    FileStream f("c.bin");
    ASSERT_TRUE(f.OpenWrite());
    // Close the descriptor behind the stream's back: its own close now fails.
    ::close(f.descriptor);
    EXPECT_FALSE(f.Close());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Close());

    // The destructor must not close a descriptor that another open received.
    int other;
    {
        FileStream g("d.bin");
        ASSERT_TRUE(g.OpenWrite());
        ::close(g.descriptor);
        g.Close();
        // POSIX open returns the lowest free number, normally the one g just lost, so a stale copy
        // in g would close this file at the end of the block.
        other = ::open("c.bin", O_RDONLY);
        ASSERT_GE(other, 0);
    }
    EXPECT_NE(fcntl(other, F_GETFD), -1);
    ::close(other);
}

TEST_F(FileStreamTest, OverlongNameCannotBeOpened)
{
    // NameSize characters leave no room for a terminator; the name becomes empty rather than cut
    // short.
    std::string longName(FileStream::NameSize, 'a');
    FileStream f(longName);
    EXPECT_STREQ(f.name, "");
    EXPECT_FALSE(f.OpenWrite());
}

TEST_F(FileStreamTest, AFileThatCannotBeOpenedFailsEveryOpen)
{
    // A path through a regular file: no open can succeed, not even as root.
    WriteFile("plain.bin", "x");
    // The backslash has to act as a directory separator, or OpenWrite could create a file with
    // that literal name.
    FileStream f("plain.bin\\inner.bin");
    EXPECT_FALSE(f.OpenRead());
    EXPECT_FALSE(f.OpenWrite());
    EXPECT_FALSE(f.OpenAppend());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Read(nullptr, 0), -1);
    EXPECT_EQ(ReadFile("plain.bin"), "x");
}
