// The win window: a random congratulation from pzm.min beside the program.
#pragma once

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include "ui_Unit4.h"

class TForm4 : public TForm, public Ui::Form4 {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent = nullptr);

    // One text of a congratulations file, drawn with the clock seed; the
    // default congratulation when the file cannot be read or has no texts.
    static QString Congratulation(const QString& path);

public slots:
    void FormShow();
    void FormHide();
    void Button1Click();
};

extern TForm4* Form4;
