// A game file (*.PZM) opened as the load command opens it; an accepted
// file saves the same bytes, repaints and takes a few clicks.
#include "PzmFuzz.h"

namespace {

const char* const Puzzle[] = {"##.#.", "#....", "..###", ".....", "#.#.#"};

} // namespace

void FuzzSetUp() { PzmSetUp(); }

// A fresh game, and one in play: marks, crosses, struck clues, the win flag.
void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    TForm1& form = MainWindow();
    OpenPuzzle(Puzzle, 5);
    seeds.Add("fresh.pzm", form.GameFileBytes().toStdString());
    ClickAround(7);
    ClickAround(8);
    form.RowClues.Rows[0].Cells[4].Struck = 1;
    form.ColumnClues.Rows[4].Cells[2].Struck = 1;
    form.WinShown = 1;
    seeds.Add("played.pzm", form.GameFileBytes().toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TForm1& form = MainWindow();
    form.OpenDialog2->FileName = WriteInput(QStringLiteral("input.pzm"), data, size);
    if (AsHandler([&] { return form.LoadGame(); })) {
        FUZZ_CHECK(form.GameFileBytes() == InputBytes(data, size));
        ClickAround(uint32_t(size));
        GameFileRoundTrip();
    }
    return 0;
}
