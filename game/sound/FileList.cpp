/*
 * Finds the files of one folder that fit a wildcard pattern and turns a number or a name into the
 * path of one of them. Search reads the folder, filters it through PatternMatches and sorts the
 * result; the constructor, Select and Find each work from such a fresh result. The count is taken
 * once, at construction, so the folder may have gained or lost files by the time of a later call.
 */
#include "sound/FileList.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "persist/GamePath.h"

bool PatternMatches(const char* pattern, const char* name)
{
    if (*pattern == 0)
        return *name == 0;
    if (*pattern == '*') {
        // The star takes no character first, then one more each round: "*.xm" on "a.xm" fails at
        // "a.xm" and matches at ".xm".
        for (const char* rest = name;; ++rest) {
            if (PatternMatches(pattern + 1, rest))
                return true;
            if (*rest == 0)
                return false;
        }
    }
    if (*name == 0)
        return false;
    const bool same = *pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                             std::tolower(static_cast<unsigned char>(*name));
    return same && PatternMatches(pattern + 1, name + 1);
}

FileList::FileList(const char* folderName, const char* patternText) : folder(folderName), pattern(patternText)
{
    const std::vector<std::string> names = Search();
    if (!names.empty())
        path = folder + names[0];
    count = int32_t(std::min<size_t>(names.size(), FileListLimit));
}

std::vector<std::string> FileList::Search() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(folder), ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc))
            continue;
        std::string name = entry.path().filename().string();
        if (PatternMatches(pattern.c_str(), name.c_str()))
            names.push_back(std::move(name));
    }
    // Without regard to case; names differing only in case in a fixed order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

int32_t FileList::Select(int32_t i)
{
    path.clear();
    if (count < 1) {
        index = 0;
        return 0;
    }
    // With count 3, -1 gives 2 and 3 gives 0, so a step past either end wraps.
    index = i < 0 ? count - 1 : i % count;
    const std::vector<std::string> names = Search();
    // If files have gone since the count was taken, the last name left is used while index keeps
    // its value.
    if (!names.empty())
        path = folder + names[std::min<size_t>(size_t(index), names.size() - 1)];
    return index;
}

bool FileList::Find(const char* name)
{
    const std::vector<std::string> names = Search();
    const size_t n = std::min<size_t>(names.size(), size_t(std::max(count, 0)));
    for (size_t k = 0; k < n; ++k)
        if (strcasecmp(names[k].c_str(), name) == 0) {
            index = int32_t(k);
            path = folder + names[k];
            return true;
        }
    index = 0;
    path.clear();
    return false;
}
