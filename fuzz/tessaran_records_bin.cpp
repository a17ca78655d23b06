// records.bin as the start-up opens it: whatever the file, a table of
// exactly 15,376 bytes is held or none; every line of the records page is
// formatted before and after a result is placed and its name accepted.
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "TessaranFuzz.h"
#include "persist/History.h"
#include "persist/Records.h"
#include "render/FrameBuffer.h"

namespace {

std::string InputFile;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void EndGame(int32_t skill, int32_t score, int32_t turn)
{
    TurnRecord r{};
    r.turn = turn;
    r.score = score;
    gamestate.BeginHistory(r, skill);
    AddRecord();
}

// The records page of each skill opened at the last insert, then paged down.
void FormatEveryPage()
{
    for (SkillLevel = 0; SkillLevel < LevelCount; ++SkillLevel) {
        ScrollToLastRecord();
        FUZZ_CHECK(FirstShownRecord >= 0 && FirstShownRecord <= RecordPlaces - RecordsPageLines);
        for (int32_t step = 0; step < 11; ++step) {
            RecordsPageText page;
            FormatRecordsPage(page);
            FUZZ_CHECK(FirstShownRecord >= 0 && FirstShownRecord <= RecordPlaces - RecordsPageLines);
            FUZZ_CHECK(std::strlen(page.title) < RecordsLineSize);
            ScreenRect r;
            if (NameEntryRect(r))
                FUZZ_CHECK(r.y0 >= 0 && r.y1 < ScreenHeight && r.y0 <= r.y1);
            FirstShownRecord += 12;
        }
    }
}

}  // namespace

void FuzzSetUp()
{
    FreshState();
    InputFile = "records-" + std::to_string(getpid()) + ".bin";  // in the current directory
    FuzzDefaultFlags.push_back("-max_len=15400");
}

// A fresh table, and one with results and names at every skill.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    FreshState();
    Records.name = InputFile;
    std::remove(InputFile.c_str());
    OpenRecords();
    seeds.Add("fresh", FileText(InputFile));
    for (int32_t k = 0; k < 40; ++k) {
        EndGame(k % 4, 50 * (k % 13), k);
        std::snprintf(PlayerName, sizeof PlayerName, "player %d", k);
        PlayerNameLength = int32_t(std::strlen(PlayerName));
        AcceptRecordName();
    }
    seeds.Add("played", FileText(InputFile));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(InputFile.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0);
    FreshState();
    Records.name = InputFile;
    OpenRecords();
    // The file is a table from now on, the one held in memory.
    FUZZ_CHECK(Records.RecordsData() != nullptr);
    const std::string held = FileText(InputFile);
    FUZZ_CHECK(held.size() == size_t(RecordsFileSize));
    FUZZ_CHECK(std::memcmp(held.data(), Records.RecordsData(), held.size()) == 0);
    FUZZ_CHECK(std::strlen(PlayerName) == size_t(PlayerNameLength) && PlayerNameLength <= PlayerNameMax);

    // The page opened from the start menu before any new record, then after
    // one.
    FormatEveryPage();
    const uint32_t h = InputHash(data, size);
    EndGame(int32_t(h & 3), int32_t(h >> 8) - (1 << 23), int32_t(h >> 4));
    AcceptRecordName();
    FormatEveryPage();
    return 0;
}
