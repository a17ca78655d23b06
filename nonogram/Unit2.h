// The progress window shown while a puzzle is built or a file is read.
#pragma once

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"

#include "ui_Unit2.h"

class TForm2 : public TForm, public Ui::Form2 {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

public slots:
    void FormShow();
};

extern TForm2* Form2;
