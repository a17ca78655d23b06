/*
 * Writes the run's text log through one stream that opens on demand: the first successful open
 * starts the file, later ones append. LogPrintf and WriteLogFlush both end in WriteLog, so they
 * share its opening rule and its -1 on failure. The exit routine closes the stream without
 * clearing logStarted, so a line written after it reopens the file and is added at the end.
 */
#include "shell/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "shell/Clock.h"

namespace {

// The stream is built at compile time and never destroyed, so exit routines
// and destructors of other long-lived objects may still log.
union LogHolder {
    FileStream stream;
    constexpr LogHolder() : stream("tessaranlog.txt") {}
    ~LogHolder() {}
};
constinit LogHolder logHolder;

// Set once an open has succeeded in this run.
bool logStarted = false;

void CloseLogFile() { logHolder.stream.Close(); }

// Static initialisation registers the exit routine; exit handlers and static destructors run in
// reverse order of their set-up.
[[maybe_unused]] const bool logInitDone = (InitLogFile(), true);

}  // namespace

constinit FileStream& LogFile = logHolder.stream;

void InitLogFile()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    std::atexit(CloseLogFile);
}

int32_t WriteLog(const char* text, int32_t max)
{
    if (!LogFile.IsOpen()) {
        bool opened = logStarted ? LogFile.OpenAppend() : LogFile.OpenWrite();
        if (!opened)
            return -1;
        logStarted = true;
    }
    return LogFile.WriteString(text, max);
}

int32_t WriteLogFlush(const char* text, int32_t max)
{
    int32_t written = WriteLog(text, max);
    FlushLog();
    return written;
}

bool FlushLog() { return LogFile.Commit(); }

int32_t LogPrintf(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return -1;
    return WriteLog(buffer, 0);
}

const char* CurrentTimeText()
{
    static const char* const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // One static buffer holds the result, so the next call overwrites it.
    static char text[64];
    std::time_t now = std::time_t(CalendarTime());
    std::tm t{};
    if (!localtime_r(&now, &t))
        t = std::tm{};
    // Adding 7 after the first remainder keeps a negative day in range: -1 becomes 6.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d\n", days[(t.tm_wday % 7 + 7) % 7],
                  months[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  t.tm_year + 1900);
    return text;
}

void ResetLogState()
{
    LogFile.Close();
    logStarted = false;
}
