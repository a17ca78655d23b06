// A small program for the tracker's tests: it allocates as the mode says and
// returns, so that its memory.log shows what is still live at exit.
//   clean  everything it allocates is released again
//   live   leaves a 10-byte block from line 493, a block from this file,
//          a plain int and a QObject (which is Qt's and not listed)
//   library leaves a text copied out of a string stream, a string stream
//          that has grown its buffer, an open file stream with its buffer,
//          and Qt objects made with a plain new
//   help   runs the application object, shows the help file given as the
//          next argument and ends, as the program does after its Help command
#include "AllocationTracker.h"
#include "vcl/Forms.h"
#include "vcl/Help.h"

#include <QCoreApplication>
#include <QObject>
#include <QTextBrowser>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// The Qt object left alive at exit. memory.log does not list it, so it is
// kept reachable here for the leak check of the sanitizer build.
QObject* KeptObject = nullptr;

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "clean") == 0) {
        void* a = TrackedAlloc(10, "probe.cpp", 493);
        char* b = TRACKED_NEW char[24];
        int* c = new int(5);
        delete c;
        delete[] b;
        TrackedFree(a);
        return 0;
    }
    if (std::strcmp(argv[1], "live") == 0) {
        QCoreApplication app(argc, argv);
        TrackedAlloc(10, "probe.cpp", 493);
        char* b = TRACKED_NEW char[24];
        std::printf("%d\n", __LINE__ - 1);
        int* c = new int(5);
        KeptObject = new QObject;
        KeptObject->setObjectName(QStringLiteral("left alive at exit"));
        (void)b;
        (void)c;
        return 0;
    }
    if (std::strcmp(argv[1], "library") == 0) {
        QCoreApplication app(argc, argv);
        std::ostringstream text;
        text << std::string(40, 't');
        auto* copy = new std::string(text.str());
        auto* stream = new std::stringstream;
        *stream << std::string(100, 's');
        auto* file = new std::ofstream("probe.txt");
        *file << "still in the buffer";
        KeptObject = new QObject;
        KeptObject->setObjectName(QStringLiteral("left alive at exit"));
        auto* timer = new QTimer(KeptObject);
        timer->setInterval(1000);
        return file->is_open() && copy->size() == 40 ? 0 : 3;
    }
    if (std::strcmp(argv[1], "help") == 0 && argc > 2) {
        TApplication application;
        Application->Initialize(argc, argv);
        ShowHelp({QString::fromLocal8Bit(argv[2]), HELP_CONTENTS, 0});
        return HelpWindow() && HelpWindow()->isVisible() ? 0 : 3;
    }
    return 2;
}
