// A level map: the first byte picks a level of the shipped rules, the rest
// is its map text (as the rules' escapes leave it), loaded by the new game
// and played a few turns.
#include <algorithm>

#include "TessaranFuzz.h"

void FuzzSetUp()
{
    FreshStateWithShippedRules();
    // A level byte and a whole map text.
    FuzzDefaultFlags.push_back("-max_len=864");
}

// Each shipped map on each level.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    for (int32_t from = 0; from < LevelCount; ++from)
        if (LevelBlock[from][SlotHasMap] == 1)
            for (int32_t level = 0; level < LevelCount; ++level)
                seeds.Add("map" + std::to_string(from) + "-level" + std::to_string(level),
                          char(level) + std::string(LevelMap[from]));
    for (const char* word : {"\r\n", "0000000000000000", "GHIJ", "DEF", "123456789ABC"})
        seeds.AddWord(word);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FreshStateWithShippedRules();
    const int32_t level = data[0] & 3;
    std::memset(LevelMap[level], 0, LevelMapSize);
    std::memcpy(LevelMap[level], data + 1, std::min(size - 1, size_t(LevelMapSize - 1)));
    LevelBlock[level][SlotHasMap] = 1;
    PlayLevel(level, 3, InputHash(data, size));
    return 0;
}
