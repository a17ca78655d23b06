// The options form: the program's three settings, their controls, and the
// configuration file pzm.cfg that keeps them.
#pragma once

#include "Unit1.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include "ui_OptionsUnit.h"

#include <QByteArray>
#include <QPointer>

class TOptionsForm : public TForm, public TOptionsSettings, public Ui::OptionsForm {
    Q_OBJECT

public:
    // Reads pzm.cfg in the current directory; the main window reads its
    // settings from this form from now on.
    explicit TOptionsForm(QWidget* parent = nullptr);
    ~TOptionsForm() override;

    void SetDefaultOptions();
    // Reads the settings from the file through its compiled copy (name + ".tmp").
    void LoadOptions(const QString& name);
    // Writes the file from the three settings (not from the controls).
    void SaveOptions(const QString& name);

    // The file SaveOptions writes for these settings.
    static QByteArray ConfigText(const TOptionsSettings& settings);
    // Copies the source without blanks outside quotes, comments and empty
    // lines; false when the source cannot be read or the copy not written.
    static bool CompileConfig(const QString& sourceName, const QString& targetName);
    // key="value" of a compiled line; false without "=".
    static bool SplitKeyValue(const QByteArray& line, QByteArray& key, QByteArray& value);
    static int IndexOfChar(const QByteArray& text, char character);

public slots:
    void FormShow();
    void FormHide();
    void Button1Click();
    void Button2Click();
    void CheckBox1Click();

private:
    QPointer<TForm1> Main;
    TOptionsSettings* MainOptionsBefore = nullptr;
};

extern TOptionsForm* OptionsForm;
