// The game's plain-text log, tessaranlog.txt in the current directory.
// Lines are 8-bit text and end "\r\n"; the callers supply the line ends.
#pragma once

#include <cstdint>

#include "persist/FileStream.h"

// Closed until the first line is written. The first open of a run starts the
// file afresh; any later open (after a failed one, or after the exit routine
// closed it) appends, so no line of the run is lost.
extern FileStream& LogFile;

// Writes text (max 0 = all of it, else at most max bytes); the bytes written
// or -1.
int32_t WriteLog(const char* text, int32_t max = 0);
// WriteLog, then FlushLog; returns what WriteLog returned.
int32_t WriteLogFlush(const char* text, int32_t max = 0);
// Commits the log to the disk.
bool FlushLog();
// printf-style line of at most 4095 bytes (longer output is cut).
int32_t LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Builds LogFile's exit routine; runs before main.
void InitLogFile();
// The local time as "Wed Jan 02 02:03:55 1980\n" (English names whatever
// the locale).
const char* CurrentTimeText();

// Closes the log; the next line starts a fresh run of it.
void ResetLogState();
