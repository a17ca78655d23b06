#include "vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QMouseEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(); });
}

int TEdit::WidthToShow(const QString& text) const
{
    // Qt's size hint is the room of 17 'x' with the frame and margins.
    const QFontMetrics metrics(font());
    return sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'))
         + metrics.horizontalAdvance(text);
}

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            emit OnClick();
    });
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), Group(new QButtonGroup(this)) {}

void TRadioGroup::setItems(const QStringList& items)
{
    const int keep = ItemIndex() >= 0 ? ItemIndex() : PendingIndex;
    for (QRadioButton* b : Buttons)
        delete b;
    Buttons.clear();
    ItemTexts = items;
    for (const QString& text : items) {
        auto* b = new QRadioButton(text, this);
        Group->addButton(b);
        b->show();
        Buttons.push_back(b);
    }
    ArrangeButtons();
    setItemIndex(keep);
}

int TRadioGroup::ItemIndex() const
{
    for (size_t i = 0; i < Buttons.size(); ++i)
        if (Buttons[i]->isChecked())
            return int(i);
    return -1;
}

void TRadioGroup::setItemIndex(int index)
{
    if (Buttons.empty()) {
        // The description may give the index before the items.
        PendingIndex = index;
        return;
    }
    if (index >= 0 && index < int(Buttons.size())) {
        Buttons[size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button go on its own.
    Group->setExclusive(false);
    for (QRadioButton* b : Buttons)
        b->setChecked(false);
    Group->setExclusive(true);
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return index >= 0 && index < int(Buttons.size()) ? Buttons[size_t(index)] : nullptr;
}

void TRadioGroup::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    ArrangeButtons();
}

// Below the caption the buttons share the height evenly, each in a row of
// its own, indented by 8 pixels and reaching to the frame on the right.
void TRadioGroup::ArrangeButtons()
{
    if (Buttons.empty())
        return;
    const int textHeight = QFontMetrics(font()).height();
    const int count = int(Buttons.size());
    const int room = height() - textHeight - 5;
    const int rowHeight = std::max(room / count, 1);
    const int top = textHeight + 1 + (room % count) / 2;
    for (int i = 0; i < count; ++i)
        Buttons[size_t(i)]->setGeometry(8, top + i * rowHeight, width() - 2 - 8, rowHeight);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

void TLabel::SetCaption(const QString& caption)
{
    setText(caption);
    if (AutoSizeOn)
        resize(sizeHint());
}

void TLabel::setAutoSize(bool on)
{
    AutoSizeOn = on;
    if (on)
        resize(sizeHint());
}

// The description's text is set after its properties: size to it when the
// label is shown.
bool TLabel::event(QEvent* e)
{
    if (e->type() == QEvent::Show && AutoSizeOn)
        resize(sizeHint());
    return QLabel::event(e);
}

void TLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QAbstractButton::toggled, this, [this] { emit OnClick(); });
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TMemo::Clear()
{
    LineList.clear();
    clear();
}

void TMemo::AddLine(const QString& line)
{
    LineList.append(line);
    setPlainText(LineList.join(QLatin1Char('\n')));
}
