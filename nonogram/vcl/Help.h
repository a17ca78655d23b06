// The help window: our stand-in for the system's help program. It shows a help
// file written as HTML, read-only, with its links inside the file working. It
// is a window of its own, not one of the program's forms: the program's input
// state does not reach it.
//
// A test can take the requests through SetHelpHandler instead.
#pragma once

#include <QString>

#include <functional>

class QTextBrowser;

constexpr unsigned HELP_CONTEXT = 0x0001;   // data: the context number
constexpr unsigned HELP_CONTENTS = 0x0003;  // the contents page

struct THelpRequest {
    QString File;        // as the program names it (".\pzm.hlp" or a full path)
    unsigned Command = HELP_CONTENTS;
    unsigned long Data = 0;
};

using THelpHandler = std::function<void(const THelpRequest&)>;
THelpHandler SetHelpHandler(THelpHandler handler);

// Shows the file in the help window: from its top for the contents, at the
// anchor "context-N" for context N (the top when it has none). A file that
// cannot be read is reported in a box and no window opens.
void ShowHelp(const THelpRequest& request);

// The help window, null before it is first needed.
QTextBrowser* HelpWindow();
