// Full redraw of the board (RepaintBoard) and the quick redraw of one cell
// (DrawCell), headless, with the program's allocation operators in place.
//   Repaint128: a 128 x 128 checkerboard (64 clues per line, the most a line of
//               128 can have) at the cell size a 1920 x 1080 client area gives
//   Repaint30:  a 30 x 30 picture at 25 pixels per cell
#include "BenchMain.h"

#include "Unit1.h"

#include <QImage>

#include <memory>
#include <random>

namespace {

QImage Checkerboard(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
    return image;
}

QImage RandomPicture(int side)
{
    std::mt19937 random(12345);
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random() % 5 < 3 ? 0xFFFFFFFFu : 0xFF000000u);
    return image;
}

// A board in play: a third of the cells filled, a third crossed, some clues struck.
std::unique_ptr<TForm1> BoardInPlay(const QImage& picture, int clientWidth, int clientHeight)
{
    auto form = std::make_unique<TForm1>();
    form->setWindowState(TForm::wsNormal);
    form->SetClientSize(clientWidth, clientHeight);
    form->BackupPicture->SetPicture(picture);
    form->BuildCrosswordFromPicture();
    const int w = form->PuzzleWidth(), h = form->PuzzleHeight();
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            form->Grid.Rows[r].Cells[c].Mark = static_cast<unsigned char>((r * 7 + c) % 3);
            form->RowClues.Rows[r].Cells[c].Struck = (r + c) % 4 == 0;
            form->ColumnClues.Rows[r].Cells[c].Struck = (r + 2 * c) % 5 == 0;
        }
    form->LayoutBoard();
    form->RepaintBoard();
    return form;
}

// Redraws the grid cells one per iteration, row by row, over and over.
void DrawEveryCell(benchmark::State& state, TForm1& form)
{
    const int w = form.PuzzleWidth(), h = form.PuzzleHeight();
    int i = 0;
    for (auto _ : state) {
        form.DrawCell(i % w, (i / w) % h);
        ++i;
    }
}

void Repaint128(benchmark::State& state)
{
    auto form = BoardInPlay(Checkerboard(128), 1920, 1080);
    for (auto _ : state)
        form->RepaintBoard();
    state.counters["cell_px"] = form->CellSize;
    state.counters["clues_per_line"] = form->RowClueDepth;
}
BENCHMARK(Repaint128)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void Repaint30(benchmark::State& state)
{
    const QImage picture = RandomPicture(30);
    // Size the client area so that the board gets 25 pixels per cell.
    auto probe = BoardInPlay(picture, 1920, 1080);
    const int columns = probe->BoardColumns, rows = probe->BoardRows;
    probe.reset();
    auto form = BoardInPlay(picture, columns * 25, rows * 25);
    for (auto _ : state)
        form->RepaintBoard();
    state.counters["cell_px"] = form->CellSize;
}
BENCHMARK(Repaint30)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DrawCell128(benchmark::State& state)
{
    auto form = BoardInPlay(Checkerboard(128), 1920, 1080);
    DrawEveryCell(state, *form);
}
BENCHMARK(DrawCell128)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DrawCell30(benchmark::State& state)
{
    auto form = BoardInPlay(RandomPicture(30), 1000, 1000);
    DrawEveryCell(state, *form);
    state.counters["cell_px"] = form->CellSize;
}
BENCHMARK(DrawCell30)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
