// The progress window shown while a puzzle is built or a file is read.
#pragma once

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"

#include "ui_Unit2.h"

class TForm2 : public TForm, public Ui::Form2 {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // The work it reports on runs without returning to the message loop, so
    // the window paints itself once it is up, and the bar at every move.
    void Show();

public slots:
    void FormShow();
};

extern TForm2* Form2;
