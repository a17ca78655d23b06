// The progress bar: a position within Min..Max moved by StepIt.
#pragma once

#include <QProgressBar>

class TProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit TProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) {}

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    int Step = 1;
    // Moves by Step; the bar stops at its maximum.
    void StepIt() { setValue(qMin(value() + Step, maximum())); }
};
