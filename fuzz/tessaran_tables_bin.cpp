// The data container ALPHA/tables.bin read through the directory compiled
// into the game: the rules (played a few turns when they parse), the help
// text and the web-page address.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TessaranFuzz.h"
#include "render/FrameBuffer.h"

namespace {

std::string InputFile;

}  // namespace

void FuzzSetUp()
{
    FreshState();
    InputFile = "tables-" + std::to_string(getpid()) + ".bin";  // in the current directory
}

void FuzzWriteSeeds(FuzzSeeds& seeds) { seeds.AddFile("shipped.bin", ShippedTables); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(InputFile.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0);
    FreshState();
    TablesFile.Load(InputFile.c_str());
    ReadWebAddress();
    FUZZ_CHECK(std::strlen(WebAddress) < sizeof WebAddress);
    static uint8_t help[FrameBytes];
    ReadHelpText(help, FrameBytes);
    if (GetGameRules() == 0)
        PlayDefinedLevels(3, InputHash(data, size));
    return 0;
}
