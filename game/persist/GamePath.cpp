#include "persist/GamePath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Finds an entry of folder `dir` whose name equals `name` ignoring ASCII case.
// Several matches ("Data" and "DATA") resolve to the one that sorts first, so
// the choice does not depend on the order the file system lists them in.
bool FindCaseless(const std::string& dir, const std::string& name, std::string& found)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) != 0)
            continue;
        if (!any || std::strcmp(e->d_name, found.c_str()) < 0)
            found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

// name within folder ("" the current folder, "/" the root).
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string HostPath(std::string_view gamePath)
{
    std::string result;
    size_t i = 0;
    if (!gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\')) {
        result = "/";
        i = 1;
    }
    // Once a component is missing, the ones below it cannot exist either.
    bool searching = true;
    while (i <= gamePath.size()) {
        size_t j = i;
        while (j < gamePath.size() && gamePath[j] != '/' && gamePath[j] != '\\')
            ++j;
        std::string part(gamePath.substr(i, j - i));
        i = j + 1;
        if (part.empty())
            continue;
        std::string candidate = Join(result, part);
        if (searching && part != "." && part != ".." && !Exists(candidate)) {
            std::string found;
            if (FindCaseless(result, part, found))
                candidate = Join(result, found);
            else
                searching = false;
        }
        result = candidate;
    }
    return result;
}
