// Standard controls as the forms use them: the edit, the radio button, the
// radio group, the label, the check box and the memo. Their events fire when
// the program changes them as well as when the user does.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>

#include <vector>

// A one-line edit; OnChange after every change of its text.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    // A text set by the program shows from its beginning, also when it is
    // longer than the field.
    void SetText(const QString& s)
    {
        setText(s);
        setCursorPosition(0);
    }
    // The width at which the field shows the text whole: the text in the
    // field's font with the field's frame and margins around it.
    int WidthToShow(const QString& text) const;

signals:
    void OnChange();
};

// A radio button; OnClick whenever it becomes checked, by a click or by
// SetChecked. Buttons with the same parent exclude each other.
class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit TRadioButton(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool on) { setChecked(on); }

signals:
    void OnClick();
};

// A group box holding one radio button per item, one column, spread over the
// box's height. ItemIndex is the checked item, -1 for none.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return ItemTexts; }
    void setItems(const QStringList& items);
    int ItemIndex() const;
    void setItemIndex(int index);
    // The button of an item (for tests and for the user's clicks).
    QRadioButton* Button(int index) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ArrangeButtons();

    QStringList ItemTexts;
    std::vector<QRadioButton*> Buttons;
    // The items exclude only each other, not the radio buttons around the box.
    QButtonGroup* Group;
    int PendingIndex = -1;
};

// A label; an AutoSize label takes the size of its text from the form's
// description and whenever the program sets it. OnClick on a left click.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)

public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    // The top-left corner stays where it is.
    void SetCaption(const QString& caption);
    int Left() const { return x(); }
    void SetLeft(int left) { move(left, y()); }
    bool AutoSize() const { return AutoSizeOn; }
    void setAutoSize(bool on);

signals:
    void OnClick();

protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool AutoSizeOn = false;
};

// A check box; OnClick at every change of its mark, by a click or by SetChecked.
class TCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

signals:
    void OnClick();
};

// A memo: lines of text (read-only where the description says so).
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent = nullptr);

    void Clear();
    void AddLine(const QString& line);
    QStringList Lines() const { return LineList; }

private:
    QStringList LineList;
};
