// ALPHA\tables.bin, the game's data container: entry 0 the rules text,
// entry 1 the rules-help text, entry 4 the web-page address; 2, 3 and 5 are
// empty. The file and its directory are written together by mktables at
// build time; the directory is compiled into the game.
#pragma once

#include <cstdint>

#include "persist/FileImage.h"

constexpr int32_t TablesEntryCount = 6;
enum TablesEntry : int32_t {
    EntryRules = 0,
    EntryRulesHelp = 1,
    EntryWebAddress = 4,
};
// The longest texts the game reads: the rules help (into one FrameBuffer)
// and the web-page address (WebAddress keeps it with its terminator).
constexpr int32_t RulesHelpMax = 614400;
constexpr int32_t WebAddressSize = 120;
constexpr int32_t WebAddressMax = WebAddressSize - 1;

// Generated with the data file.
extern const ContainerEntry TablesDirectory[TablesEntryCount];

// Loaded once before main and kept for the whole run.
extern ContainerFile TablesFile;

int32_t ReadRulesText(char* dst, int32_t max);
int32_t ReadHelpText(void* dst, int32_t max);

// The web-page address, NUL-terminated; empty unless entry 4 holds an http
// or https address.
extern char WebAddress[WebAddressSize];
void ReadWebAddress();
// The container loaded again from the current directory, as at start, and
// no web-page address read.
void ResetTablesState();
