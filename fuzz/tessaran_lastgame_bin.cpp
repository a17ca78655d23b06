// lastgame.bin as the start-up loads it: an accepted file saves back to the
// same bytes (with the program's stamp), and a stored game is restored and
// goes on at the player's move for a few turns with undos and redos.
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "TessaranFuzz.h"
#include "persist/History.h"

namespace {

std::string InputFile, OutputFile;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(InputFile.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0);
}

// The planes the history restores hold cell codes only.
void CheckCodes()
{
    for (int32_t p = MapPlane; p <= StockPlane; ++p)
        for (int32_t r = 0; r < PoleRows; ++r)
            for (int32_t c = 0; c < PoleColumns; ++c)
                FUZZ_CHECK(Pole[p][r][c] >= 0 && Pole[p][r][c] <= FixedJoker);
}

// The player passes, undoes or redoes at the seed's choice.
void PlayOn(uint32_t seed)
{
    ScreenId = ScreenGame;
    DisplaySettings[WordAnimationSpeed] = 0;
    for (int32_t pass = 0; pass < 200; ++pass) {
        KillFadePending = 0;
        if (TurnPhase == 7) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t action = seed >> 30;
            if (action == 0)
                UndoRequest = 1 + int32_t((seed >> 8) & 1);
            else if (action == 1)
                RedoRequest = 1;
            else
                RealtimeTimeout = 1;  // Space
        }
        GameTurnProc();
        CheckCodes();
        AdvanceTestClock(20);
    }
}

}  // namespace

void FuzzSetUp()
{
    FreshStateWithShippedRules();
    InputFile = "lastgame-" + std::to_string(getpid()) + ".bin";  // in the current directory
    OutputFile = "lastgame-" + std::to_string(getpid()) + "-saved.bin";
    FuzzDefaultFlags.push_back("-max_len=187240");
}

// A game of each level after a few turns, as the saving exit writes it.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    for (int32_t level = 0; level < LevelCount; ++level) {
        FreshStateWithShippedRules();
        gamestate.name = OutputFile;
        PlayLevel(level, 6, 7u + uint32_t(level));
        FUZZ_CHECK(gamestate.SaveToFile());
        seeds.Add("level" + std::to_string(level), FileText(OutputFile));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteInput(data, size);
    FreshStateWithShippedRules();
    if (!gamestate.LoadFromFile(InputFile.c_str()))
        return 0;
    FUZZ_CHECK(gamestate.SaveToFile(OutputFile.c_str()));
    std::string expected(reinterpret_cast<const char*>(data), size);
    const int32_t stamp = 103;
    expected.replace(4, 4, reinterpret_cast<const char*>(&stamp), 4);
    FUZZ_CHECK(FileText(OutputFile) == expected);
    gamestate.name.clear();  // the game played below writes nothing
    if (gamestate.body.valid != 1)
        return 0;
    // An accepted stored game always has a current turn to restore.
    FUZZ_CHECK(gamestate2game());
    ComputeUpperStock();
    TurnPhase = 7;
    PlayOn(InputHash(data, size));
    return 0;
}
