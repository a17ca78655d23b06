// The start wizard: the four ways to begin — a random puzzle, a crossword
// file, a BMP picture, or a saved game.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include "ui_Unit5.h"

class TForm5 : public TForm, public Ui::Form5 {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent = nullptr);

    // Set while the wizard hides itself to show an error box and shows itself
    // again; its show and hide handlers then do nothing of their own.
    unsigned char ShowingError = 0;

public slots:
    void FormShow();
    void FormHide();
    void RadioButton1Click();
    void RadioButton2Click();
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

private:
    // The controls of a new game on, those of a saved game off, or the reverse.
    void ChooseNewGame(bool newGame);
    void ShowError(const QString& text);
};

extern TForm5* Form5;
