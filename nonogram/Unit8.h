// The tips window: a tip of the day from pzm.tip beside the program and the
// choice whether the window opens at start-up.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include "ui_Unit8.h"

class TTipsForm : public TForm, public Ui::TipsForm {
    Q_OBJECT

public:
    explicit TTipsForm(QWidget* parent = nullptr);

    // One tip of a tips file, drawn with the clock seed; a negative count
    // picks among the first -count tips. The failure line when the file
    // cannot be read or its count is 0.
    static QString Tip(const QString& path);

public slots:
    void FormShow();
    void FormHide();
    void Button2Click();
};

extern TTipsForm* TipsForm;
