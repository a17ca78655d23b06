/*
 * Parses the rules text into LevelBlock and LevelMap. ParseRulesText checks the header, then takes
 * one line at a time: FindRulesKey names the key, a reader fetches the value, and the result goes
 * to the level chosen by the last levelnum line. Ranges include their end pointer, and null from a
 * helper means not found or malformed, which the parser turns into an error code. Values are read
 * in place by briefly writing a zero over their ";", so the text must be writable; ParseRulesCopy
 * provides such a copy for constant input.
 */
#include "engine/RulesText.h"

#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

int32_t LevelBlock[LevelCount][LevelSlots];
char LevelMap[LevelCount][LevelMapSize];

void ResetRulesTextState()
{
    std::memset(LevelBlock, 0, sizeof LevelBlock);
    std::memset(LevelMap, 0, sizeof LevelMap);
}

// The key text is the variable name itself, so renaming a game variable also changes the rules
// format.
#define TESSARAN_KEY_ENTRY(name, id, slot, type) {#name, id},
const RulesKey RulesKeys[76] = {
    TESSARAN_RULES_KEYS(TESSARAN_KEY_ENTRY)
    {"levelmap", KeyLevelMap},
    {"levelnum", KeyLevelNum},
    {"mapfromlevel", KeyMapFromLevel},
    {"parsfromlevel", KeyParsFromLevel},
    {"deletelevel", KeyDeleteLevel},
    {"quorvane}", KeyEndRules},
    {"", KeyTableEnd},
};
#undef TESSARAN_KEY_ENTRY

namespace {

// RulesKeys is in search order, so this second table is indexed by id. It is built at compile time
// and is ready before any start-up code runs.
constexpr std::array<RulesKeySlot, ParameterKeyCount> MakeKeySlots()
{
    std::array<RulesKeySlot, ParameterKeyCount> slots{};
#define TESSARAN_KEY_SLOT(name, id, slot, type) slots[id] = {slot, std::is_same_v<type, float>};
    TESSARAN_RULES_KEYS(TESSARAN_KEY_SLOT)
#undef TESSARAN_KEY_SLOT
    return slots;
}

}  // namespace

constinit const std::array<RulesKeySlot, ParameterKeyCount> RulesKeySlots = MakeKeySlots();

// Returns the last character of the match, not the first, so callers add 1 to get past it. An
// empty string counts as not found.
const char* FindText(const char* start, const char* end, const char* string)
{
    if (!start || !end || !string || start > end)
        return nullptr;
    size_t n = std::strlen(string);
    if (n == 0)
        return nullptr;
    size_t room = size_t(end - start) + 1;
    if (n > room)
        return nullptr;
    for (const char* p = start; p + n - 1 <= end; ++p)
        if (*p == string[0] && std::memcmp(p, string, n) == 0)
            return p + n - 1;
    return nullptr;
}

const char* FindChar(const char* start, const char* end, char ch)
{
    if (!start || !end || start > end)
        return nullptr;
    const void* p = std::memchr(start, static_cast<unsigned char>(ch), size_t(end - start) + 1);
    return static_cast<const char*>(p);
}

// A line break at the very end of the text gives null, because no character is left to start a
// line.
const char* NextLine(const char* p, const char* end)
{
    const char* lf = FindText(p, end, "\r\n");
    if (!lf || lf + 1 > end)
        return nullptr;
    return lf + 1;
}

namespace {

// The end of the line at p: the position of its "\r\n", or end + 1.
const char* LineEnd(const char* p, const char* end)
{
    const char* lf = FindText(p, end, "\r\n");
    // FindText points at the "\n", so one back is the "\r".
    return lf ? lf - 1 : end + 1;
}

// The ";" that ends a value starting at p: the first ";" of the rest of the
// text, provided it lies before the line's end.
const char* ValueEnd(const char* p, const char* end)
{
    const char* semi = FindChar(p, end, ';');
    if (!semi)
        return nullptr;
    const char* lineEnd = LineEnd(p, end);
    // A ";" found on a later line belongs to another value, so the current one counts as
    // unterminated.
    return semi < lineEnd ? semi : nullptr;
}

// Numbers are read as "%i" and "%f" read them in the C locale.
locale_t CLocale()
{
    // Created on the first call and kept for the whole run. A fixed locale keeps "." as the
    // decimal point whatever the user's settings are.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

int32_t SaturateInt(long long v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int32_t(v);
}

// Reads the number at p with read(p, &stop) while the text is cut at semi,
// the ";" after it; false when no number starts at p.
template <class T, class Read>
bool ReadCutAt(const char* p, const char* semi, T& v, Read read)
{
    // The zero stops the number reader at the value's end; the ";" is put back before returning,
    // so later searches still find it.
    char* s = const_cast<char*>(semi);
    *s = 0;
    char* stop = nullptr;
    v = read(p, &stop);
    *s = ';';
    // Only the start is checked: "12ab;" reads as 12, while an empty value fails.
    return stop != p;
}

// Base 0 takes the prefix into account: "0x10" is 16 and "010" is 8.
long long ReadInt(const char* p, char** stop) { return strtoll_l(p, stop, 0, CLocale()); }

float ReadReal(const char* p, char** stop) { return strtof_l(p, stop, CLocale()); }

}  // namespace

const char* ReadIntValue(char* p, const char* end, int32_t& value)
{
    const char* semi = ValueEnd(p, end);
    long long v = 0;
    // On failure the caller's value is left as it was.
    if (!semi || !ReadCutAt(p, semi, v, ReadInt))
        return nullptr;
    // Out-of-range numbers are held at the int32 limits.
    value = SaturateInt(v);
    return semi;
}

const char* ReadRealValue(char* p, const char* end, float& value)
{
    const char* semi = ValueEnd(p, end);
    float v = 0.0f;
    if (!semi || !ReadCutAt(p, semi, v, ReadReal))
        return nullptr;
    value = v;
    return semi;
}

char* CopyEscaped(char* destination, char* destinationLast, const char* source, const char* sourceLast)
{
    // out stays on the last byte written, so it starts one before the destination and an empty
    // copy returns exactly that.
    char* out = destination - 1;
    const char* p = source;
    while (p <= sourceLast && out < destinationLast) {
        if (*p == '\\' && p < sourceLast && (p[1] == 'r' || p[1] == 'n')) {
            *++out = p[1] == 'r' ? '\r' : '\n';
            p += 2;
        } else if (*p == '\\' && p < sourceLast) {
            *++out = *p++;
            // Any other backslash is copied together with the character after it, so in \\n the
            // second backslash does not start an escape. The room is checked again because the
            // first byte may have filled the destination.
            if (out < destinationLast)
                *++out = *p;
            ++p;
        } else {
            *++out = *p++;
        }
    }
    return out;
}

const char* ReadQuotedText(const char* p, const char* end, char* destination, int32_t size)
{
    if (!destination || size <= 0)
        return nullptr;
    // With a size of 864 the last text byte is index 862, which leaves index 863 for the zero.
    char* last = destination + size - 2;  // room for the terminator
    char* out = destination;              // next byte to write
    *out = 0;
    const char* from = p;
    for (;;) {
        // Each round appends one quoted piece. Pieces may stand on one line or on several, and the
        // text between them is ignored.
        const char* open = FindChar(from, end, '"');
        if (!open)
            return nullptr;
        const char* close = FindChar(open + 1, end, '"');
        if (!close)
            return nullptr;
        if (close > open + 1) {
            // A piece must close on the line it opened on; otherwise a forgotten quote would
            // swallow the following lines.
            if (FindText(open + 1, close - 1, "\r\n"))
                return nullptr;
            // Once the destination is full further text is dropped, but the pieces are still
            // scanned so that the closing ";" is found.
            if (out <= last)
                out = CopyEscaped(out, last, open + 1, close - 1) + 1;
        }
        *out = 0;
        // The value ends at a ";" on the rest of this line, unless another
        // piece follows on it.
        const char* lineEnd = LineEnd(close + 1, end);
        const char* restLast = lineEnd - 1;
        const char* semi = close + 1 <= restLast ? FindChar(close + 1, restLast, ';') : nullptr;
        const char* quote = close + 1 <= restLast ? FindChar(close + 1, restLast, '"') : nullptr;
        // For "ab" "cd"; the first round sees another quote and goes on, and the second returns
        // the ";" with abcd stored.
        if (semi && !quote)
            return semi;
        from = close + 1;
    }
}

const char* FindRulesHeader(const char* text, const char* end, int32_t& value, bool& numeric)
{
    numeric = false;
    const char* brace = FindText(text, end, "quorvane{");
    if (!brace)
        return nullptr;
    const char* after = NextLine(brace + 1, end);
    if (!after)
        return nullptr;
    const char* key = FindText(after, end, "parserver=");
    if (!key)
        return nullptr;
    // FindText left key on the "=", so the value starts one further.
    const char* start = key + 1;
    const char* lf = FindText(start, end, "\r\n");
    if (!lf)
        return nullptr;
    // lf is the "\n", so lf - 2 is the last character before the line break; the ";" must lie at
    // or before it.
    const char* semi = start <= lf - 2 ? FindChar(start, lf - 2, ';') : nullptr;
    if (!semi)
        return nullptr;
    long long v = 0;
    // A value that is not a number still returns the ";", which lets the caller tell a wrong
    // version from a missing header.
    numeric = ReadCutAt(start, semi, v, ReadInt);
    value = numeric ? SaturateInt(v) : 0;
    return semi;
}

const char* FindRulesKey(const char* line, const char* end, int32_t& id)
{
    const char* p = line;
    // Only spaces are skipped; a tab before a key makes the line unknown.
    while (p <= end && *p == ' ')
        ++p;
    if (p > end)
        return nullptr;
    if (*p == '/') {
        id = LineComment;
        return p;
    }
    if (*p == '\r' && p < end && p[1] == '\n') {
        id = LineEmpty;
        return p;
    }
    const char* lineEnd = LineEnd(p, end);
    for (const RulesKey& key : RulesKeys) {
        if (key.id == KeyTableEnd)
            break;
        size_t n = std::strlen(key.name);
        if (size_t(lineEnd - p) < n || std::memcmp(p, key.name, n) != 0)
            continue;
        // The closing key needs no "=" and ends the search whatever follows it on the line.
        if (key.id == KeyEndRules) {
            id = key.id;
            return p + n;
        }
        // Requiring "=" right after the name keeps a key from matching a longer one:
        // phnumforstepcomp does not accept a line with phnumforstepcompstep. A space before the
        // "=" is refused as well.
        if (p + n < lineEnd && p[n] == '=') {
            id = key.id;
            return p + n + 1;
        }
    }
    return nullptr;
}

int32_t ParseRulesCopy(const char* text, size_t length)
{
    static char buffer[RulesBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    // Longer input is cut without an error here; the parse then usually fails for want of the
    // closing key.
    const int32_t n = int32_t(length < size_t(RulesTextMax) ? length : size_t(RulesTextMax));
    if (n > 0)
        std::memcpy(buffer, text, size_t(n));
    return ParseRulesText(buffer, n);
}

// Digits give 0..9, capitals 10..35, small letters 36..61 and the three signs 62..64. Any other
// character counts as 0, the same as an empty cell.
int32_t MapCharCode(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 36;
    if (ch == '{')
        return 62;
    if (ch == '}')
        return 63;
    if (ch == '|')
        return 64;
    return 0;
}

int32_t ParseRulesText(char* text, int32_t length)
{
    if (!text || length <= 0)
        return 1;
    // end is the last character, not one past it, as the helpers expect.
    const char* end = text + length - 1;
    int32_t version = 0;
    bool numeric = false;
    const char* semi = FindRulesHeader(text, end, version, numeric);
    if (!semi)
        return 2;
    if (!numeric || version != 10)
        return 3;
    const char* line = NextLine(semi, end);
    if (!line)
        return 4;

    // -1 means no levelnum line has been seen; a parameter before the first one ends with error 8.
    int32_t level = -1;
    // Cleared only after the header has passed, so errors 1 to 4 leave the earlier levels in
    // place, while later errors leave a partly filled set.
    std::memset(LevelBlock, 0, sizeof LevelBlock);
    std::memset(LevelMap, 0, sizeof LevelMap);

    for (;;) {
        int32_t id = -1;
        const char* value = FindRulesKey(line, end, id);
        if (!value)
            return 5;
        char* v = const_cast<char*>(value);
        if (id == KeyLevelNum) {
            int32_t n = 0;
            if (!ReadIntValue(v, end, n))
                return 6;
            if (n < 0 || n >= LevelCount)
                return 7;
            level = n;
            // The level counts as defined from here on, so later lines may already copy from it.
            LevelBlock[level][SlotDefined] = 1;
            line = NextLine(line, end);
            if (!line)
                return 9;
            continue;
        }
        if (id == LineEmpty || id == LineComment) {
            line = NextLine(line, end);
            if (!line)
                return 9;
            continue;
        }
        // The only successful way out: a text that ends without the closing key runs out of lines
        // and returns an error.
        if (id == KeyEndRules)
            return 0;
        if (level < 0)
            return 8;
        if (id == KeyLevelMap) {
            const char* close = ReadQuotedText(value, end, LevelMap[level], LevelMapSize);
            if (!close)
                return 10;
            LevelBlock[level][SlotHasMap] = 1;
            // Continues from the closing ";" instead of the key's line, since the pieces may have
            // spread over several lines.
            line = NextLine(close, end);
            if (!line)
                return 11;
            continue;
        }
        int32_t n = 0;
        float r = 0.0f;
        bool isReal = id < ParameterKeyCount && RulesKeySlots[id].real;
        if (isReal ? !ReadRealValue(v, end, r) : !ReadIntValue(v, end, n))
            return 12;
        int32_t* block = LevelBlock[level];
        switch (id) {
        case KeyMapFromLevel:
            // The source level must stand earlier in the text and have its own map by then.
            if (n < 0 || n >= LevelCount || LevelBlock[n][SlotDefined] != 1 ||
                LevelBlock[n][SlotHasMap] != 1)
                return 13;
            if (n != level)
                std::memcpy(LevelMap[level], LevelMap[n], LevelMapSize);
            block[SlotHasMap] = 1;
            break;
        case KeyParsFromLevel: {
            if (n < 0 || n >= LevelCount || LevelBlock[n][SlotDefined] != 1)
                return 14;
            // The copy replaces the whole block, so the map flag is saved around it. Parameters
            // set earlier for this level are overwritten too; those that should differ must follow
            // this line.
            int32_t hasMap = block[SlotHasMap];
            if (n != level)
                std::memcpy(block, LevelBlock[n], sizeof LevelBlock[n]);
            block[SlotHasMap] = hasMap;
            break;
        }
        case KeyDeleteLevel:
            if (n < 0 || n >= LevelCount)
                return 15;
            // Only the two flags are cleared; values and map text stay, and the current level does
            // not change.
            LevelBlock[n][SlotDefined] = 0;
            LevelBlock[n][SlotHasMap] = 0;
            break;
        default:
            if (isReal)
                std::memcpy(&block[RulesKeySlots[id].slot], &r, sizeof r);
            else
                block[RulesKeySlots[id].slot] = n;
            break;
        }
        // Skips the rest of the line, so anything after the value's ";" is ignored.
        line = NextLine(line, end);
        if (!line)
            return 16;
    }
}
