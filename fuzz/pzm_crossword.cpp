// A crossword file (*.PZK) opened as the load command opens it; an accepted
// file saves the same bytes, takes a few clicks, and its game file loads back.
#include "PzmFuzz.h"

namespace {

const char* const Puzzle[] = {"#.#.#.....", "..........", "#.........", "##########"};

} // namespace

void FuzzSetUp() { PzmSetUp(); }

void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    OpenPuzzle(Puzzle, 4);
    seeds.Add("puzzle.pzk", MainWindow().CrosswordFileBytes().toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TForm1& form = MainWindow();
    form.OpenDialog3->FileName = WriteInput(QStringLiteral("input.pzk"), data, size);
    if (AsHandler([&] { return form.LoadCrossword(); })) {
        FUZZ_CHECK(form.CrosswordFileBytes() == InputBytes(data, size));
        ClickAround(uint32_t(size));
        GameFileRoundTrip();
    }
    return 0;
}
