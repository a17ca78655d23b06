// The allocation tracker: the list of live blocks, the plain operators, the
// report format, and a program that exits with blocks still live.
#include "AllocationTracker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadFile(const QString& path)
{
    // A file that cannot be opened gives a text of its own, so it is not mistaken for an empty
    // one.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// The report line of a plain allocation of size bytes.
std::string RuntimeLine(std::size_t size)
{
    char line[64];
    std::snprintf(line, sizeof line, "%8d |    0 | Runtime", static_cast<int>(size));
    return line;
}

} // namespace

TEST(Tracker, ListsNewestFirstAndUnlinksFromAnyPlace)
{
    // The list need not be empty when a test starts, so everything is compared with the head found
    // here.
    const BlockHeader* const before = LiveBlocksHead();
    // A named array gives the text one known address; the File check below compares pointers, not
    // characters.
    static const char fileA[] = "a.cpp";
    void* a = TrackedAlloc(10, fileA, 1);
    void* b = TrackedAlloc(20, "b.cpp", 2);
    // A request for no bytes still gets a block and a place in the list.
    void* c = TrackedAlloc(0, "c.cpp", 3);
    const BlockHeader* ha = HeaderOf(a);
    const BlockHeader* hb = HeaderOf(b);
    const BlockHeader* hc = HeaderOf(c);
    EXPECT_EQ(LiveBlocksHead(), hc);
    EXPECT_EQ(hc->Next, hb);
    EXPECT_EQ(hb->Next, ha);
    EXPECT_EQ(ha->Next, before);
    EXPECT_EQ(hb->Prev, hc);
    EXPECT_EQ(ha->File, fileA) << "the file text is not copied";
    EXPECT_EQ(ha->Line, 1);
    EXPECT_EQ(ha->Size, 10);
    EXPECT_EQ(hc->Size, 0);
    // The header in front must not spoil the alignment a caller may expect for its data.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);

    TrackedFree(c);  // the newest: the next older one becomes the head
    EXPECT_EQ(LiveBlocksHead(), hb);
    TrackedFree(a);  // the oldest of the three: only its predecessor changes
    EXPECT_EQ(hb->Next, before);
    EXPECT_EQ(LiveBlocksHead(), hb);
    if (before) {
        EXPECT_EQ(before->Prev, hb);
    }
    TrackedFree(b);
    EXPECT_EQ(LiveBlocksHead(), before);
}

TEST(Tracker, NullReleasesDoNothing)
{
    const BlockHeader* const before = LiveBlocksHead();
    TrackedFree(nullptr);
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    // A delete expression on a null pointer may or may not call the operator, so the explicit
    // operator calls above cover that path.
    int* none = nullptr;
    delete none;
    delete[] none;
    EXPECT_EQ(LiveBlocksHead(), before);
}

TEST(Tracker, PlainAllocationsOfTheProgramAreRuntimeBlocks)
{
    int* p = new int(5);
    const BlockHeader* h = HeaderOf(p);
    // Checked first, while p is still certain to be the newest block.
    EXPECT_EQ(LiveBlocksHead(), h);
    EXPECT_STREQ(h->File, "Runtime");
    EXPECT_EQ(h->Line, 0);
    EXPECT_EQ(h->Size, int(sizeof(int)));
    delete p;

    char* q = TRACKED_NEW char[33];
    EXPECT_STREQ(HeaderOf(q)->File, "nonogram/tests/TrackerTest.cpp") << "relative to the repository";
    // Counts back to the line with TRACKED_NEW, so the distance between the two lines has to stay
    // at two.
    EXPECT_EQ(HeaderOf(q)->Line, __LINE__ - 2);
    EXPECT_EQ(HeaderOf(q)->Size, 33);
    delete[] q;
}

TEST(Tracker, QtObjectsAreNotListedButBlocksHoldingOneAre)
{
    const BlockHeader* const before = LiveBlocksHead();
    auto* object = new QObject;
    auto* timer = new QTimer(object);
    timer->setObjectName(QStringLiteral("timer"));
    EXPECT_EQ(LiveBlocksHead(), before);
    delete object;
    EXPECT_EQ(LiveBlocksHead(), before);

    // A QObject that does not start the newest block leaves the list alone.
    struct Holder {
        int Tag = 7;
        QObject Inside;
    };
    auto* holder = new Holder;
    EXPECT_EQ(LiveBlocksHead(), HeaderOf(holder));
    EXPECT_EQ(HeaderOf(holder)->Size, int(sizeof(Holder)));
    int* number = new int(3);
    {
        QObject onTheStack;
        EXPECT_EQ(LiveBlocksHead(), HeaderOf(number));
    }
    delete number;
    EXPECT_EQ(LiveBlocksHead(), HeaderOf(holder));
    delete holder;
    EXPECT_EQ(LiveBlocksHead(), before);
}

TEST(Tracker, FailedAllocationsThrowAndChangeNothing)
{
    const BlockHeader* const before = LiveBlocksHead();
    // With the header added, the first size wraps round to sizeof(BlockHeader) - 1 and the second
    // to exactly 0, so an unchecked sum would ask for a tiny block. The third does not wrap but is
    // one more than a 32-bit int can hold.
    const std::size_t sizes[] = {SIZE_MAX, SIZE_MAX - sizeof(BlockHeader) + 1,
                                 std::size_t(INT32_MAX) + 1};
    for (std::size_t size : sizes) {
        EXPECT_THROW(TrackedAlloc(size, "x.cpp", 1), std::bad_alloc) << size;
        EXPECT_THROW(static_cast<void>(::operator new(size)), std::bad_alloc) << size;
        // The nothrow form reports the same failure by a null pointer.
        EXPECT_EQ(::operator new(size, std::nothrow), nullptr) << size;
        EXPECT_EQ(LiveBlocksHead(), before);
    }
}

TEST(Tracker, SurvivesManyThreads)
{
    const BlockHeader* const before = LiveBlocksHead();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            std::vector<void*> kept;
            for (int i = 0; i < 20000; ++i) {
                void* p = TrackedAlloc(std::size_t(i % 64), "thread.cpp", t);
                // Each thread keeps every third block, 6667 of its 20000, so blocks of all threads
                // lie mixed in the list when the kept ones are unlinked from its middle.
                if (i % 3 == 0)
                    kept.push_back(p);
                else
                    TrackedFree(p);
            }
            for (void* p : kept)
                TrackedFree(p);
        });
    for (std::thread& t : threads)
        t.join();
    // Whatever the threads left behind (their own bookkeeping) is linked both ways.
    for (const BlockHeader* h = LiveBlocksHead(); h && h != before; h = h->Next) {
        // A block of this name still listed here would be one whose release got lost.
        ASSERT_STRNE(h->File, "thread.cpp");
        if (h->Next) {
            ASSERT_EQ(h->Next->Prev, h);
        }
    }
}

TEST(Tracker, ReportFormat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Longer than the 1024 characters a report line may hold, so this line has to be cut.
    const std::string longName(1500, 'n');
    void* a = TrackedAlloc(10, "Unit1.cpp", 493);
    // Nine digits are one more than the size column is wide and must push the line along uncut;
    // five digits just fill the line column.
    void* b = TrackedAlloc(123456789, "Unit3.cpp", 12345);
    void* c = TrackedAlloc(1, longName.c_str(), 7);
    const QByteArray path = dir.filePath(QStringLiteral("memory.log")).toLocal8Bit();
    // The report is written while the three blocks are live; it is read back only after their
    // release.
    ASSERT_TRUE(WriteMemoryLog(path.constData()));
    TrackedFree(c);
    TrackedFree(b);
    TrackedFree(a);

    const std::string log = ReadFile(QString::fromLocal8Bit(path));
    EXPECT_EQ(log.find('\r'), std::string::npos) << "bare line feeds";
    const std::string header = "    size | line | file\n---------+------+----------\n";
    ASSERT_EQ(log.substr(0, header.size()), header);
    // Newest first; a line holds at most 1024 characters and still ends its line.
    const std::size_t first = header.size();
    const std::size_t end1 = log.find('\n', first);
    const std::string line1 = log.substr(first, end1 - first);
    EXPECT_EQ(line1.substr(0, 20), "       1 |    7 | nn");
    // The added 1 is the line feed, which counts towards the limit.
    EXPECT_LE(line1.size() + 1, 1024u);
    const std::string rest = log.substr(end1 + 1);
    const std::string older = "123456789 |12345 | Unit3.cpp\n      10 |  493 | Unit1.cpp\n";
    // Only the beginning is compared, since older blocks of this process may follow the three.
    EXPECT_EQ(rest.substr(0, older.size()), older);

    // A folder that does not exist makes the report fail with false.
    EXPECT_FALSE(WriteMemoryLog(dir.filePath(QStringLiteral("no/such/dir/memory.log"))
                                    .toLocal8Bit()
                                    .constData()));
}

// A report the disk cuts short leaves the last whole report in place, and a
// replaced report keeps the permissions of the old one.
TEST(Tracker, ReportReplacesTheOldOneWholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logPath = dir.filePath(QStringLiteral("memory.log"));
    const QByteArray path = logPath.toLocal8Bit();
    {
        QFile old(logPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report\n");
    }
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);

    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i)
        blocks.push_back(TrackedAlloc(8, "Unit1.cpp", 100 + i));

    // A file size limit stands for a full disk: writes past it fail.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit oldLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    struct rlimit small = oldLimit;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool cutShort = WriteMemoryLog(path.constData());
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(cutShort);
    EXPECT_EQ(ReadFile(logPath), "old report\n");
    EXPECT_FALSE(QFile::exists(logPath + QStringLiteral(".tmp")));

    ASSERT_TRUE(WriteMemoryLog(path.constData()));
    for (void* b : blocks)
        TrackedFree(b);
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("  119 | Unit1.cpp\n"), std::string::npos);
    EXPECT_NE(log.find("  100 | Unit1.cpp\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(QFile::exists(logPath + QStringLiteral(".tmp")));
}

struct ProbeCase {
    // Passed to the probe as its first argument and used as the name of the test case, so it may
    // hold only letters and digits.
    const char* mode;
    std::vector<std::string> lines;  // after the two header lines; "@" = the probe's line
    // Left out of the probe's command line when empty.
    QString argument = {};
};

void PrintTo(const ProbeCase& k, std::ostream* os)
{
    *os << k.mode;
}

class TrackerProbe : public ::testing::TestWithParam<ProbeCase> {};

// The probe program exits (from main) with the blocks its mode leaves; its
// memory.log replaces whatever was there.
TEST_P(TrackerProbe, WritesMemoryLogAtExit)
{
    const ProbeCase& k = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("memory.log"));
    {
        QFile old(log);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than any expected report, so old bytes left behind the new text would show up
        // in the comparison.
        old.write(QByteArray(5000, 'z'));
    }
    QProcess probe;
    // The report is expected in the current directory, which is therefore the temporary folder.
    probe.setWorkingDirectory(dir.path());
    QStringList arguments{QString::fromLatin1(k.mode)};
    if (!k.argument.isEmpty())
        arguments << k.argument;
    probe.start(QStringLiteral(PZM_TRACKER_PROBE), arguments);
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0);
    // The probe prints the line number of its tracked allocation, so the expected text does not
    // depend on where that line stands.
    const std::string line = probe.readAllStandardOutput().trimmed().toStdString();

    std::string expected = "    size | line | file\n---------+------+----------\n";
    for (std::string l : k.lines) {
        const std::size_t at = l.find('@');
        if (at != std::string::npos) {
            // The output is read as a number only where '@' asks for it; modes without one may
            // print nothing. The number is padded to five places: 42 turns "|@ |" into "|   42 |".
            std::string number = std::to_string(std::stoi(line));
            l.replace(at, 1, std::string(5 - number.size(), ' ') + number);
        }
        expected += l + "\n";
    }
    // The whole file is compared, so one block too many or in another order fails.
    EXPECT_EQ(ReadFile(log), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TrackerProbe,
    ::testing::Values(ProbeCase{"clean", {}},
                      // The QObject is Qt's, as is all that Qt allocates for it.
                      ProbeCase{"live",
                                {"       4 |    0 | Runtime",
                                 "      24 |@ | nonogram/tests/probe/TrackerProbe.cpp",
                                 "      10 |  493 | probe.cpp"}},
                      // The standard library's buffers are listed beside the
                      // stream and string objects; the QObject and its QTimer
                      // are not. The 40 characters copied out of a stream take
                      // 41 bytes, a string stream's first buffer holds 512
                      // characters and a file stream's buffer is BUFSIZ bytes.
                      ProbeCase{"library",
                                {RuntimeLine(BUFSIZ), RuntimeLine(sizeof(std::ofstream)),
                                 RuntimeLine(513), RuntimeLine(sizeof(std::stringstream)),
                                 RuntimeLine(41), RuntimeLine(sizeof(std::string))}},
                      // The help window is the help program's: it is gone by the report.
                      ProbeCase{"help", {}, QStringLiteral(PZM_PROGRAM_DIR "/pzm.hlp")}),
    [](const auto& info) { return std::string(info.param.mode); });
