// skin.bin as the start-up reads it: an accepted file gives a look in range
// with every slot at a file of its folder or at none, and writing the look
// and reading it again gives the same look.
#include <filesystem>
#include <fstream>

#include "TessaranFuzz.h"
#include "persist/GameDesign.h"
#include "render/BoardBackground.h"
#include "render/Skins.h"

namespace {

struct Look {
    int32_t relief, monochrome, transparency;
    int32_t index[GameDesignNames];
    bool operator==(const Look&) const = default;
};

Look Live()
{
    Look l{ReliefStrength, MonochromeSetting, TransparencySetting, {}};
    for (int32_t k = 0; k < GameDesignNames; ++k)
        l.index[k] = SkinSlot[GameDesignSlot[k]].index;
    return l;
}

}  // namespace

void FuzzSetUp()
{
    FreshState();
    // Each skin folder with two pictures.
    for (const char* folder : {"PICTURES", "TEXTURES", "UNITS/PIECES", "UNITS/JOKERS", "UNITS/STOUNS",
                               "ALPHA/FIELDS0", "ALPHA/FIELDS1", "ALPHA/HOLES"}) {
        std::filesystem::create_directories(folder);
        for (const char* name : {"/_default.bmp", "/Other.BMP"})
            std::ofstream(std::string(folder) + name) << "x";
    }
    FuzzDefaultFlags.push_back("-max_len=2200");
}

// The default look, and one with other pictures and values.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    FreshState();
    GameDesignReset();
    FUZZ_CHECK(WriteGameDesignTofile());
    std::ifstream in("skin.bin", std::ios::binary);
    seeds.Add("default", std::string(std::istreambuf_iterator<char>(in), {}));
    for (int32_t slot : GameDesignSlot)
        SelectSkinFile(slot, 2, "other.bmp", 0);
    ReliefStrength = -512;
    MonochromeSetting = 1;
    FUZZ_CHECK(WriteGameDesignTofile());
    std::ifstream other("skin.bin", std::ios::binary);
    seeds.Add("other", std::string(std::istreambuf_iterator<char>(other), {}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen("skin.bin", "wb");
    FUZZ_CHECK(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0);
    FreshState();
    if (!ReadGameDesignFromfile()) {
        GameDesignReset();
        return 0;
    }
    const Look read = Live();
    FUZZ_CHECK(read.relief >= -ReliefStrengthLimit && read.relief <= ReliefStrengthLimit);
    FUZZ_CHECK((read.monochrome == 0 || read.monochrome == 1) && (read.transparency == 0 || read.transparency == 1));
    for (int32_t k = 0; k < GameDesignNames; ++k)
        FUZZ_CHECK(read.index[k] >= -1 && read.index[k] < 2);
    FUZZ_CHECK(WriteGameDesignTofile());
    FreshState();
    FUZZ_CHECK(ReadGameDesignFromfile());
    FUZZ_CHECK(Live() == read);
    return 0;
}
