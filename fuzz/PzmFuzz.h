// What the pzm targets share: the application object with a main window and
// its progress window, every box answered at once (OK, or No), the random
// clock fixed, and the input written to a file for the loaders to read.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "FuzzTarget.h"
#include "Unit1.h"
#include "vcl/Forms.h"

// Once per process: the application and the main window (client area
// 200 x 150, small boards draw fast) with its progress window.
void PzmSetUp();
TForm1& MainWindow();

// Runs a loader as the event handler that calls it runs: an exception that
// escapes it is shown in a box. The loader's result, false after an exception.
template <class Loader>
bool AsHandler(Loader&& loader)
{
    bool result = false;
    RunHandler([&] { result = loader(); });
    return result;
}

// A file of this process's own, for one name.
QString PzmFile(const QString& name);
// Writes the input to PzmFile(name); its path.
QString WriteInput(const QString& name, const uint8_t* data, size_t size);
inline QByteArray InputBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The open puzzle played a little: a full repaint, a few left and right
// clicks and one drag over cells the seed chooses, and the win check of the
// mouse release.
void ClickAround(uint32_t seed);
// The game file of the open puzzle loads back and saves the same bytes.
void GameFileRoundTrip();

// A small puzzle built from a picture of rows of '#' and '.', laid out and
// drawn.
void OpenPuzzle(const char* const* rows, int height);
