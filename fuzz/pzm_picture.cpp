// A picture imported as a puzzle; an accepted picture is played a little,
// exported as a blank puzzle, and its game file loads back.
#include "PzmFuzz.h"

#include "vcl/Graphics.h"

namespace {

const char* const Puzzle[] = {"##.", "#.#", ".##"};

} // namespace

void FuzzSetUp()
{
    PzmSetUp();
    // Pictures up to some 80 x 80 points in 24 bits (any size in a header):
    // larger ones mostly cost time on the board.
    FuzzDefaultFlags.push_back("-max_len=20000");
}

// The blank puzzle as the export writes it, at two small window sizes.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    TForm1& form = MainWindow();
    OpenPuzzle(Puzzle, 3);
    for (int side : {24, 60}) {
        form.SetClientSize(side, side);
        form.LayoutBoard();
        const QString path = PzmFile(QStringLiteral("export.bmp"));
        form.RenderBlankPuzzle(0).SaveToFile(path);
        seeds.AddFile("export" + std::to_string(side) + ".bmp", path.toStdString());
    }
    form.SetClientSize(200, 150);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TForm1& form = MainWindow();
    const QString path = WriteInput(QStringLiteral("input.bmp"), data, size);
    if (AsHandler([&] { return form.ImportPicture(path); })) {
        ClickAround(uint32_t(size));
        form.RenderBlankPuzzle(0);
        GameFileRoundTrip();
    }
    return 0;
}
