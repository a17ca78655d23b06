// The rules text as the game reads it from its container: parsed from a
// zero-filled buffer; an accepted text plays a few turns of each level it
// defines.
#include "TessaranFuzz.h"

void FuzzSetUp() { FreshState(); }

void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    static char text[RulesBufferSize];
    FUZZ_CHECK(TablesFile.Load(ShippedTables));
    const int32_t n = ReadRulesText(text, RulesTextMax);
    seeds.Add("shipped.txt", {text, size_t(n)});
    AddRulesWords(seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FreshState();
    if (ParseRulesCopy(reinterpret_cast<const char*>(data), size) == 0)
        PlayDefinedLevels(4, InputHash(data, size));
    return 0;
}
