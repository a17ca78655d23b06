// System message boxes: text, caption and a set of buttons, no owner window.
// They are application-modal: while one is up no window of the program takes
// input, so no event handler runs again underneath it.
//
// A test answers them through SetMessageBoxHandler: every box is then handed to
// the handler instead of being shown, and its answer is the handler's result.
#pragma once

#include <QString>

#include <functional>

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
