// Writes the game's data container ALPHA/tables.bin from plain sources and
// the directory the game reads it with, as C++ source:
//   mktables RULES HELP WEBADDRESS OUT_TABLES_BIN OUT_DIRECTORY_CPP
// and tries a rules text without building the game:
//   mktables --check RULES
// The check applies every rule the build applies to the rules text and ends
// with the result: 0 when the game is built from it, 1..16 the parser's error
// codes, 17 a text longer than the container entry, 18 a level missing.
// Sources may use LF or CR LF line ends; the container holds CR LF.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/RulesText.h"
#include "persist/Scrambler.h"
#include "persist/TablesFile.h"
#include "persist/WebAddress.h"

namespace {

// Scrambler seed and width of each entry: constants shared by the file and
// the directory compiled into the game.
struct EntryKey {
    int32_t seed;
    int32_t bits;
};
constexpr EntryKey EntryKeys[TablesEntryCount] = {
    {0x2C5A91E3, 32}, {0x006B1D07, 24}, {0x0F3C, 16}, {0x5D, 8}, {0x1A2B, 13}, {0x3, 5},
};

constexpr int32_t RulesTooLong = 17;
constexpr int32_t RulesLevelMissing = 18;

const char* const RulesErrors[17] = {
    "success",
    "no rules text could be read",
    "header not found, or its parserver value not ended by \";\" on its line",
    "parserver value is not 10",
    "nothing follows the header line",
    "a line that is neither empty, a comment, a key line nor the end line",
    "levelnum value without \";\" on its line",
    "levelnum value outside 0..3",
    "a key other than levelnum before any level is selected",
    "nothing follows a levelnum, empty or comment line",
    "malformed levelmap value",
    "nothing follows a levelmap value",
    "a value without \";\" on its line, or not a number",
    "mapfromlevel names a level outside 0..3, undefined or without map",
    "parsfromlevel names a level outside 0..3 or undefined",
    "deletelevel names a level outside 0..3",
    "nothing follows a key line (the end line \"quorvane}\" is missing)",
};

bool ReadSource(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// LF becomes CR LF; CR LF stays as it is.
std::string ToCrlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// The rules text (CR LF line ends) as the build takes it: 0 when the game
// is built from it, else RulesTooLong, RulesLevelMissing or the parser's
// error code, with its message.
int32_t CheckRulesText(const std::string& rules, std::string& message)
{
    if (rules.size() > size_t(RulesTextMax)) {
        message = "longer than " + std::to_string(RulesTextMax) + " bytes";
        return RulesTooLong;
    }
    int32_t code = ParseRulesCopy(rules.data(), rules.size());
    if (code != 0) {
        message = "error " + std::to_string(code) + ": " + RulesErrors[code];
        return code;
    }
    for (int level = 0; level < LevelCount; ++level)
        if (LevelBlock[level][SlotDefined] != 1) {
            message = "level " + std::to_string(level) + " is not defined";
            return RulesLevelMissing;
        }
    message = RulesErrors[0];
    return 0;
}

int Check(const std::string& path)
{
    std::string text, message = "cannot read " + path;
    int32_t code = 1;
    if (ReadSource(path, text))
        code = CheckRulesText(ToCrlf(text), message);
    std::printf("%s\n%d\n", message.c_str(), code);
    return code == 0 ? 0 : 1;
}

// The first line that is neither blank nor a note starting with "#".
std::string WebAddressFrom(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t a = line.find_first_not_of(" \t\r");
        if (a == std::string::npos || line[a] == '#')
            continue;
        size_t b = line.find_last_not_of(" \t\r");
        return line.substr(a, b - a + 1);
    }
    return "";
}

// Writes a new file beside the old one and renames it over; false (and no
// new file left) when a folder, the write, the close or the rename fails.
bool WriteIfChanged(const std::string& path, const std::string& bytes)
{
    std::string old;
    if (ReadSource(path, old) && old == bytes)
        return true;
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path(), ec);
    if (ec)
        return false;
    std::string tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (out)
        std::filesystem::rename(tmp, path, ec);
    if (!out || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "mktables: %s\n", message.c_str());
    return 1;
}

int Build(const std::string& rulesPath, const std::string& helpPath, const std::string& webPath,
          const std::string& outBin, const std::string& outCpp)
{
    std::string rules, help, web;
    if (!ReadSource(rulesPath, rules))
        return Fail("cannot read " + rulesPath);
    if (!ReadSource(helpPath, help))
        return Fail("cannot read " + helpPath);
    if (!ReadSource(webPath, web))
        return Fail("cannot read " + webPath);
    rules = ToCrlf(rules);
    help = ToCrlf(help);
    std::string address = WebAddressFrom(web);

    std::string message;
    if (CheckRulesText(rules, message) != 0)
        return Fail(rulesPath + ": " + message);
    if (help.size() > size_t(RulesHelpMax))
        return Fail(helpPath + ": longer than " + std::to_string(RulesHelpMax) + " bytes");
    if (!address.empty() && (address.size() > size_t(WebAddressMax) || !IsWebAddress(address.c_str())))
        return Fail(webPath + ": not an http or https address of at most " + std::to_string(WebAddressMax) +
                    " characters");

    const std::string* plain[TablesEntryCount] = {};
    plain[EntryRules] = &rules;
    plain[EntryRulesHelp] = &help;
    plain[EntryWebAddress] = &address;
    std::string file;
    std::ostringstream directory;
    directory << "// Made by mktables together with ALPHA/tables.bin; do not edit.\n"
                 "#include \"persist/TablesFile.h\"\n\n"
                 "constinit const ContainerEntry TablesDirectory[TablesEntryCount] = {\n";
    for (int i = 0; i < TablesEntryCount; ++i) {
        std::string bytes = plain[i] ? *plain[i] : std::string();
        ScrambleBuffer(bytes.data(), int32_t(bytes.size()), EntryKeys[i].seed, EntryKeys[i].bits);
        directory << "    {" << file.size() << "u, " << bytes.size() << ", true, " << EntryKeys[i].seed
                  << ", " << EntryKeys[i].bits << "},\n";
        file += bytes;
    }
    directory << "};\n";

    if (!WriteIfChanged(outBin, file))
        return Fail("cannot write " + outBin);
    if (!WriteIfChanged(outCpp, directory.str()))
        return Fail("cannot write " + outCpp);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return Check(argv[2]);
    if (argc == 6)
        return Build(argv[1], argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(stderr,
                 "usage: mktables RULES HELP WEBADDRESS OUT_TABLES_BIN OUT_DIRECTORY_CPP\n"
                 "       mktables --check RULES\n");
    return 2;
}
