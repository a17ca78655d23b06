// System message boxes, and the file and printer dialogs (below).
//
// Message boxes: text, caption and a set of buttons, no owner window.
// They are application-modal: while one is up no window of the program takes
// input, so no event handler runs again underneath it.
//
// A test answers them through SetMessageBoxHandler: every box is then handed to
// the handler instead of being shown, and its answer is the handler's result.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPrinter;

constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_OKCANCEL = 0x01;
constexpr unsigned MB_YESNOCANCEL = 0x03;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct TMessageBoxRequest {
    QString Text;
    QString Caption;
    unsigned Flags = MB_OK;
    bool ApplicationBox = false;  // shown by the application object's MessageBox
};

using TMessageBoxHandler = std::function<int(const TMessageBoxRequest&)>;

// Installs the handler that answers every box (an empty one restores the real
// boxes); returns the previous handler.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

// Shows a box and waits for the answer: IDOK, IDCANCEL, IDYES or IDNO. Escape
// and the close box answer IDCANCEL where the box has a Cancel button, IDOK
// for an OK box.
int ShowMessageBox(const TMessageBoxRequest& request);

// The system message box without an owner window.
int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

// ---- file and printer dialogs ------------------------------------------------
//
// The dialogs are components of their form: hidden widgets in the form
// description, named and set up there (Filter, DefaultExt, InitialDir). Execute
// runs Qt's own file dialog (not the desktop's) and keeps the chosen name in
// FileName, which the next Execute offers again.
//
// A test chooses through SetFileDialogHandler: every Execute then hands its
// request to the handler instead of showing a dialog; the handler puts the
// chosen name into the request's FileName and answers true, or answers false
// for a cancelled dialog. A save dialog that asks before replacing a file asks
// with a message box, also of a handler's choice; answered "no", the dialog
// stays for another choice (the handler is asked again).

enum TFileDialogKind { fdOpen, fdSave };

struct TFileDialogRequest {
    TFileDialogKind Kind = fdOpen;
    QString Name;        // the component's name ("OpenDialog2")
    QString Filter;      // "Description|*.EXT" pairs
    QString DefaultExt;
    QString InitialDir;
    QString FileName;    // the name kept from the last use; the handler puts the choice here
};

using TFileDialogHandler = std::function<bool(TFileDialogRequest&)>;

// Installs the handler that answers every file dialog (an empty one restores
// the real dialogs); returns the previous handler.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);

class TOpenDialog : public QWidget {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* parent = nullptr);

    // "Description|mask;mask|Description|mask": masks match names in either case.
    QString Filter;
    // Added to a typed name that has no extension ("*.PZM" and "PZM" both mean ".PZM").
    QString DefaultExt;
    // The folder shown when FileName names none; relative to the current folder.
    QString InitialDir;
    // The chosen file, kept between uses.
    QString FileName;
    QString Title;

    void setFilter(const QString& filter) { Filter = filter; }
    void setDefaultExt(const QString& ext) { DefaultExt = ext; }
    void setInitialDir(const QString& dir) { InitialDir = dir; }
    void setTitle(const QString& title) { Title = title; }

    // True when a file was chosen (its name is then in FileName).
    bool Execute();

protected:
    virtual TFileDialogKind Kind() const { return fdOpen; }
    virtual bool AsksBeforeReplacing() const { return false; }
};

// Asks for a name to save under. Choosing an existing file replaces it without
// a question, unless OverwritePrompt is set: then a box asks first.
class TSaveDialog : public TOpenDialog {
    Q_OBJECT
    Q_PROPERTY(bool OverwritePrompt MEMBER OverwritePrompt WRITE setOverwritePrompt)

public:
    explicit TSaveDialog(QWidget* parent = nullptr) : TOpenDialog(parent) {}

    bool OverwritePrompt = false;
    void setOverwritePrompt(bool on) { OverwritePrompt = on; }

protected:
    TFileDialogKind Kind() const override { return fdSave; }
    bool AsksBeforeReplacing() const override { return OverwritePrompt; }
};

// The printer set-up: printer, paper and orientation of the program's printer
// (Printer(), vcl/Printers.h), used by the next print. A test answers it
// through SetPrinterSetupHandler, which gets the printer to change.
using TPrinterSetupHandler = std::function<bool(QPrinter&)>;
TPrinterSetupHandler SetPrinterSetupHandler(TPrinterSetupHandler handler);

class TPrinterSetupDialog : public QWidget {
    Q_OBJECT

public:
    explicit TPrinterSetupDialog(QWidget* parent = nullptr);
    // True when the set-up was confirmed.
    bool Execute();
};

// The Qt dialogs speak Russian like the program (when Qt's translations are
// installed). Done once, before the first file or printer dialog is shown.
void UseRussianDialogTexts();
