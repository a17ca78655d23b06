// The rules text: key=value lines with one parameter block per skill level,
// and its parser. The parser fills LevelBlock and LevelMap; rules2game
// (Rules.h) turns the block of the current skill into game variables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/RulesKeys.h"

constexpr int32_t LevelCount = 4;
constexpr int32_t LevelSlots = 71;
constexpr int32_t LevelMapSize = 864;
constexpr int32_t SlotDefined = 0;
constexpr int32_t SlotHasMap = 70;
// The text buffer and the most text read into it: the text is always
// followed by zero bytes.
constexpr int32_t RulesBufferSize = 64000;
constexpr int32_t RulesTextMax = 63936;

// Slot 0 defined, 1..69 one value per parameter key (an int32, or the bits
// of a float for real keys), 70 has map.
extern int32_t LevelBlock[LevelCount][LevelSlots];
// The level map texts after escape processing, NUL-terminated.
extern char LevelMap[LevelCount][LevelMapSize];
// No level parsed.
void ResetRulesTextState();

// Ids of the keys that carry no value, and of the line kinds.
enum RulesKeyId : int32_t {
    KeyLevelMap = 69,
    KeyLevelNum = 70,
    KeyMapFromLevel = 71,
    KeyParsFromLevel = 72,
    KeyDeleteLevel = 73,
    KeyEndRules = 74,
    KeyTableEnd = 75,
    LineEmpty = 76,
    LineComment = 77,
};
constexpr int32_t ParameterKeyCount = 69;  // ids 0..68 carry a value

struct RulesKey {
    char name[32];
    int32_t id;
};
// The keys in search order, ended by an entry with an empty name.
extern const RulesKey RulesKeys[76];

// Slot and type of each parameter key, by id.
struct RulesKeySlot {
    int32_t slot;
    bool real;
};
extern const std::array<RulesKeySlot, ParameterKeyCount> RulesKeySlots;

// Text operations over start..end (end inclusive); null stands for none.
const char* FindText(const char* start, const char* end, const char* string);
const char* FindChar(const char* start, const char* end, char ch);
const char* NextLine(const char* p, const char* end);
// Finds the header and reads its parserver value (numeric false when the
// value is not a number); the position of the value's ";", or null.
const char* FindRulesHeader(const char* text, const char* end, int32_t& value, bool& numeric);
// Classifies the line at `line`: id is a key id, LineEmpty or LineComment;
// returns where the key's value starts, or null for no key.
const char* FindRulesKey(const char* line, const char* end, int32_t& id);
// Read the value from p up to the next ";" on the line; the position of the
// ";", or null when there is none or the text is not a number.
const char* ReadIntValue(char* p, const char* end, int32_t& value);
const char* ReadRealValue(char* p, const char* end, float& value);
// A value of one or more quoted pieces; the position of the closing ";".
const char* ReadQuotedText(const char* p, const char* end, char* destination, int32_t size);
// Copies sourceLast - source + 1 bytes with the escapes \r and \n; the
// position of the last byte written (destination - 1 when none was).
char* CopyEscaped(char* destination, char* destinationLast, const char* source,
                  const char* sourceLast);

// Parses text[0..length-1] into the level blocks and maps; 0 on success,
// else the error code 1..16. The text is briefly changed around values
// while they are read.
int32_t ParseRulesText(char* text, int32_t length);
// Parses a copy of text[0..length-1] as the game parses the text it reads:
// at most RulesTextMax bytes of it, followed by zero bytes.
int32_t ParseRulesCopy(const char* text, size_t length);

// Cell code 0..64 of one level map character.
int32_t MapCharCode(char ch);
