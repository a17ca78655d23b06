// The form layer: forms and their events, the input gate of disabled forms,
// message boxes, the image control and the application object.
#include "TestSupport.h"

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// A form that writes each of its events into a list of strings as they arrive, so a test can
// compare the whole sequence, including order and repeats, with one expected vector. The close
// query is answered from allowClose.
class EventForm : public TForm {
public:
    EventForm()
    {
        // The central widget has to exist before the button, which takes it as its parent.
        setCentralWidget(new QWidget(this));
        button = new QPushButton(QStringLiteral("Ок"), centralWidget());
        connect(this, &TForm::OnShow, [this] { events.push_back("show"); });
        connect(this, &TForm::OnHide, [this] { events.push_back("hide"); });
        // The query is logged before it is answered, so a refused close still leaves "query" in
        // the list. allowClose is read at each query, so a test may change it between two calls of
        // Close.
        connect(this, &TForm::OnCloseQuery, [this](bool& canClose) {
            events.push_back("query");
            canClose = allowClose;
        });
        connect(button, &QPushButton::clicked, [this] { events.push_back("click"); });
    }
    std::vector<std::string> events;
    bool allowClose = true;
    QPushButton* button;
};

// Sends a left press and release to the middle of the widget. sendEvent delivers at once, so the
// handlers have run when this returns. The events take Qt's normal delivery path, where input can
// be held back; QPushButton::click() would bypass that path.
void Click(QWidget* w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The held buttons are given as they stand after the event: left for the press, none for the
    // release.
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

TEST(Forms, ShowHideAndCloseEvents)
{
    EventForm form;
    form.Show();
    form.Show();  // already shown: no second event
    EXPECT_TRUE(form.Visible());
    form.Hide();
    form.Hide();
    EXPECT_EQ(form.events, (std::vector<std::string>{"show", "hide"}));

    form.events.clear();
    form.Show();
    // The first Close only asks and is refused; the second asks again and hides. That gives
    // "query" twice but "hide" once.
    form.allowClose = false;
    form.Close();
    EXPECT_TRUE(form.Visible()) << "the close query refused";
    form.allowClose = true;
    form.Close();
    EXPECT_FALSE(form.Visible()) << "a form other than the main form is hidden";
    EXPECT_EQ(form.events, (std::vector<std::string>{"show", "query", "query", "hide"}));
    // Hiding a form that is not the main form must leave the application running.
    EXPECT_FALSE(Application->Terminated());
}

TEST(Forms, DisabledFormTakesNoInputAndOtherFormsStillDo)
{
    EventForm first, second;
    first.Show();
    second.Show();
    first.SetInputEnabled(false);
    Click(first.button);
    Click(second.button);
    // The exact size matters: the click must leave no trace beyond the "show" from opening the
    // form.
    EXPECT_TRUE(first.events.size() == 1 && first.events[0] == "show");
    EXPECT_EQ(second.events.back(), "click");
    // The input block is separate from Qt's enabled flag, so the button keeps its normal look
    // while its clicks are dropped.
    EXPECT_TRUE(first.button->isEnabled()) << "widgets are not greyed";
    first.SetInputEnabled(true);
    Click(first.button);
    EXPECT_EQ(first.events.back(), "click");
}

TEST(Forms, EnterPressesTheFocusedButton)
{
    EventForm form;
    form.Show();
    form.button->setFocus();
    // Return on the main keyboard and Enter on the keypad are different keys in Qt, and the keypad
    // one carries its own modifier. Only the key press is sent, so the click has to come from the
    // press without waiting for a release.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Drops the "show" from opening the form, and in the second round the click of the first.
        form.events.clear();
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::sendEvent(form.button, &press);
        EXPECT_EQ(form.events, (std::vector<std::string>{"click"})) << key;
    }
}

TEST(Forms, ClientAreaIsTheInsideBelowTheMenu)
{
    EventForm form;
    form.setMenuBar(new QMenuBar(&form));
    form.menuBar()->addMenu(QStringLiteral("Файл"));
    // The menu is in place before the size is set, so 300 by 200 has to come out as the room left
    // below the bar, not as the size of the whole window.
    form.SetClientSize(300, 200);
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    form.Show();
    // Lets the pending layout work run, so that the central widget has its final size before it is
    // measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.centralWidget()->size(), QSize(300, 200));
    EXPECT_EQ(form.ClientHeight(), 200);
}

TEST(Forms, PropertiesFromTheFormDescription)
{
    // The form is never shown here, so these values must already hold after construction.
    TForm2 progress;
    EXPECT_EQ(progress.Caption(), QStringLiteral("Подождите..."));
    EXPECT_EQ(progress.BorderStyle(), TForm::bsDialog);
    EXPECT_EQ(progress.FormStyle(), TForm::fsStayOnTop);
    EXPECT_EQ(progress.Position(), TForm::poMainFormCenter);
    EXPECT_TRUE(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(progress.ClientWidth(), 328);
    EXPECT_EQ(progress.ClientHeight(), 89);
    EXPECT_EQ(progress.ProgressBar1->maximum(), 100);
    // Position and size, not two corners: the bar ends at x 305 and y 73, inside the 328 by 89
    // client area.
    EXPECT_EQ(progress.ProgressBar1->geometry(), QRect(24, 48, 281, 25));
    TForm1 main;
    EXPECT_EQ(main.WindowState(), TForm::wsMaximized);
    EXPECT_EQ(main.MainPicture->objectName(), QStringLiteral("MainPicture"));
    // The main form is not shown, so isVisible() would be false for any child. isVisibleTo asks
    // whether the picture would appear if the form were shown.
    EXPECT_FALSE(main.BackupPicture->isVisibleTo(&main));
}

// A form that opens maximised fills the work area; un-maximised it lies in
// the work area with its frame (its title bar on the screen), and it can be
// maximised again.
TEST(Forms, MaximisedFormRestoresInsideTheWorkArea)
{
    EventForm form;
    form.setWindowState(TForm::wsMaximized);
    form.Show();
    QCoreApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_TRUE(area.contains(form.frameGeometry())) << "maximised";
    // Three quarters leaves slack for the frame: in a work area 800 wide the form must be at least
    // 600 wide.
    EXPECT_GE(form.width(), area.width() * 3 / 4);

    form.setWindowState(TForm::wsNormal);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isMaximized());
    // frameGeometry includes the title bar and borders, while geometry, used below, covers only
    // the inside. Comparing the inner top edge with the top of the work area therefore shows that
    // there is space above it.
    const QRect normal = form.frameGeometry();
    EXPECT_TRUE(area.contains(normal)) << "normal frame " << normal.x() << "," << normal.y() << " "
                                       << normal.width() << "x" << normal.height();
    EXPECT_LT(normal.width(), area.width()) << "a window of its own size";
    EXPECT_GT(form.geometry().top(), area.top()) << "room for the title bar";

    form.setWindowState(TForm::wsMaximized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_TRUE(area.contains(form.frameGeometry()));
    EXPECT_GE(form.width(), area.width() * 3 / 4);
}

TEST(Forms, ProgressBarStopsAtItsMaximum)
{
    TProgressBar bar;
    bar.setRange(0, 100);
    // From 99 the first step reaches the maximum, and the second must neither pass 100 nor start
    // again from the beginning.
    bar.SetPosition(99);
    bar.StepIt();
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 100);
}

TEST(MessageBoxes, GoThroughTheHandler)
{
    // One answer is supplied for two boxes: the first returns IDNO, and the second, which passes
    // no flags, returns IDOK.
    MessageBoxLog log({IDNO});
    EXPECT_EQ(MessageBox(QStringLiteral("Вы хотите сохранить текущую игру?"),
                         QStringLiteral("Внимание!"), MB_YESNOCANCEL),
              IDNO);
    EXPECT_EQ(Application->MessageBox(QStringLiteral("Кроссворд сохранен успешно"),
                                      QStringLiteral("Ок")),
              IDOK);
    // Stops the test here if the count is wrong, since the lines below index both entries.
    ASSERT_EQ(log.Boxes.size(), 2u);
    EXPECT_EQ(log.Boxes[0].Flags, MB_YESNOCANCEL);
    // ApplicationBox tells a box opened through the Application object from one opened by the free
    // function.
    EXPECT_FALSE(log.Boxes[0].ApplicationBox);
    EXPECT_EQ(log.Boxes[1].Caption, QStringLiteral("Ок"));
    EXPECT_TRUE(log.Boxes[1].ApplicationBox);
}

// The real box: Russian buttons, application-modal, and the answers they give.
TEST(MessageBoxes, RealBoxHasRussianButtonsAndAnswers)
{
    // Without a handler the call opens a real box. The previous handler is kept and put back at
    // the end, so that later tests are not affected.
    TMessageBoxHandler previous = SetMessageBoxHandler(nullptr);
    struct Case {
        unsigned flags;
        QStringList labels;
        QString press;  // a button label, or "Escape"
        int answer;
    } cases[] = {
        {MB_OK, {QStringLiteral("ОК")}, QStringLiteral("ОК"), IDOK},
        {MB_OK, {QStringLiteral("ОК")}, QStringLiteral("Escape"), IDOK},
        {MB_YESNOCANCEL, {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")},
         QStringLiteral("Нет"), IDNO},
        {MB_YESNOCANCEL, {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")},
         QStringLiteral("Escape"), IDCANCEL},
        {MB_YESNOCANCEL, {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")},
         QStringLiteral("Да"), IDYES},
    };
    for (const Case& k : cases) {
        QStringList seen;
        bool modal = false;
        // MessageBox blocks until it is answered, so the answer is queued beforehand and runs
        // inside the box's own event loop. The locals captured by reference outlive it, because
        // the call returns only after the box closes.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            modal = box->windowModality() == Qt::ApplicationModal;
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            if (k.press == QStringLiteral("Escape")) {
                // Escape must give IDOK when OK is the only button, and IDCANCEL when there is a
                // cancel button.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &esc);
            } else {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == k.press)
                        b->click();
            }
        });
        EXPECT_EQ(MessageBox(QStringLiteral("Текст"), QStringLiteral("Заголовок"), k.flags), k.answer)
            << k.press.toStdString();
        // Button order differs between platform styles, so both lists are sorted and only the set
        // of labels is compared.
        seen.sort();
        QStringList labels = k.labels;
        labels.sort();
        EXPECT_EQ(seen, labels);
        EXPECT_TRUE(modal);
    }
    SetMessageBoxHandler(previous);
}

TEST(Images, DeliverPressesMovesAndReleasesInPicturePixels)
{
    TImage image;
    image.resize(50, 40);
    std::vector<std::string> got;
    QObject::connect(&image, &TImage::OnMouseDown, [&](TMouseButton b, TShiftState s, int x, int y) {
        got.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y)
                      + ((s & ssDouble) ? " double" : ""));
    });
    QObject::connect(&image, &TImage::OnMouseMove, [&](TShiftState s, int x, int y) {
        got.push_back("move " + std::to_string(x) + "," + std::to_string(y)
                      + ((s & ssRight) ? " right" : ""));
    });
    QObject::connect(&image, &TImage::OnMouseUp, [&](TMouseButton b, TShiftState, int x, int y) {
        got.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    // Sends one mouse event in the image's own coordinates; held is the button state after the
    // event.
    auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), QPointF(image.mapToGlobal(p)), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&image, &e);
    };
    send(QEvent::MouseMove, {3, 4}, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, {10, 12}, Qt::RightButton, Qt::RightButton);
    // This point lies outside the 50 by 40 image, as in a drag that leaves it. The coordinates
    // must arrive unclamped, negative ones included.
    send(QEvent::MouseMove, {60, -5}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {60, -5}, Qt::RightButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, {7, 8}, Qt::LeftButton, Qt::LeftButton);
    // Buttons are logged as numbers, 0 for left and 1 for right. A double click arrives as an
    // ordinary "down" with ssDouble set in the shift state.
    EXPECT_EQ(got, (std::vector<std::string>{"move 3,4", "down 1 10,12", "move 60,-5 right",
                                             "up 1 60,-5", "down 0 7,8 double"}));
}

TEST(Images, CanvasOfAnEmptyImageGetsAWhitePictureOfItsSize)
{
    TImage image;
    image.resize(40, 30);
    EXPECT_TRUE(image.Picture().Empty());
    // Asking for the canvas is what creates the picture; resizing alone left it empty.
    image.Canvas().SetPixel(0, 0, clWhite);
    EXPECT_EQ(image.Picture().Width(), 40);
    EXPECT_EQ(image.Picture().Height(), 30);
    // The last pixel of a 40 by 30 picture. Only (0, 0) was drawn, so white here comes from the
    // initial fill.
    EXPECT_EQ(image.Picture().Canvas().Pixel(39, 29), clWhite);

    TImage sized;
    sized.setAutoSize(true);
    sized.SetPicture(QImage(7, 5, QImage::Format_RGB32));
    EXPECT_EQ(sized.size(), QSize(7, 5));
}

TEST(Images, ReleaseInsideItsOwnHandlerWaitsForTheHandler)
{
    QWidget parent;
    // QPointer turns null when the object is destroyed, which lets the test see the moment of
    // deletion without touching freed memory.
    QPointer<TImage> image = new TImage(&parent);
    image->resize(10, 10);
    bool aliveInHandler = false;
    QObject::connect(image, &TImage::OnMouseDown, [&](TMouseButton, TShiftState, int, int) {
        image->Release();
        aliveInHandler = !image.isNull();
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(image, &press);
    EXPECT_TRUE(aliveInHandler);
    // Even after the handler has returned, the image is only hidden; the deletion itself is still
    // a posted event.
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image->isHidden());
    // No event loop runs here, so the deferred deletion has to be delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(image.isNull());

    QPointer<TImage> idle = new TImage(&parent);
    idle->Release();
    EXPECT_TRUE(idle.isNull()) << "freed at once outside its handlers";
}

TEST(Images, ExceptionFromAHandlerIsShownByTheApplication)
{
    TImage image;
    QObject::connect(&image, &TImage::OnMouseDown, [](TMouseButton, TShiftState, int, int) {
        throw Exception(QStringLiteral("Не удалось загрузить картинку"));
    });
    // Catches the box, so the test does not block on a real one. The exception must be handled
    // before sendEvent returns, since the next lines already expect its text in the log.
    MessageBoxLog log;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&image, &press);
    ASSERT_EQ(log.Boxes.size(), 1u);
    EXPECT_EQ(log.Boxes[0].Text, QStringLiteral("Не удалось загрузить картинку"));
    EXPECT_EQ(log.Boxes[0].Caption, QStringLiteral("Растрикон"));
}

TEST(ApplicationObject, ExeNameIsTheProgramsPath)
{
    EXPECT_EQ(Application->ExeName(), QCoreApplication::applicationFilePath());
}

// The exit code carries the result out of the child process: 7 when the loop ended with the
// application terminated and the form hidden, 4 when it ended in another state, and 3 when it was
// still running after five seconds.
TEST(ApplicationObject, ClosingTheMainFormEndsTheLoop)
{
    // In a program of its own: the main form of this test run stays its own.
    EXPECT_EXIT(
        {
            EventForm* main;
            Application->CreateForm(main);
            main->Show();
            QTimer::singleShot(0, [main] { main->Close(); });
            QTimer::singleShot(5000, [] { std::_Exit(3); });
            QCoreApplication::exec();
            std::_Exit(Application->Terminated() && !main->Visible() ? 7 : 4);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(ApplicationObject, TerminateBeforeTheLoopEndsItAtOnce)
{
    // Uses the same exit codes. The form must have logged exactly one "show" and nothing else, so
    // Run still shows it although Terminate came first.
    EXPECT_EXIT(
        {
            EventForm* main;
            Application->CreateForm(main);
            Application->Terminate();
            QTimer::singleShot(5000, [] { std::_Exit(3); });
            Application->Run();  // shows the main form, then ends
            std::_Exit(main->events.size() == 1 && main->events[0] == "show" ? 7 : 4);
        },
        ::testing::ExitedWithCode(7), "");
}
