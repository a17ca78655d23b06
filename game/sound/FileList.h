// The files of a game folder that match a pattern ("MUSIC\\" and "*.xm"),
// counted at most 501, and one of them selected by its index. The list keeps
// no names: every selection searches the folder again. The search finds
// names without regard to case and returns them sorted without regard to
// case, so an index stored between runs names the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t FileListLimit = 501;

struct FileList {
    std::string folder, pattern;
    int32_t count = 0;
    int32_t index = 0;
    std::string path;  // folder + the name at index, or empty

    FileList() = default;
    FileList(const char* folderName, const char* patternText);
    // index := count - 1 for negative i, else i mod count (0 when the folder
    // is empty); path := the file reached. Returns the index.
    int32_t Select(int32_t i);
    // Looks for name among the first count files, without regard to case:
    // true with index and path set, else false with index 0 and no path.
    bool Find(const char* name);

    // The matching names, sorted, as the folder holds them now.
    std::vector<std::string> Search() const;
};

// Whether name matches a pattern of '*' and '?', letters compared without
// regard to case.
bool PatternMatches(const char* pattern, const char* name);
