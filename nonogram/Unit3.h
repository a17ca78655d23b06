// The generator dialog: a random nonogram of a chosen size, difficulty and
// method. A picture of W x H pixels is grown by a cellular automaton from
// random seed pixels, cleaned up, and handed to the main window, which builds
// the puzzle from it (white = filled cell).
#pragma once

#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"

#include "ui_Unit3.h"

#include <memory>

// The generation methods, in the order of the dialog's radio group.
enum TGenerationAlgorithm { gaStandard, gaRectangles, gaSnow, gaAxe };

// The difficulty buttons from the easiest to the hardest.
enum TDifficulty { dfVeryEasy, dfEasy, dfNormal, dfHard, dfVeryHard };

constexpr int MinGeneratedSide = 5;
constexpr int MaxGeneratedSide = 128;
constexpr int GenerationAttempts = 5;

// The level 1..5 the generator works with: the difficulty, reversed for
// gaRectangles (whose pictures are inverted at the end).
int GenerationLevel(TDifficulty difficulty, TGenerationAlgorithm algorithm);

// What one attempt aims at for a W x H picture.
struct TGenerationPlan {
    int SeedPixelCount;    // random pixels made white before the growth
    int TargetWhiteCount;  // the growth stops once this many are white
    int ColumnLines;       // full random columns drawn white before the seeds
    int RowLines;          // full random rows likewise
};
TGenerationPlan PlanGeneration(int width, int height, TGenerationAlgorithm algorithm, int level);

// The text of the resulting difficulty for the two size fields: "0%" when a
// size is outside 5..128.
QString DifficultyPercentText(const QString& widthText, const QString& heightText,
                              TDifficulty difficulty);
// Every text that can stand in the difficulty field, each once.
const QStringList& DifficultyPercentTexts();

// The generation itself, without the dialog.
class TPuzzleGenerator {
public:
    TPuzzleGenerator(TGenerationAlgorithm algorithm, int level)
        : Algorithm(algorithm), Level(level)
    {
    }

    TGenerationAlgorithm Algorithm;
    int Level;
    // The picture being grown: only pure white and black pixels.
    std::unique_ptr<TBitmap> WorkImage;
    // Attempts made by the last Generate.
    int AttemptsMade = 0;

    // Up to five attempts; true with the finished picture in WorkImage.
    bool Generate(int width, int height);
    // One attempt: a black picture, the lines and seeds, the growth and, when
    // the growth succeeds, the finishing passes.
    bool Attempt(int width, int height);

    // A new all-black WorkImage.
    void NewWorkImage(int width, int height);
    // Grows WorkImage until a step adds nothing (false: the attempt failed,
    // even when the target had been reached before that step) or the target
    // is reached (true).
    bool Grow(int targetWhiteCount);
    // One synchronous step of the automaton: a new WorkImage computed from
    // the current one alone.
    void GeneratorStep();
    // The clean-up after a successful growth, changing WorkImage in place
    // column by column, each from the top.
    void FinishingPasses();

    int CountWhiteNeighbours8(int x, int y) const;
    int CountWhiteNeighbours4(int x, int y) const;
    int CountWhitePixels() const;
    bool IsWhite(int x, int y) const;

private:
    void ReseedFromClock();
    void WhiteColumn(int x);
    void WhiteRow(int y);
};

class TForm3 : public TForm, public Ui::Form3 {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    TDifficulty Difficulty() const;
    TGenerationAlgorithm Algorithm() const;
    void UpdateDifficultyPercent();

public slots:
    void FormShow();
    void FormHide();
    void Button1Click();
    void Button2Click();
    void Edit1Change();
    void Edit2Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
};

extern TForm3* Form3;
