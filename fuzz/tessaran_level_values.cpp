// The values a rules text gives one level, as the parser stores them: the
// first byte picks a level of the shipped rules, the rest overwrites its
// parameter slots (four bytes each, little-endian, an integer or the bits
// of a real); the new game plays a few turns. Every value here is one that
// a rules line can give.
#include <algorithm>

#include "TessaranFuzz.h"

void FuzzSetUp()
{
    FreshStateWithShippedRules();
    FuzzDefaultFlags.push_back("-max_len=277");
}

// Each shipped level as the parser filled its block.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    for (int32_t level = 0; level < LevelCount; ++level)
        seeds.Add("level" + std::to_string(level),
                  char(level) + std::string(reinterpret_cast<const char*>(&LevelBlock[level][1]),
                                            ParameterKeyCount * sizeof(int32_t)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FreshStateWithShippedRules();
    const int32_t level = data[0] & 3;
    std::memcpy(&LevelBlock[level][1], data + 1, std::min(size - 1, ParameterKeyCount * sizeof(int32_t)));
    PlayLevel(level, 4, InputHash(data, size));
    return 0;
}
