/*
 * Turns a name into an address that may be opened and hands it to the hook or to SDL.
 * AddressToOpen makes the whole decision: web addresses pass as they stand, other names must
 * resolve to a regular file inside the current folder, and an empty result means refused.
 */
#include "platform/ShellOpen.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/TestHooks.h"

namespace win {

namespace {

OpenHook Hook = nullptr;

// The prefix must be given in lower case, as only s is folded. A shorter s fails at its
// terminator.
bool StartsWithNoCase(const char* s, const char* prefix)
{
    for (; *prefix; ++s, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*s)) != *prefix)
            return false;
    return true;
}

// Works byte by byte and keeps slashes: "/a b" becomes "/a%20b".
std::string PercentEncodePath(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            out += char(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string AddressToOpen(const char* name)
{
    if (!name || !*name)
        return {};
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return {};
    if (StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "https://")) {
        const char* rest = std::strchr(name, ':') + 3;
        if (!*rest || std::strchr(name, ' '))
            return {};
        return name;
    }
    // Anything else with a scheme ("file:", "mailto:" ...) is refused.
    for (const char* p = name; *p && *p != '/' && *p != '\\'; ++p)
        if (*p == ':')
            return {};
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    namespace fs = std::filesystem;
    const fs::path rel(relative);
    if (rel.is_absolute())
        return {};
    for (const fs::path& part : rel)
        if (part == "..")
            return {};
    std::error_code ec;
    const fs::path folder = fs::canonical(fs::current_path(ec), ec);
    if (ec)
        return {};
    const fs::path file = fs::canonical(folder / rel, ec);
    if (ec || !fs::is_regular_file(file, ec))
        return {};
    // Still inside the folder once links are resolved.
    const std::string f = file.string(), d = folder.string();
    // The separator check matters: with the folder /games/app, the file /games/app2/x has the same
    // prefix but is outside.
    if (f.compare(0, d.size(), d) != 0 || (f.size() > d.size() && f[d.size()] != '/'))
        return {};
    return "file://" + PercentEncodePath(f);
}

bool OpenDocument(const char* name)
{
    const std::string address = AddressToOpen(name);
    if (address.empty())
        return false;
    if (Hook)
        return Hook(address.c_str());
    return SDL_OpenURL(address.c_str()) == 0;
}

void SetOpenHook(OpenHook hook) { Hook = hook; }

void ResetShellOpenState() { Hook = nullptr; }

}  // namespace win
