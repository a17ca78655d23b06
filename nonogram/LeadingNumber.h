// Numbers typed into fields and read from text files: the decimal integer at
// the start of the text, as the C library's atoi reads it.
#pragma once

#include <QByteArray>
#include <QStringView>

// Leading blanks are skipped, then an optional sign and the decimal digits up
// to the first other character; no digits give 0. A number beyond the 32-bit
// range gives the nearest end of the range.
int LeadingNumber(QStringView text);
int LeadingNumber(const QByteArray& text);
