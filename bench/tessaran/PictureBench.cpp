// Text and pictures: a full page of text, the decode of a 640 x 480 24-bit
// picture with its dither, and a step through a folder of 200 skin files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "render/FrameBuffer.h"
#include "render/PictureFiles.h"
#include "render/Skins.h"
#include "render/Text.h"

namespace {

const std::string Data = TESSARAN_DATA_DIR;

// 24 lines of 64 characters, as a rules-help page fills the screen.
void BM_FullTextPage(benchmark::State& state)
{
    std::vector<uint8_t> font(FontFileBytes);
    if (ReadRawFile((Data + "/ALPHA/font.bin").c_str(), font.data(), FontFileBytes) != FontFileBytes) {
        state.SkipWithError("no font");
        return;
    }
    BuildFont(font.data());
    BuildTextColors();
    std::vector<std::string> lines;
    const std::string words = "Units of one colour that line up in a row disappear and score. ";
    for (int r = 0; r < TextRows; ++r)
        lines.push_back((words + words).substr(size_t(r), TextColumns));
    Pixel* dst = FrameBuffers[2].pixels;
    for (auto _ : state) {
        for (int r = 0; r < TextRows; ++r)
            DrawText(0, TextCellHeight * r, lines[size_t(r)].c_str(), TextColumns, dst, ScreenWidth, ScreenHeight,
                     &ColorRamp[3 + r % 7][0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullTextPage)->Unit(benchmark::kMicrosecond);

// The background picture into a frame buffer as the board screen loads it:
// tiled fit, every pixel dithered.
void BM_Decode640x480With24BitsAndDither(benchmark::State& state)
{
    const std::string path = Data + "/PICTURES/_default.bmp";
    Pixel* dst = FrameBuffers[3].pixels;
    for (auto _ : state)
        if (ReadBmp16(path.c_str(), dst, ScreenWidth, ScreenHeight, 1, 1, 0, 0) != 1) {
            state.SkipWithError("no picture");
            return;
        }
}
BENCHMARK(BM_Decode640x480With24BitsAndDither)->Unit(benchmark::kMillisecond);

// One step to the next file of a folder of 200 pictures: the folder is
// listed and sorted again, as every choice does.
void BM_SelectSkinFileOf200(benchmark::State& state)
{
    std::string dir = (std::filesystem::temp_directory_path() / "tessaran-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::filesystem::create_directory("TEXTURES");
    for (int i = 0; i < 200; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "TEXTURES/Picture %03d.bmp", (i * 37) % 200);
        std::FILE* f = std::fopen(name, "wb");
        if (f)
            std::fclose(f);
    }
    ResetPictureState();
    SelectSkinFile(SkinBoardTexture, 0, nullptr, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(SelectSkinFile(SkinBoardTexture, 1, nullptr, 1));
    ResetPictureState();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SelectSkinFileOf200)->Unit(benchmark::kMicrosecond);

}  // namespace
