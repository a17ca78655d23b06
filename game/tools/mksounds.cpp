// Writes the game's sound effects (SOUNDS/*.wav) and music (MUSIC/*.XM)
// into a data folder, synthesised from code with fixed seeds:
//   mksounds DATA_DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/EffectSynth.h"
#include "tools/SoundFiles.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksounds DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(root / "SOUNDS", ec);
    std::filesystem::create_directories(root / "MUSIC", ec);
    for (const EffectFile& e : MakeEffects())
        if (!WriteFileBytes((root / "SOUNDS" / e.name).string(), MakeWav(e.samples, e.rate))) {
            std::fprintf(stderr, "mksounds: cannot write SOUNDS/%s\n", e.name.c_str());
            return 1;
        }
    for (const SongFile& s : MakeSongs())
        if (!WriteFileBytes((root / "MUSIC" / s.name).string(), MakeXm(s.module))) {
            std::fprintf(stderr, "mksounds: cannot write MUSIC/%s\n", s.name.c_str());
            return 1;
        }
    return 0;
}
