// The best records: the 120 best results of each skill level in
// records.bin, held in memory as the file's image; the insertion of a
// finished game by its score, the name of the player typed for the new
// entry, and the texts of the Best Records page.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Rules.h"
#include "persist/FileImage.h"

constexpr int32_t RecordsVersion = 2;
constexpr int32_t RecordSkills = 4;
constexpr int32_t RecordPlaces = 120;
constexpr int32_t RecordNameSize = 16;

struct RecordsHeader {
    int32_t version;
    int32_t stamp;
    int32_t skill;  // of the last insert
    int32_t place;  // of the last insert; 120: the last result was not placed
};

// An entry with a score of 0 or less is empty.
struct RecordEntry {
    int32_t score;
    int32_t turns;
    int32_t date;                // seconds since 1970-01-01 00:00 UTC
    char name[RecordNameSize];  // NUL-padded; 16 characters leave no NUL
    int32_t spare;
};
static_assert(sizeof(RecordsHeader) == 16 && sizeof(RecordEntry) == 32);
constexpr int32_t RecordsFileSize =
    int32_t(sizeof(RecordsHeader)) + RecordSkills * RecordPlaces * int32_t(sizeof(RecordEntry));
static_assert(RecordsFileSize == 15376);

class RecordsTable {
public:
    explicit RecordsTable(const char* fileName) : name(fileName ? fileName : "") {}

    // A fresh file: header {2, 103, 0, 0} and empty entries.
    bool CreateRecordsFile();
    // Loads the file unless an image is held. An image is held only when
    // the file is exactly 15,376 bytes of version 2; true when one is held.
    bool LoadRecords();
    // The image's bytes (header first), null without one.
    uint8_t* RecordsData() const { return image.data; }
    // Header stamp 103, then the whole image written back.
    bool SaveRecords();
    // All zeros for a skill outside 0..3, a place outside 0..119 or without
    // an image.
    RecordEntry GetRecord(int32_t skill, int32_t place) const;
    bool SetRecord(int32_t skill, int32_t place, const RecordEntry& entry);
    // The entry goes in at the place, the places below move one down and
    // place 119 drops out; the header notes skill and place in any case.
    void InsertRecord(int32_t skill, int32_t place, const RecordEntry& entry);
    // The first place whose score is lower than or equal to the entry's:
    // an equal score goes above the older ones. 120 when none.
    int32_t FindRecordPlace(int32_t skill, const RecordEntry& entry) const;
    int32_t InsertByScore(int32_t skill, const RecordEntry& entry);
    // All zeros without an image.
    RecordsHeader Header() const;

    std::string name;
    FileImage image;
};

extern RecordsTable Records;

// The name typed for the new entry; it stays as the next proposal.
constexpr int32_t PlayerNameMax = 16;
extern char (&PlayerName)[PlayerNameMax + 1];
extern int32_t& PlayerNameLength;
// The records page waits for the name of the last inserted entry.
extern int32_t& NameEntryActive;
// The place shown on the first of the page's 12 entry lines, 0..108.
extern int32_t& FirstShownRecord;

// Start-up: the file loaded and written back with the current stamp, or
// made afresh; the proposed name from the entry of the last insert.
void OpenRecords();
// Records.SaveRecords, then the log line; false when the save failed.
bool SaveAllRecords();
// The end of a game: the result of the last undo point placed by its score.
void AddRecord();
// The typed name into the new entry, the file saved, the page made again.
void AcceptRecordName();
// A click on the records page: on its exit line, the name is accepted and
// the screen goes back.
void LeaveRecordsPage();
// The first shown place from the last insert, within 0..108.
void ScrollToLastRecord();

// ---- the texts of the Best Records page ----
constexpr int32_t RecordsLineSize = 65;  // 64 characters and the NUL
constexpr int32_t RecordsPageLines = 12;
constexpr int32_t DateTextSize = 19;     // 18 characters and the NUL

// "Mmm dd yyyy  hh:mm" in local time, English month names; a fixed
// placeholder for a date the system cannot convert.
void FormatRecordDate(int32_t date, char (&out)[DateTextSize]);
// " Best Records     Level Kids   ..." for the skill (held within 0..3)
// with the product name.
void FormatRecordsTitle(int32_t skill, char (&out)[RecordsLineSize]);
// One entry line: place (from 1), score, turns, date and name; the place
// alone for an empty entry.
void FormatRecordLine(int32_t place, const RecordEntry& entry, char (&out)[RecordsLineSize]);
struct RecordsPageText {
    char title[RecordsLineSize];                   // item 0
    char lines[RecordsPageLines][RecordsLineSize];  // items 3..14
};
// The page of SkillLevel from FirstShownRecord, which is first brought
// within 0..108 and kept so.
void FormatRecordsPage(RecordsPageText& page);
// The name line of the new entry on the page (x from its name column to the
// screen's right edge, one text line high), cut to the screen; false when
// nothing of it is on the screen.
bool NameEntryRect(ScreenRect& rect);
// The caret blinks with a period of 1.4 s.
bool NameCaretShown();

// No image, no name, no entry waiting.
void ResetRecordsState();
