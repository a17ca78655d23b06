#include "vcl/Forms.h"

#include "vcl/Help.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSocketNotifier>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Set by the TApplication constructor and cleared by its destructor, so code that may run outside
// that span tests it for null.
TApplication* Application = nullptr;

// The base class gets the text as UTF-8 for what(); Message keeps the QString, which ShowException
// shows without converting it back.
Exception::Exception(const QString& message)
    : std::runtime_error(message.toStdString()), Message(message)
{
}

// Without an application object there is nothing to show a box with, so the text goes to stderr.
void HandleEventException(const std::exception& e)
{
    if (Application)
        Application->ShowException(e);
    else
        std::fprintf(stderr, "%s\n", e.what());
}

// ---- input gate of disabled forms -------------------------------------------

namespace {

// Installed on the application object, this filter sees an event before its receiver does.
// Returning true drops the event, returning false lets it through.
class InputGate : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            break;
        case QEvent::Close:
            // A close asked for by the program itself passes even on a held form; only the one
            // coming from the window system is stopped.
            if (!e->spontaneous())
                return false;
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        // The decision rests on the top-level window of the widget, so a dialog or popup menu that
        // is its own window keeps its input while the form behind it is held.
        auto* form = qobject_cast<TForm*>(static_cast<QWidget*>(watched)->window());
        if (!form || form->InputEnabled())
            return false;
        // Accepted override: no shortcut fires; the key itself is dropped too.
        e->accept();
        // A close event left accepted would let the window go, so this one is turned back into a
        // refusal.
        if (e->type() == QEvent::Close)
            e->ignore();
        return true;
    }
};

// Called by each form's constructor, but the filter is installed once; a second one would only
// repeat the test. Before the QApplication exists nothing happens, and the next form tries again.
void InstallInputGate()
{
    static InputGate* gate = nullptr;
    if (!gate && qApp) {
        gate = new InputGate;
        gate->setParent(qApp);
        qApp->installEventFilter(gate);
    }
}

// The style of the forms' menus: the application's style, with the menu bar
// reachable from the keyboard (Qt's own navigation of a menu bar, which a press
// and release of Alt alone starts: the arrows move through it, Enter or Down
// opens a menu and takes an item, Esc leaves). While the keyboard is in the
// bar, its chosen menu stands out as an open one does.
class KeyboardMenuStyle : public QProxyStyle {
public:
    explicit KeyboardMenuStyle(QStyle* base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const bool keyboardInBar = widget && widget->window()->focusWidget() == widget;
        if (element == CE_MenuBarItem && item && keyboardInBar && (item->state & State_Selected)) {
            QStyleOptionMenuItem chosen(*item);
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QStyle* MenuStyle()
{
    static QPointer<QStyle> style;
    if (!style && qApp) {
        style = new KeyboardMenuStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

// Exceptions must not travel through Qt's event loop, so they are caught around the delivery of
// each event. The failed event counts as not handled and the loop goes on.
class QtApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override
    {
        try {
            return QApplication::notify(receiver, e);
        } catch (const std::exception& ex) {
            HandleEventException(ex);
        } catch (...) {
            HandleEventException(std::runtime_error("unknown exception"));
        }
        return false;
    }
};

} // namespace

// ---- forms ------------------------------------------------------------------

TForm::TForm(QWidget* parent) : QMainWindow(parent)
{
    InstallInputGate();
    ApplyWindowFlags();
}

TForm::~TForm() = default;

// Rebuilds the whole set of flags from the border and the form style, so the order in which the
// two are set does not matter. setWindowFlags hides a visible window, hence the show at the end.
void TForm::ApplyWindowFlags()
{
    const bool shown = isVisible();
    Qt::WindowFlags flags = Qt::Window;
    switch (Border) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
               | Qt::WindowCloseButtonHint;
        break;
    case bsSingle:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case bsSizeable:
        break;
    }
    if (Style == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    if (shown)
        show();
}

// Only notes the rule; PlaceBeforeShowing applies it at the next Show and then clears PositionDue.
void TForm::setPosition(TPosition position)
{
    PositionRule = position;
    PositionDue = true;
}

void TForm::setBorderStyle(TBorderStyle style)
{
    Border = style;
    ApplyWindowFlags();
}

void TForm::setFormStyle(TFormStyle style)
{
    Style = style;
    ApplyWindowFlags();
}

// A hidden form just remembers the state, which Show reads; a visible one changes at once.
void TForm::setWindowState(TWindowState state)
{
    State = state;
    if (isVisible()) {
        if (state == wsMaximized)
            showMaximized();
        else if (state == wsMinimized)
            showMinimized();
        else
            showNormal();
    }
}

QMenuBar* TForm::KeyboardMenuBar() const
{
    auto* bar = qobject_cast<QMenuBar*>(menuWidget());
    return bar && bar->isVisible() && bar->parentWidget() ? bar : nullptr;
}

// Asks isHidden rather than isVisible, because a menu in a form not yet shown is not visible but
// will still take its space. A menu bar that wraps into several rows gets higher as the form gets
// narrower, so the form's width is taken into account.
int TForm::MenuHeight() const
{
    QWidget* menu = menuWidget();
    if (!menu || menu->isHidden())
        return 0;
    return menu->hasHeightForWidth() ? menu->heightForWidth(width()) : menu->sizeHint().height();
}

int TForm::ClientWidth() const
{
    return width();
}

int TForm::ClientHeight() const
{
    return height() - MenuHeight();
}

// The menu lies inside the form's own height: a client area of 300 x 200 under a menu 22 high
// needs a form of 300 x 222.
void TForm::SetClientSize(int width, int height)
{
    resize(width, height + MenuHeight());
    if (Border != bsSizeable)
        setFixedSize(size());
}

int TForm::TitleBarMinimumWidth() const
{
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.text = windowTitle();
    option.icon = windowIcon();
    option.titleBarState = windowState();
    option.titleBarFlags = windowFlags();
    option.subControls = QStyle::SC_All;
    const QStyle* s = style();
    const int height = s->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    // What the icon and the buttons take of a wide title bar is what they take
    // of any.
    constexpr int wide = 10000;
    option.rect = QRect(0, 0, wide, height);
    const QRect label = s->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, this);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int caption = QFontMetrics(font).horizontalAdvance(windowTitle());
    return wide - label.width() + caption + 2 * height;
}

void TForm::SetInputEnabled(bool enabled)
{
    if (enabled)
        ReleaseInput(this);
    else
        HoldInput(this);
}

// Holders form a set: one that holds twice is entered once, so a single ReleaseInput undoes it.
// Different holders do not cancel each other, which lets overlapping reasons for blocking a form
// end in any order.
void TForm::HoldInput(const QObject* holder)
{
    if (std::find(InputHolders.begin(), InputHolders.end(), holder) == InputHolders.end())
        InputHolders.push_back(holder);
}

// Releasing a holder that is not entered changes nothing.
void TForm::ReleaseInput(const QObject* holder)
{
    InputHolders.erase(std::remove(InputHolders.begin(), InputHolders.end(), holder),
                       InputHolders.end());
}

void TForm::PlaceBeforeShowing()
{
    if (Border != bsSizeable)
        setFixedSize(size());
    if (State == wsMaximized) {
        // The form opens maximised. Its normal place, where un-maximising takes
        // it, lies inside the work area with room for its frame and title bar
        // (a sixteenth of the area on each side, or the frame it had when
        // shown before, if larger); where no window manager maximises
        // windows, that nearly fills the area.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            const QRect frame = frameGeometry(), inside = geometry();
            // On a work area of 1600 x 900 the margins are 100 and 56, which leaves a normal place
            // of 1400 x 788 unless the frame is thicker than that.
            const QMargins room(std::max(area.width() / 16, inside.left() - frame.left()),
                                std::max(area.height() / 16, inside.top() - frame.top()),
                                std::max(area.width() / 16, frame.right() - inside.right()),
                                std::max(area.height() / 16, frame.bottom() - inside.bottom()));
            setGeometry(area.marginsRemoved(room));
        }
    }
    if (!PositionDue)
        return;
    // The rule counts once per setPosition, so a form that is hidden and shown again stays where
    // the user moved it.
    PositionDue = false;
    // Stays invalid under the other rules, and the form is then not moved.
    QRect area;
    if (PositionRule == poScreenCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    } else if (PositionRule == poMainFormCenter) {
        TForm* main = Application ? Application->MainForm() : nullptr;
        // A main form that is hidden, or is this form itself, gives no place to centre on; the
        // screen serves instead.
        if (main && main != this && main->isVisible())
            area = main->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    if (area.isValid()) {
        QSize frame = frameGeometry().size();
        move(area.x() + (area.width() - frame.width()) / 2,
             area.y() + (area.height() - frame.height()) / 2);
    }
}

// showEvent arrives while the window is still being shown. With DeferShowHandler set it only notes
// that OnShow is due, and the signal goes out here after raise and activateWindow. A form that is
// already up is brought to the front without a new OnShow.
void TForm::Show()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    PlaceBeforeShowing();
    // The show handler runs once the form is up and in front, so that the
    // windows it opens stand in front of it.
    DeferShowHandler = true;
    if (State == wsMaximized)
        showMaximized();
    else if (State == wsMinimized)
        showMinimized();
    else
        show();
    raise();
    activateWindow();
    DeferShowHandler = false;
    if (ShowHandlerDue) {
        // Cleared before the handler runs, since the handler may itself hide and show the form.
        ShowHandlerDue = false;
        RunHandler([this] { emit OnShow(); });
    }
}

void TForm::Hide()
{
    hide();
}

void TForm::Close()
{
    close();
}

void TForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (e->spontaneous())
        return;
    // F1 in the form's menus; the menu bar and its menus answer the keyboard.
    for (QMenu* menu : findChildren<QMenu*>()) {
        menu->installEventFilter(this);
        if (menu->style() != MenuStyle())
            menu->setStyle(MenuStyle());
    }
    if (auto* bar = qobject_cast<QMenuBar*>(menuWidget()); bar && bar->style() != MenuStyle())
        bar->setStyle(MenuStyle());
    if (DeferShowHandler) {
        ShowHandlerDue = true;
        return;
    }
    RunHandler([this] { emit OnShow(); });
}

// No OnHide goes out once the application is terminating, so handlers do not run while the forms
// are being torn down.
void TForm::hideEvent(QHideEvent* e)
{
    QMainWindow::hideEvent(e);
    if (e->spontaneous() || (Application && Application->Terminated()))
        return;
    RunHandler([this] { emit OnHide(); });
}

void TForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    RunHandler([this] { emit OnResize(); });
}

// OnCloseQuery can veto first, then OnClose can still refuse with caNone; any other action lets
// the window close. Exceptions are caught here and not left to notify, because the event must also
// be ignored: a handler that failed leaves the form open.
void TForm::closeEvent(QCloseEvent* e)
{
    try {
        bool canClose = true;
        emit OnCloseQuery(canClose);
        if (!canClose) {
            e->ignore();
            return;
        }
        const bool isMain = Application && Application->MainForm() == this;
        TCloseAction action = isMain ? caFree : caHide;
        emit OnClose(action);
        if (action == caNone) {
            e->ignore();
            return;
        }
        e->accept();
        if (isMain)
            Application->Terminate();
    } catch (const std::exception& ex) {
        e->ignore();
        HandleEventException(ex);
    }
}

void TForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && Application) {
        // A form without a help context has no help.
        if (FormHelpContext != 0)
            RunHandler([this] { ShowFormHelp(FormHelpContext); });
        return;
    }
    // F10 opens the menu bar as a press of Alt alone does (and leaves it again).
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        if (QMenuBar* bar = KeyboardMenuBar()) {
            // The menu bar is told of a lone Alt, pressed and released.
            QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
            QCoreApplication::sendEvent(bar->parentWidget(), &press);
            QCoreApplication::sendEvent(bar->parentWidget(), &release);
            return;
        }
    }
    // Enter presses the focused button, as it does in the system's dialogs.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(e);
}

// The form's own help file goes before the application's.
void TForm::ShowFormHelp(int context)
{
    const QString file = FormHelpFile.isEmpty() && Application ? Application->HelpFile : FormHelpFile;
    ShowHelp({file, HELP_CONTEXT, static_cast<unsigned long>(context)});
}

// An open menu takes the keys itself, so F1 would not reach keyPressEvent; showEvent installs this
// filter on the form's menus. An item's own HelpContext goes before the form's: with 5 on the
// form, an item with 30 opens 30 and an item without one opens 5.
bool TForm::eventFilter(QObject* watched, QEvent* e)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu && e->type() == QEvent::KeyPress && Application
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        int context = FormHelpContext;
        if (QAction* item = menu->activeAction()) {
            const int own = item->property("HelpContext").toInt();
            if (own != 0)
                context = own;
        }
        // The menu closes first, as a menu does when its item is chosen.
        for (QWidget* w = menu; w; w = qobject_cast<QMenu*>(w->parentWidget()))
            static_cast<QMenu*>(w)->hide();
        // The event is used up even when there is no help to show, so the menu does not see the
        // key.
        if (context != 0)
            RunHandler([this, context] { ShowFormHelp(context); });
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm::mousePressEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!MouseButtonOf(e->button(), b))
        return;
    const QPoint p = e->position().toPoint();
    const TShiftState s = ShiftStateOf(e->modifiers(), e->buttons());
    RunHandler([&] { emit OnMouseDown(b, s, p.x(), p.y()); });
}

void TForm::mouseReleaseEvent(QMouseEvent* e)
{
    TMouseButton b;
    if (!MouseButtonOf(e->button(), b))
        return;
    const QPoint p = e->position().toPoint();
    const TShiftState s = ShiftStateOf(e->modifiers(), e->buttons());
    RunHandler([&] { emit OnMouseUp(b, s, p.x(), p.y()); });
}

// ---- application ------------------------------------------------------------

TApplication::TApplication()
{
    Application = this;
}

// The flag goes up first and silences OnHide. The forms go next, the last added first, and QtApp
// after them, because widgets must not outlive their QApplication.
TApplication::~TApplication()
{
    TerminateAsked = true;
    for (auto it = Forms.rbegin(); it != Forms.rend(); ++it)
        delete *it;
    Forms.clear();
    Main = nullptr;
    QtApp.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize(int& argc, char** argv)
{
    // A second call, or a QApplication made elsewhere, leaves everything as it is.
    if (QtApp || qApp)
        return;
    // QApplication keeps a reference to the count, so it gets a member that lives as long as it
    // does; argv must stay valid just as long.
    ArgumentCount = argc;
    QtApp = std::make_unique<QtApplication>(ArgumentCount, argv);
    // Hiding the last window does not end the program; Terminate does.
    QtApp->setQuitOnLastWindowClosed(false);
    // The form descriptions are laid out for a narrow sans-serif face; these
    // faces have about its widths, so captions fit their controls.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

// The destructor deletes the forms listed here. The first one added becomes the main form, so the
// order of the calls matters.
void TApplication::AddForm(TForm* form)
{
    Forms.push_back(form);
    if (!Main)
        Main = form;
}

namespace {

// Queued, so that exit runs from inside an event loop; called outside one it would have no effect.
void PostQuit()
{
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace

void TApplication::Run()
{
    if (Main)
        Main->Show();
    // A quit asked for before the loop ran may have been taken by the loop of
    // a box during start-up, and the loop forgets it when it starts: ask again
    // from inside the loop.
    if (TerminateAsked)
        PostQuit();
    QCoreApplication::exec();
}

// Returns at once: the caller runs on, and the loop ends when it next handles its events. The flag
// lets Run repeat a request made too early.
void TApplication::Terminate()
{
    TerminateAsked = true;
    PostQuit();
}

void TApplication::HelpCommand(unsigned command, unsigned long data)
{
    ShowHelp({HelpFile, command, data});
}

// An active form may name its own help file, so the request goes through it when there is one.
void TApplication::HelpContext(int context)
{
    if (auto* form = qobject_cast<TForm*>(QApplication::activeWindow()))
        form->ShowFormHelp(context);
    else
        ShowHelp({HelpFile, HELP_CONTEXT, static_cast<unsigned long>(context)});
}

// Handlers can run inside this call, including the one that made it, so the caller's state may
// have changed on return.
void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::ShowException(const std::exception& e)
{
    // Other exceptions carry only bytes, which are read in the local encoding.
    const Exception* ours = dynamic_cast<const Exception*>(&e);
    QString text = ours ? ours->Message : QString::fromLocal8Bit(e.what());
    ShowMessageBox({text, Title, MB_OK | MB_ICONERROR, true});
}

int TApplication::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    return ShowMessageBox({text, caption, flags, true});
}

// ---- single instance --------------------------------------------------------

namespace {

QString& CaptionScope()
{
    static QString scope;
    return scope;
}

// An address in Linux's abstract socket namespace: the first byte of sun_path stays zero and the
// name follows it. No file is created, and the name is free again when the socket is closed.
// Length must end with the name, since trailing zeros would count as part of it; a name of 56
// bytes gives 2 + 1 + 56 = 59. Longer names are cut at 107 bytes.
struct AbstractAddress {
    sockaddr_un Address{};
    socklen_t Length = 0;
    explicit AbstractAddress(const QByteArray& name)
    {
        Address.sun_family = AF_UNIX;
        const size_t n = std::min(size_t(name.size()), sizeof(Address.sun_path) - 1);
        std::memcpy(Address.sun_path + 1, name.constData(), n);
        Length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
    }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&Address); }
};

// Whether the process listening on the name runs as this user. A holder that
// cannot take a connection now (its queue is full) is taken for this user's;
// a name bound without listening is no copy of the program.
bool HeldByThisUser(const AbstractAddress& address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Without a socket the question cannot be asked, and the holder counts as this user's.
    if (fd < 0)
        return true;
    bool ours = true;
    if (::connect(fd, address.Get(), address.Length) == 0) {
        // The kernel supplies these credentials, not the other process. If they cannot be read,
        // the answer stays true.
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0)
            ours = peer.uid == ::geteuid();
    } else {
        // A full queue gives EAGAIN on a non-blocking socket; a name nobody listens on gives
        // ECONNREFUSED.
        ours = errno == EAGAIN;
    }
    ::close(fd);
    return ours;
}

} // namespace

// Changes the names made from now on, so it belongs before the first ClaimWindowCaption; names
// already held keep their old scope.
void SetCaptionScope(const QString& scope)
{
    CaptionScope() = scope;
}

// The user id keeps the names of different users apart, and the hash gives 40 characters however
// long the caption is. Without a scope, user 1000 gets 11 + 4 + 1 + 40 = 56 bytes.
QByteArray CaptionSocketName(const QString& caption)
{
    QByteArray name = "pzm-window-";
    if (!CaptionScope().isEmpty())
        name += CaptionScope().toUtf8() + '-';
    return name + QByteArray::number(::geteuid()) + '-'
         + QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Sha1).toHex();
}

// True means the program may go on: the name is now held, was held by this process before, or
// could not be checked. False comes only when the name is in use and HeldByThisUser says yes.
bool ClaimWindowCaption(const QString& caption)
{
    // The names this process holds; the sockets go with the process.
    static std::set<QByteArray> held;
    const QByteArray name = CaptionSocketName(caption);
    if (held.count(name))
        return true;
    const AbstractAddress address(name);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    // Binding is the test itself: the kernel gives the name to one socket, so of two copies
    // starting together just one gets it. The descriptor is left open on purpose, as closing it
    // would give the name up.
    if (::bind(fd, address.Get(), address.Length) == 0 && ::listen(fd, 16) == 0) {
        held.insert(name);
        // Later starts connect to ask who holds the name: their connections
        // are taken and dropped as they come, so that the queue never fills.
        if (qApp) {
            // The notifier needs a running event loop, so the claim is best made after Initialize.
            // Without it a filled queue still reads as held, through EAGAIN.
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
                // The listening socket is non-blocking, so a caller that has already gone yields
                // -1 here instead of a wait.
                const int connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection >= 0)
                    ::close(connection);
            });
        }
        return true;
    }
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return error != EADDRINUSE || !HeldByThisUser(address);
}
