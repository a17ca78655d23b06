// The about box: the product name, the version with its build date and the
// link to the home page.
#pragma once

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include "ui_Unit6.h"

#include <QUrl>

class TForm6 : public TForm, public Ui::Form6 {
    Q_OBJECT

public:
    explicit TForm6(QWidget* parent = nullptr);

    // "Версия: v1.20, собрана <date> "; without the date part when it is empty.
    static QString VersionText(const QString& buildDate);
    // The address of an internet shortcut file (its URL= line in the
    // [InternetShortcut] section), when it is an http or https address;
    // otherwise an empty address.
    static QUrl ShortcutAddress(const QString& path);
    // Where the link is opened; a test may replace it. The default hands
    // the address to the desktop.
    static void (*OpenAddress)(const QUrl& address);

public slots:
    void FormShow();
    void FormHide();
    void Button1Click();
    void Label4Click();
};

extern TForm6* Form6;
