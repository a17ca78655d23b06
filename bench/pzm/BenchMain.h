// The entry of the benchmark programs: headless, with the application object
// in place, and every message box answered at once (its text printed).
#pragma once

#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <benchmark/benchmark.h>

#include <cstdio>

inline int RunBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application;
    Application->Initialize(argc, argv);
    SetMessageBoxHandler([](const TMessageBoxRequest& r) {
        std::fprintf(stderr, "message box: %s\n", r.Text.toUtf8().constData());
        return IDOK;
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
