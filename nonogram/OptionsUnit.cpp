/*
 * Keeps three on/off settings in step between memory, the form's controls and a text file. Loading
 * sets the defaults, strips the file into a ".tmp" copy, then parses that copy line by line into
 * the settings and the controls. Saving goes the other way, from the settings alone, so
 * Button1Click copies the controls into them first. While the form exists, the main window's
 * Options pointer refers to it.
 */
#include "OptionsUnit.h"

#include "LeadingNumber.h"
#include "TextLines.h"
#include "vcl/Dialogs.h"

TOptionsForm* OptionsForm = nullptr;

namespace {

const QString ConfigFileName = QStringLiteral("pzm.cfg");
const QString ErrorCaption = QStringLiteral("Ошибка!");

// Longest lines read: the file itself and its compiled copy.
constexpr int SourceLineLimit = 253;
constexpr int CompiledLineLimit = 254;

} // namespace

// Form1 must exist before this form for the hand-over to happen. The previous Options pointer is
// kept for the destructor, and loading comes last because it writes to the controls that setupUi
// creates.
TOptionsForm::TOptionsForm(QWidget* parent) : TForm(parent)
{
    setupUi(this);
    Main = Form1;
    if (Main) {
        MainOptionsBefore = Main->Options;
        Main->Options = this;
    }
    LoadOptions(ConfigFileName);
}

TOptionsForm::~TOptionsForm()
{
    // Main is a QPointer, so it reads as null if the main window went first. The old pointer is
    // put back only if Options still refers to this form, so a later replacement is not
    // overwritten.
    if (Main && Main->Options == this)
        Main->Options = MainOptionsBefore;
}

void TOptionsForm::SetDefaultOptions()
{
    bAnyWinVariant = 1;
    bLetLinesLiveWhenNewGame = 0;
    RadioGroup1->setItemIndex(0);
    RadioGroup2->setItemIndex(0);
    // The box's click event sets bTipsWindow.
    CheckBox1->SetChecked(true);
    bTipsWindow = CheckBox1->Checked() ? 1 : 0;
}

int TOptionsForm::IndexOfChar(const QByteArray& text, char character)
{
    return int(text.indexOf(character));
}

bool TOptionsForm::SplitKeyValue(const QByteArray& line, QByteArray& key, QByteArray& value)
{
    const int eq = IndexOfChar(line, '=');
    if (eq < 0)
        return false;
    key = line.left(eq);
    const int after = int(line.size()) - eq - 1;
    // Drops the first and last character of the value, taken to be the quotes: for key="1", after
    // is 3 and one character is kept. Fewer than two characters give an empty value.
    value = after < 2 ? QByteArray() : line.mid(eq + 2, after - 2);
    return true;
}

bool TOptionsForm::CompileConfig(const QString& sourceName, const QString& targetName)
{
    TextLineReader source(sourceName);
    if (!source.IsOpen())
        return false;
    QByteArray compiled;
    QByteArray line;
    bool first = true;
    for (;;) {
        const LineRead read = source.ReadLine(line, SourceLineLimit);
        if (read == LineRead::End)
            break;
        QByteArray out;
        bool quoted = false;
        // Quotes are copied too, since SplitKeyValue strips them later. Only spaces are dropped,
        // not tabs, so `bTipsWindow = "1"   ; note` becomes `bTipsWindow="1"`.
        for (char ch : line) {
            if (ch == '"') {
                quoted = !quoted;
            } else if (ch == ' ' && !quoted) {
                continue;
            } else if (ch == ';' && !quoted) {
                break;
            }
            out.append(ch);
        }
        if (!out.isEmpty()) {
            if (!first)
                compiled.append("\r\n");
            compiled.append(out);
            first = false;
        }
        // The part of an overlong line that was read is still compiled, but nothing after it is.
        if (read == LineRead::LongLine)
            break;
    }
    return WriteWholeFile(targetName, compiled);
}

void TOptionsForm::LoadOptions(const QString& name)
{
    // Defaults come first, so a failed load or a missing key leaves a valid setting.
    SetDefaultOptions();
    const QString target = name + QStringLiteral(".tmp");
    if (!CompileConfig(name, target)) {
        MessageBox(QStringLiteral("Невозможно найти файл конфигурации!"), ErrorCaption);
        return;
    }
    TextLineReader compiled(target);
    if (!compiled.IsOpen()) {
        MessageBox(QStringLiteral("Невозможно открыть откомпилированный файл! "
                                  "Все установки будут по умолчанию"),
                   ErrorCaption);
        return;
    }
    QByteArray line, key, value;
    for (;;) {
        const LineRead read = compiled.ReadLine(line, CompiledLineLimit);
        // The end mark is tested before splitting, because it has no "=" and would be reported as
        // damage.
        if (read == LineRead::End || line == "[end]")
            break;
        if (!SplitKeyValue(line, key, value)) {
            MessageBox(QStringLiteral("Поврежден файл конфигурации, переустановите игру!"),
                       QStringLiteral("Критическая ошибка!"));
        } else {
            // Any non-zero number counts as on, so "5" gives 1; empty or non-numeric text gives 0.
            const unsigned char on = LeadingNumber(value) != 0 ? 1 : 0;
            if (key == "bAnyWinVariant") {
                bAnyWinVariant = on;
                // The two radio groups run in opposite directions: here index 0 means on, while in
                // RadioGroup2 index 1 does. Button1Click relies on the same mapping.
                RadioGroup1->setItemIndex(on ? 0 : 1);
            } else if (key == "bLetLinesLiveWhenNewGame") {
                bLetLinesLiveWhenNewGame = on;
                RadioGroup2->setItemIndex(on ? 1 : 0);
            } else if (key == "bTipsWindow") {
                bTipsWindow = on;
                CheckBox1->SetChecked(on);
            }
        }
        if (read == LineRead::LongLine)
            break;
    }
}

// The output must survive CompileConfig and LoadOptions: values stand in quotes, remarks start
// with a semicolon, and the end mark closes the file.
QByteArray TOptionsForm::ConfigText(const TOptionsSettings& s)
{
    auto digit = [](unsigned char v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString lines[] = {
        QStringLiteral("; Файл конфигурации игры \"Растрикон\""),
        QStringLiteral("; Не редактируйте его вручную! Изменяйте настройки из игры"),
        QString(),
        QStringLiteral("bAnyWinVariant = \"") + digit(s.bAnyWinVariant)
            + QStringLiteral("\"   ; Переменная означает, можно ли выиграть, решив кроссворд "
                             "любым подходящим способом."),
        QStringLiteral("bLetLinesLiveWhenNewGame = \"") + digit(s.bLetLinesLiveWhenNewGame)
            + QStringLiteral("\"   "),
        QStringLiteral("; Переменная означает, нужно ли оставлять поля вида \"15\" закрашеннымим, "
                       "если размер равен как раз \"15\" при старте данного кроссворда заново."),
        QStringLiteral("bTipsWindow = \"") + digit(s.bTipsWindow) + QStringLiteral("\"   "),
        QStringLiteral("; Нужно ли показывать окно \"Совета дня\" при запуске программы"),
        QStringLiteral("[end]"),
    };
    QByteArray text;
    for (const QString& line : lines)
        text += ToWindows1251(line) + "\r\n";
    return text;
}

void TOptionsForm::SaveOptions(const QString& name)
{
    if (!WriteWholeFile(name, ConfigText(*this)))
        MessageBox(QStringLiteral("Невозможно создать/открыть файл конфигурации для записи!"),
                   ErrorCaption);
}

// The controls are not reloaded: they show what they showed when the form
// was last hidden.
void TOptionsForm::FormShow()
{
    if (Form1)
        Form1->HoldInput(this);
}

// Pairs with FormShow: both pass this form, so the hold taken on showing is the one released.
void TOptionsForm::FormHide()
{
    if (Form1)
        Form1->ReleaseInput(this);
}

void TOptionsForm::Button1Click()
{
    bAnyWinVariant = RadioGroup1->ItemIndex() == 0 ? 1 : 0;
    bLetLinesLiveWhenNewGame = RadioGroup2->ItemIndex() != 0 ? 1 : 0;
    bTipsWindow = CheckBox1->Checked() ? 1 : 0;
    SaveOptions(ConfigFileName);
    Hide();
}

// The settings keep their values; the controls keep what the user set.
void TOptionsForm::Button2Click()
{
    Hide();
}

// Changes the setting at once, without waiting for Button1Click; the file changes only when
// SaveOptions runs.
void TOptionsForm::CheckBox1Click()
{
    bTipsWindow = CheckBox1->Checked() ? 1 : 0;
}
