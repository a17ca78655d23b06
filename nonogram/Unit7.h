// The answer window: the solution picture at four times its size.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

#include "ui_Unit7.h"

class TForm7 : public TForm, public Ui::Form7 {
    Q_OBJECT

public:
    explicit TForm7(QWidget* parent = nullptr);

public slots:
    void FormShow();
    void FormHide();
};

extern TForm7* Form7;
