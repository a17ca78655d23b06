// config.bin as the start-up reads it, before the window exists: whatever
// the file, the settings come out in range, the file afterwards is a valid
// one, and writing the settings and reading them again changes nothing.
#include <filesystem>
#include <fstream>

#include "TessaranFuzz.h"
#include "persist/Config.h"
#include "render/Display.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"

namespace {

struct Settings {
    int32_t windowed, depth, optimise, sound, musicOn, volume, index;
    bool operator==(const Settings&) const = default;
};

Settings Live()
{
    return {Windowed, WantedDepth, DisplaySettings[WordOptimise], SoundOn, SoundState.MusicOn,
            SoundState.MusicVolume, SoundState.MusicIndex};
}

bool Switch(int32_t v) { return v == 0 || v == 1; }

// The start-up's order: the playlist, then the settings.
void ReadSettings()
{
    InitMusicPlaylist();
    InitConfig();
}

}  // namespace

void FuzzSetUp()
{
    FreshState();
    // A playlist of three modules, SMELLS.XM among them.
    std::filesystem::create_directories("MUSIC");
    for (const char* name : {"MUSIC/A.XM", "MUSIC/SMELLS.XM", "MUSIC/Z.XM"})
        std::ofstream(name) << "x";
    FuzzDefaultFlags.push_back("-max_len=64");
}

// The defaults, and settings as a saving exit writes them.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    FreshState();
    std::filesystem::remove("config.bin");
    ReadSettings();
    std::ifstream in("config.bin", std::ios::binary);
    seeds.Add("defaults", std::string(std::istreambuf_iterator<char>(in), {}));
    Windowed = 0;
    WantedDepth = 16;
    SoundState.MusicVolume = 90;
    SoundState.MusicIndex = 2;
    FUZZ_CHECK(SaveConfig());
    std::ifstream saved("config.bin", std::ios::binary);
    seeds.Add("full-screen", std::string(std::istreambuf_iterator<char>(saved), {}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen("config.bin", "wb");
    FUZZ_CHECK(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0);
    FreshState();
    ReadSettings();
    const Settings read = Live();
    FUZZ_CHECK(Switch(read.windowed) && Switch(read.optimise) && Switch(read.sound) && Switch(read.musicOn));
    FUZZ_CHECK(read.windowed == 0 || read.depth == 0);
    FUZZ_CHECK(read.volume >= 0 && read.volume <= 100);
    FUZZ_CHECK(read.index >= 0 && read.index < 3);
    FUZZ_CHECK(std::filesystem::file_size("config.bin") == size_t(ConfigFileSize));
    FUZZ_CHECK(SaveConfig());
    FreshState();
    ReadSettings();
    FUZZ_CHECK(Live() == read);
    return 0;
}
