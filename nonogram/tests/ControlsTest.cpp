// The standard controls (edit, radio button, radio group, label, check box,
// memo) and the reading of a leading number.
#include "LeadingNumber.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

TEST(Controls, EditAndRadioButtonEventsFireForTheProgramsOwnChanges)
{
    QWidget parent;
    // Declared after its parent, so it is destroyed first and leaves the parent's list of
    // children; a parent that went first would try to delete it.
    TEdit edit(&parent);
    int changes = 0;
    QObject::connect(&edit, &TEdit::OnChange, [&] { ++changes; });
    edit.SetText(QStringLiteral("25"));
    edit.SetText(QStringLiteral("25"));  // same text: no change
    // Clearing the text is a change from "25", which makes the second of the two counted.
    edit.SetText(QString());
    EXPECT_EQ(changes, 2);

    auto* a = new TRadioButton(&parent);
    auto* b = new TRadioButton(&parent);
    std::vector<char> clicks;
    QObject::connect(a, &TRadioButton::OnClick, [&] { clicks.push_back('a'); });
    QObject::connect(b, &TRadioButton::OnClick, [&] { clicks.push_back('b'); });
    a->SetChecked(true);
    b->click();
    a->SetChecked(true);
    a->SetChecked(true);  // checked already: no event
    // Three letters for four calls. A button that loses its mark to its sibling adds no letter:
    // b's click unchecks a without a second 'a'.
    EXPECT_EQ(clicks, (std::vector<char>{'a', 'b', 'a'}));
    EXPECT_FALSE(b->Checked()) << "siblings exclude each other";
}

TEST(Controls, RadioGroupKeepsOneCheckedItem)
{
    TRadioGroup group;
    group.resize(161, 97);
    // The group has no item 1 yet, so the index must be kept until setItems makes the buttons.
    group.setItemIndex(1);  // given before the items, as a description may
    group.setItems({QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")});
    EXPECT_EQ(group.ItemIndex(), 1);
    group.Button(2)->click();
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_FALSE(group.Button(1)->isChecked());
    // -1 means no choice, and the group must still accept a new one afterwards.
    group.setItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.setItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    // The buttons stand one below the other inside the box.
    for (int i = 0; i < 3; ++i) {
        const QRect r = group.Button(i)->geometry();
        EXPECT_TRUE(group.rect().contains(r)) << i;
        if (i > 0) {
            // QRect::bottom() is the last row inside the rectangle, top + height - 1.
            EXPECT_GE(r.top(), group.Button(i - 1)->geometry().bottom()) << i;
        }
    }
}

TEST(LeadingNumbers, ReadLikeAtoi)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"25", 25}, {"  7x", 7}, {"\t-12", -12}, {"+5", 5}, {"", 0}, {"abc", 0}, {"-", 0},
        {"12 34", 12}, {"0129", 129}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
        {"- 5", 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(LeadingNumber(QString::fromUtf8(k.text)), k.value) << '"' << k.text << '"';
        // The QString and QByteArray overloads share the table, so they must agree on each text.
        EXPECT_EQ(LeadingNumber(QByteArray(k.text)), k.value) << '"' << k.text << '"';
    }
}

TEST(Controls, CheckBoxClickFiresOnEveryChangeOfTheMark)
{
    TCheckBox box;
    int clicks = 0;
    QObject::connect(&box, &TCheckBox::OnClick, [&] { ++clicks; });
    box.SetChecked(true);
    box.SetChecked(true);  // no change, no event
    // click() toggles the mark, so it goes off and gives the second event after the one from the
    // first SetChecked.
    box.click();
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 2);
}

TEST(Controls, LabelSizesItselfAndTakesClicks)
{
    TLabel label;
    label.move(10, 20);
    label.setAutoSize(true);
    label.SetCaption(QStringLiteral("Версия: v1.20 "));
    const int wide = label.width();
    label.SetCaption(QStringLiteral("v"));
    // Widths in pixels depend on the font in use, so the two captions are compared with each other
    // rather than with fixed numbers.
    EXPECT_LT(label.width(), wide);
    EXPECT_EQ(label.pos(), QPoint(10, 20));
    int clicks = 0;
    QObject::connect(&label, &TLabel::OnClick, [&] { ++clicks; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The last button argument is the state after the event, so the release names the left button
    // as its cause but holds none down.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the label need not be shown.
    QCoreApplication::sendEvent(&label, &press);
    QCoreApplication::sendEvent(&label, &release);
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, MemoTakesLines)
{
    TMemo memo;
    EXPECT_TRUE(memo.Lines().isEmpty());
    memo.AddLine(QStringLiteral("первая"));
    memo.AddLine(QStringLiteral("вторая"));
    EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("первая"), QStringLiteral("вторая")}));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("первая\nвторая"));
    memo.Clear();
    // An empty string still counts as a line, unlike the fresh memo above, which has none. Clear
    // must also have dropped the two earlier lines.
    memo.AddLine(QString());
    EXPECT_EQ(memo.Lines(), QStringList{QString()}) << "one empty line";
}

TEST(Controls, RadioGroupAndTheRadioButtonsBesideItAreSeparateChoices)
{
    QWidget parent;
    auto* group = new TRadioGroup(&parent);  // made first, as in a description
    group->setItems({QStringLiteral("а"), QStringLiteral("б")});
    group->setItemIndex(0);
    auto* first = new TRadioButton(&parent);
    auto* second = new TRadioButton(&parent);
    first->SetChecked(true);
    // The click moves the mark from first to second, while the group under the same parent keeps
    // item 0. The group's own click below checks the other direction.
    second->click();
    EXPECT_FALSE(first->Checked());
    EXPECT_EQ(group->ItemIndex(), 0);
    group->Button(1)->click();
    EXPECT_TRUE(second->Checked());
    EXPECT_EQ(group->ItemIndex(), 1);
}
