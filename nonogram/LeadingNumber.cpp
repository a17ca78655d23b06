/*
 * Both overloads feed one template parser through a lambda that returns each character as a
 * non-negative int, so UTF-16 text and bytes follow the same rules.
 */
#include "LeadingNumber.h"

#include <climits>
#include <cstdint>

namespace {

template <class CharAt>
int ReadLeadingNumber(qsizetype size, CharAt at)
{
    qsizetype i = 0;
    auto blank = [](int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    while (i < size && blank(at(i)))
        ++i;
    bool negative = false;
    if (i < size && (at(i) == '+' || at(i) == '-')) {
        negative = at(i) == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < size && at(i) >= '0' && at(i) <= '9'; ++i) {
        value = value * 10 + (at(i) - '0');
        // Clamping after each digit keeps the 64-bit value from overflowing on long input. The
        // limit is 2147483648 so that "-2147483648" stays exact; without the minus it drops to
        // 2147483647 below.
        if (value > std::int64_t(INT_MAX) + 1)
            value = std::int64_t(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return int(value);
}

} // namespace

int LeadingNumber(QStringView text)
{
    return ReadLeadingNumber(text.size(), [&](qsizetype i) { return int(text[i].unicode()); });
}

int LeadingNumber(const QByteArray& text)
{
    return ReadLeadingNumber(text.size(), [&](qsizetype i) { return int(uchar(text[i])); });
}
