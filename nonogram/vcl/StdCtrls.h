// Standard controls as the forms use them: the edit, the radio button and the
// radio group. Their events fire when the program changes them as well as when
// the user does.
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include <vector>

// A one-line edit; OnChange after every change of its text.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& s) { setText(s); }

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
    int PendingIndex = -1;
};
