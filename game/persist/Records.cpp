/*
 * Keeps the best results as one block of file bytes in memory, and reads or writes an entry by
 * copying it out of or into that block. A finished game goes in by AddRecord, which finds the
 * place by score, shifts the lower entries down and notes the place in the header.
 * AcceptRecordName and the start-up name proposal find the newest entry again through that header
 * note. An insertion changes only the memory image, and the disk file follows when a save is
 * called. The second half turns entries into fixed-width text lines and works out where on the
 * page the name is typed.
 */
#include "persist/Records.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "persist/FileStream.h"
#include "persist/History.h"
#include "render/DisplaySettings.h"
#include "render/FrameBuffer.h"
#include "shell/Clock.h"
#include "shell/Log.h"
#include "shell/Shell.h"
#include "sound/SoundEffects.h"
#include "ui/RecordsPage.h"
#include "ui/Screens.h"

// The file is the header and the entries as they lie in memory.
static_assert(std::endian::native == std::endian::little);

RecordsTable Records("records.bin");

namespace {

constexpr int32_t EntriesOffset = int32_t(sizeof(RecordsHeader));
constexpr int32_t PagePlaces = RecordPlaces - RecordsPageLines;  // first shown place 0..108
// The records page: its item area starts at (30, 25), one item a line of
// 25 pixels, the entry lines are items 3..14, and a line's name begins at
// its 42nd character (10 pixels each).
constexpr int32_t PageX0 = 30, PageY0 = 25, PageLineHeight = 25, FirstLineItem = 3;
constexpr int32_t NameColumnX = PageX0 + 410;
constexpr int32_t TextHeight = 20;
constexpr int32_t PageExitItem = 16;

bool ValidSlot(int32_t skill, int32_t place)
{
    return skill >= 0 && skill < RecordSkills && place >= 0 && place < RecordPlaces;
}

// Skills lie one after another, 120 entries of 32 bytes each. Skill 1, place 2 gives 16 + 122 * 32
// = 3920; the last slot, skill 3, place 119, starts at 15344 and ends exactly at the file size.
// The caller must have checked the slot with ValidSlot.
int32_t EntryOffset(int32_t skill, int32_t place)
{
    return EntriesOffset + (skill * RecordPlaces + place) * int32_t(sizeof(RecordEntry));
}

// The page's state is gathered in one struct so that a single assignment can reset it; the public
// names below are references into it and stay bound through that assignment.
struct RecordsValues {
    char PlayerName[PlayerNameMax + 1] = {};
    int32_t PlayerNameLength = 0;
    int32_t NameEntryActive = 0;
    int32_t FirstShownRecord = 0;
};
constinit RecordsValues Values;

const char* const SkillNames[RecordSkills] = {"Kids", "Easy", "Normal", "Hard"};
const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

constinit char (&PlayerName)[PlayerNameMax + 1] = Values.PlayerName;
constinit int32_t& PlayerNameLength = Values.PlayerNameLength;
constinit int32_t& NameEntryActive = Values.NameEntryActive;
constinit int32_t& FirstShownRecord = Values.FirstShownRecord;

void ResetRecordsState()
{
    Values = RecordsValues{};
    Records.name = "records.bin";
    Records.image.Release();
}

bool RecordsTable::CreateRecordsFile()
{
    static uint8_t fresh[RecordsFileSize];
    // The buffer is static and keeps its contents between calls, so it is cleared before the
    // header goes in. Only the file is written here; the held image does not change until
    // LoadRecords is called.
    std::memset(fresh, 0, sizeof fresh);
    const RecordsHeader header{RecordsVersion, ProgramVersion, 0, 0};
    std::memcpy(fresh, &header, sizeof header);
    return ReplaceFile(name.c_str(), fresh, RecordsFileSize);
}

bool RecordsTable::LoadRecords()
{
    if (!image.data) {
        image.Load(name.c_str());
        // The size first: only a whole image is read for its version.
        if (image.size != RecordsFileSize || Header().version != RecordsVersion)
            image.Release();
    }
    return image.data != nullptr;
}

bool RecordsTable::SaveRecords()
{
    if (!image.data)
        return false;
    // The header is copied out, changed and copied back because the image is plain bytes. Skill
    // and place of the last insert survive the new stamp.
    RecordsHeader h = Header();
    h.stamp = ProgramVersion;
    std::memcpy(image.data, &h, sizeof h);
    return image.Save();
}

RecordsHeader RecordsTable::Header() const
{
    RecordsHeader h{};
    if (image.size == RecordsFileSize)
        std::memcpy(&h, image.data, sizeof h);
    return h;
}

RecordEntry RecordsTable::GetRecord(int32_t skill, int32_t place) const
{
    RecordEntry e{};
    // The test on the exact size also covers a missing or partly loaded image, so the copy cannot
    // read past the block.
    if (image.size == RecordsFileSize && ValidSlot(skill, place))
        std::memcpy(&e, image.data + EntryOffset(skill, place), sizeof e);
    return e;
}

bool RecordsTable::SetRecord(int32_t skill, int32_t place, const RecordEntry& entry)
{
    if (image.size != RecordsFileSize || !ValidSlot(skill, place))
        return false;
    std::memcpy(image.data + EntryOffset(skill, place), &entry, sizeof entry);
    return true;
}

void RecordsTable::InsertRecord(int32_t skill, int32_t place, const RecordEntry& entry)
{
    if (image.size != RecordsFileSize)
        return;
    if (ValidSlot(skill, place)) {
        uint8_t* at = image.data + EntryOffset(skill, place);
        // The ranges overlap, hence memmove. At place 117 two entries (117 and 118) move down and
        // the old 119 is overwritten; at place 119 the length is zero and the entry is simply
        // replaced.
        std::memmove(at + sizeof entry, at, size_t(RecordPlaces - 1 - place) * sizeof entry);
        std::memcpy(at, &entry, sizeof entry);
    }
    RecordsHeader h = Header();
    h.skill = skill;
    h.place = place;
    std::memcpy(image.data, &h, sizeof h);
}

int32_t RecordsTable::FindRecordPlace(int32_t skill, const RecordEntry& entry) const
{
    if (image.size != RecordsFileSize)
        return RecordPlaces;
    // With scores 50, 30, 30, 0 an entry of 30 gets place 1, and an entry of 10 gets place 3, the
    // first empty slot. The scan relies on scores falling from place 0 on, which insertion through
    // this search maintains.
    for (int32_t place = 0; place < RecordPlaces; ++place)
        if (GetRecord(skill, place).score <= entry.score)
            return place;
    return RecordPlaces;
}

int32_t RecordsTable::InsertByScore(int32_t skill, const RecordEntry& entry)
{
    const int32_t place = FindRecordPlace(skill, entry);
    InsertRecord(skill, place, entry);
    return place;
}

void OpenRecords()
{
    if (Records.LoadRecords()) {
        Records.SaveRecords();  // the current stamp at every start
    } else {
        Records.image.Release();
        Records.CreateRecordsFile();
        Records.LoadRecords();
    }
    std::memset(PlayerName, 0, sizeof PlayerName);
    PlayerNameLength = 0;
    if (Records.image.data) {
        const RecordsHeader h = Records.Header();
        const RecordEntry e = Records.GetRecord(h.skill, h.place);
        // The buffer has one byte more than the 16 copied, and the clearing above leaves it zero,
        // so a name that fills its whole field is still terminated. A header place of 120 yields a
        // zero entry and thus an empty proposal.
        std::memcpy(PlayerName, e.name, RecordNameSize);
        PlayerNameLength = int32_t(strnlen(PlayerName, PlayerNameMax));
    }
}

bool SaveAllRecords()
{
    const bool saved = Records.SaveRecords();
    WriteLogFlush("SaveAllRecords()\r\n");
    return saved;
}

void AddRecord()
{
    int32_t skill = 0;
    RecordEntry entry{};
    const TurnRecord r = gamestate.CurrentTurn();
    // Without a valid turn the entry stays all zeros under skill 0 and still goes through the
    // insertion below.
    if (gamestate.body.valid == 1 && r.turn >= 0) {
        skill = gamestate.body.skill;
        entry.score = r.score;
        // Turns count from 0, so turn 9 is stored as 10. The sum is made in 64 bits so that the
        // largest turn number cannot overflow.
        entry.turns = SaturateInt32(int64_t(r.turn) + 1);
        entry.date = int32_t(CalendarTime());
    }
    const int32_t place = Records.InsertByScore(skill, entry);
    // Name entry starts only when the result was placed and the records screen was granted;
    // otherwise the entry keeps its empty name.
    if (place < RecordPlaces && RequestScreen(ScreenRecords) == 1) {
        NameEntryActive = 1;
        ScreenSwitchDeadline = TimeAfter(GetTimeMs(), 1000);
    }
    // Places 0 to 11 with a positive score get the winning sound. A zero score can also land in a
    // high place of an empty table, hence the second test.
    PlaySoundEffect(place < 12 && entry.score > 0 ? SoundTop123 : SoundLose);
}

void AcceptRecordName()
{
    NameEntryActive = 0;
    if (Records.image.data) {
        const RecordsHeader h = Records.Header();
        RecordEntry e = Records.GetRecord(h.skill, h.place);
        std::memset(e.name, 0, sizeof e.name);
        // The length is bounded by the field, so 16 characters are stored without a terminator and
        // shorter names keep the zeros set above. For a header place of 120, SetRecord refuses the
        // write and the table stays as it was.
        std::memcpy(e.name, PlayerName, strnlen(PlayerName, RecordNameSize));
        Records.SetRecord(h.skill, h.place, e);
    }
    SaveAllRecords();
    MakeRecordsPage();
}

void LeaveRecordsPage()
{
    if (DisplaySettings[WordPageHoverItem] != PageExitItem)
        return;
    if (NameEntryActive)
        AcceptRecordName();
    ScreenBack();
}

void ScrollToLastRecord()
{
    // The header place is any value the file held: reckoned in 64 bits.
    const RecordsHeader h = Records.Header();
    // Five older places are shown above the new one: place 40 starts the page at 35, place 3 gives
    // -2 and is held at 0, and place 120 gives 115 and is held at 108. Another skill's insert
    // starts the page at the top.
    const int64_t first = Records.image.data && h.skill == SkillLevel ? int64_t(h.place) - 5 : 0;
    FirstShownRecord = int32_t(std::clamp<int64_t>(first, 0, PagePlaces));
}

void FormatRecordDate(int32_t date, char (&out)[DateTextSize])
{
    const std::time_t t = date;
    std::tm local{};
    // The month is checked before it indexes MonthNames. A text that is not exactly 18 characters
    // long also falls back to the placeholder, so the columns after the date keep their position.
    if (!localtime_r(&t, &local) || local.tm_mon < 0 || local.tm_mon > 11 ||
        std::snprintf(out, sizeof out, "%s %02d %04d  %02d:%02d", MonthNames[local.tm_mon], local.tm_mday,
                      local.tm_year + 1900, local.tm_hour, local.tm_min) != DateTextSize - 1)
        std::snprintf(out, sizeof out, "%s", "--- -- ----  --:--");
}

void FormatRecordsTitle(int32_t skill, char (&out)[RecordsLineSize])
{
    std::snprintf(out, sizeof out, " Best Records     Level %-6s %19s", SkillNames[std::clamp(skill, 0, RecordSkills - 1)],
                  ProductName);
}

void FormatRecordLine(int32_t place, const RecordEntry& entry, char (&out)[RecordsLineSize])
{
    if (entry.score <= 0) {
        std::snprintf(out, sizeof out, "%3i", place + 1);
        return;
    }
    char date[DateTextSize];
    FormatRecordDate(entry.date, date);
    // The fields before the name take 3+1+6+1+6+3+18+3 = 41 characters, which is what NameColumnX
    // counts on; changing a width here means moving that column too. The precision stops the name
    // at 16 characters when it has no terminator.
    std::snprintf(out, sizeof out, "%3i %6i %6i   %18s   %.*s", place + 1, entry.score, entry.turns, date,
                  RecordNameSize, entry.name);
}

void FormatRecordsPage(RecordsPageText& page)
{
    FormatRecordsTitle(SkillLevel, page.title);
    FirstShownRecord = std::clamp(FirstShownRecord, 0, PagePlaces);
    for (int32_t k = 0; k < RecordsPageLines; ++k) {
        const int32_t place = FirstShownRecord + k;
        FormatRecordLine(place, Records.GetRecord(SkillLevel, place), page.lines[k]);
    }
}

bool NameEntryRect(ScreenRect& rect)
{
    // Place 5 on a page starting at 0 is item 8, so its text runs from y = 25 + 200 + 2 = 227 to
    // 246.
    const int64_t row = int64_t(Records.Header().place) - FirstShownRecord + FirstLineItem;
    const int64_t y = PageY0 + row * PageLineHeight + 2;
    rect = {NameColumnX, int32_t(std::clamp<int64_t>(y, 0, ScreenHeight - 1)), ScreenWidth - 1,
            int32_t(std::clamp<int64_t>(y + TextHeight - 1, 0, ScreenHeight - 1))};
    // The unclamped y is tested, because the clamped rectangle lies on the screen even for a line
    // that does not.
    return y + TextHeight - 1 >= 0 && y < ScreenHeight;
}

bool NameCaretShown() { return (GetTimeMs() / 700) % 2 == 1; }
