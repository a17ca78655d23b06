// Forms and the application object.
//
// A form is a top-level window built from its Qt Designer description
// (forms/UnitN.ui, top-level class TForm). The description holds the component
// names, geometry and captions, the form settings below as properties, and the
// event bindings as connections to slots of the form class named after the
// handlers (FormShow, Button1Click, ...). The form's own events are the
// signals OnShow, OnHide, OnResize, OnCloseQuery, OnClose and the mouse
// signals of its client area.
//
// A form class derives from TForm and from its generated Ui:: class and calls
// setupUi(this) in its constructor, so that its components are members named
// as in the description (Form2->ProgressBar1). Bindings are made by name: the
// test program fails on any binding whose signal or slot does not exist.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

class QApplication;
class QMenuBar;

// The class library's exception: a message for the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString Message;
};

// Shows an exception that escaped an event handler (through the application
// object when there is one).
void HandleEventException(const std::exception& e);

// Runs an event handler; an exception that escapes it is shown.
template <class Handler>
void RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        HandleEventException(e);
    }
}

class TForm : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(TPosition Position READ Position WRITE setPosition)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(TFormStyle FormStyle READ FormStyle WRITE setFormStyle)
    Q_PROPERTY(TWindowState WindowState READ WindowState WRITE setWindowState)
    Q_PROPERTY(QString HelpFile READ HelpFile WRITE setHelpFile)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE setHelpContext)

public:
    enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
    Q_ENUM(TPosition)
    enum TBorderStyle { bsSizeable, bsSingle, bsDialog, bsNone };
    Q_ENUM(TBorderStyle)
    enum TFormStyle { fsNormal, fsStayOnTop };
    Q_ENUM(TFormStyle)
    enum TWindowState { wsNormal, wsMinimized, wsMaximized };
    Q_ENUM(TWindowState)
    enum TCloseAction { caNone, caHide, caFree };
    Q_ENUM(TCloseAction)

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Shows the form (placed by its Position rule when that is due) or brings it
    // to the front when it is shown already.
    void Show();
    void Hide();
    // Asks to close: OnCloseQuery may refuse; the main form's closing ends the
    // program, any other form is hidden.
    void Close();
    bool Visible() const { return isVisible(); }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // The client area: the form's inside below its menu.
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    // The narrowest width at which the form's title bar shows its caption and
    // its buttons whole, laid out as the style lays out a title bar: the icon
    // and buttons of the form's border, and the caption in bold with a title
    // bar's height of room on either side (a window manager draws a title bar
    // of its own, which may take more room than the style's).
    int TitleBarMinimumWidth() const;

    // A form whose input is disabled takes no mouse or keyboard input and cannot
    // be closed from its title bar; its child widgets and the other forms are
    // not affected. Input is off while anything holds it off: each window that
    // blocks this one while it is up holds it in its own name, and
    // SetInputEnabled holds and releases it in the form's own name (a build, a
    // file read). It comes back when the last hold is released.
    void SetInputEnabled(bool enabled);
    void HoldInput(const QObject* holder);
    void ReleaseInput(const QObject* holder);
    bool InputEnabled() const { return InputHolders.empty(); }

    TPosition Position() const { return PositionRule; }
    // Takes effect at the next showing.
    void setPosition(TPosition position);
    TBorderStyle BorderStyle() const { return Border; }
    void setBorderStyle(TBorderStyle style);
    TFormStyle FormStyle() const { return Style; }
    void setFormStyle(TFormStyle style);
    TWindowState WindowState() const { return State; }
    using QMainWindow::setWindowState;
    void setWindowState(TWindowState state);

    // F1 on the form, or on one of its menu items, shows this help context
    // from the form's help file (the application's while the form has none).
    // A menu item's own context is its "HelpContext" property; 0 means the
    // form's. A context of 0 shows no help.
    QString HelpFile() const { return FormHelpFile; }
    void setHelpFile(const QString& file) { FormHelpFile = file; }
    int HelpContext() const { return FormHelpContext; }
    void setHelpContext(int context) { FormHelpContext = context; }
    // The help window at a context of this form's help file.
    void ShowFormHelp(int context);

signals:
    void OnShow();
    void OnHide();
    void OnResize();
    void OnCloseQuery(bool& CanClose);
    void OnClose(TCloseAction& Action);
    void OnMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool DeferShowHandler = false;  // inside Show(): run OnShow after raising
    bool ShowHandlerDue = false;
    void ApplyWindowFlags();
    void PlaceBeforeShowing();
    int MenuHeight() const;
    // The form's menu bar while it is shown, else null.
    QMenuBar* KeyboardMenuBar() const;

    TPosition PositionRule = poDesigned;
    bool PositionDue = true;
    TBorderStyle Border = bsSizeable;
    TFormStyle Style = fsNormal;
    TWindowState State = wsNormal;
    std::vector<const QObject*> InputHolders;
    QString FormHelpFile;
    int FormHelpContext = 0;
};

// The application object: title, help file, the forms in their creation order
// (the first is the main form), the message loop.
class TApplication {
public:
    TApplication();
    ~TApplication();  // frees the forms, newest first, then the Qt application
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize(int& argc, char** argv);

    QString Title;
    QString HelpFile;

    // The program's own full path.
    QString ExeName() const;

    // The help window (vcl/Help.h) with HelpFile: HELP_CONTENTS, or
    // HELP_CONTEXT with the context number as data.
    void HelpCommand(unsigned command, unsigned long data);
    // The help of a context from the help file of the active form, or
    // HelpFile when that form has none.
    void HelpContext(int context);

    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = new T();
        reference = form;
        AddForm(form);
    }
    TForm* MainForm() const { return Main; }

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Ends the message loop once control returns to it (also when asked
    // before Run: the loop then ends as soon as it has started). From then on
    // the forms' hide events run no handlers: closing down has no side effects.
    void Terminate();
    bool Terminated() const { return TerminateAsked; }
    void ProcessMessages();

    void ShowException(const std::exception& e);
    // The application object's box: like the system box, but owned by the
    // program (all its windows are blocked while it is up).
    int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

private:
    void AddForm(TForm* form);

    int ArgumentCount = 0;
    std::unique_ptr<QApplication> QtApp;
    std::vector<TForm*> Forms;
    TForm* Main = nullptr;
    bool TerminateAsked = false;
};

extern TApplication* Application;

// The search for a running copy of the program by its main window's caption,
// among the programs of the same user. A caption is held by the first process
// of a user that claims it, for as long as that process runs: a listening
// local socket in the abstract namespace whose name is made of the user's id
// and the caption, so that no environment variable and no left-over file play
// a part, and the system releases it with the process. False when another
// running process of this user holds it; true when this process holds it now
// (also when it did before, when the name is held by another user's process,
// or when no socket can be made at all).
bool ClaimWindowCaption(const QString& caption);
// The socket name that stands for a caption (without the leading zero byte of
// an abstract name).
QByteArray CaptionSocketName(const QString& caption);
// Test hook: the names of this process get a scope of their own, so that the
// windows of a test program meet only each other.
void SetCaptionScope(const QString& scope);
