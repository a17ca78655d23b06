// A small program for the tracker's tests: it allocates as the mode says and
// returns, so that its memory.log shows what is still live at exit.
//   clean  everything it allocates is released again
//   live   leaves a 10-byte block from line 493, a block from this file,
//          a plain int and a QObject (whose Qt-made parts are not listed)
//   help   runs the application object, shows the help file given as the
//          next argument and ends, as the program does after its Help command
#include "AllocationTracker.h"
#include "vcl/Forms.h"
#include "vcl/Help.h"

#include <QCoreApplication>
#include <QObject>
#include <QTextBrowser>

#include <cstdio>
#include <cstring>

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
        QObject* object = new QObject;
        object->setObjectName(QStringLiteral("left alive at exit"));
        (void)b;
        (void)c;
        return 0;
    }
    if (std::strcmp(argv[1], "help") == 0 && argc > 2) {
        TApplication application;
        Application->Initialize(argc, argv);
        ShowHelp({QString::fromLocal8Bit(argv[2]), HELP_CONTENTS, 0});
        return HelpWindow() && HelpWindow()->isVisible() ? 0 : 3;
    }
    return 2;
}
