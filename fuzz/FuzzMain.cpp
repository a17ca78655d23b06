// The part of every fuzz target around its entry point: the set-up, the
// seed writer behind -write_seeds=DIR and the report of a fault.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "FuzzTarget.h"

void FuzzSeeds::Add(const std::string& name, std::string_view bytes)
{
    const std::string path = folder_ + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
        failed = true;
        return;
    }
    ++count;
}

void FuzzSeeds::AddFile(const std::string& name, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "no seed in %s\n", path.c_str());
        failed = true;
        return;
    }
    Add(name, bytes);
}

void FuzzSeeds::AddWord(std::string_view word)
{
    std::string line = "\"";
    for (unsigned char ch : word) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", ch);
        line += ch == '"' || ch == '\\' || ch < 32 || ch > 126 ? std::string(hex) : std::string(1, char(ch));
    }
    line += "\"\n";
    std::ofstream out(folder_ + ".dict", std::ios::binary | std::ios::app);
    out << line;
    if (!out) {
        std::fprintf(stderr, "cannot write the dictionary of %s\n", folder_.c_str());
        failed = true;
    }
}

void FuzzFault(const char* what)
{
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

std::vector<const char*> FuzzDefaultFlags;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSetUp();
    // The defaults go first: a flag given later on the command line wins.
    static std::vector<char*> args;
    args.assign(*argv, *argv + 1);
    for (const char* flag : FuzzDefaultFlags)
        args.push_back(const_cast<char*>(flag));
    args.insert(args.end(), *argv + 1, *argv + *argc);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    static const char flag[] = "-write_seeds=";
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, flag, sizeof flag - 1) != 0)
            continue;
        FuzzSeeds seeds(arg + sizeof flag - 1);
        FuzzWriteSeeds(seeds);
        std::printf("%d seeds written\n", seeds.count);
        std::fflush(stdout);
        // Nothing of the process is needed after its seeds: it ends here,
        // without the leak check at exit.
        std::_Exit(seeds.failed || seeds.count == 0 ? 1 : 0);
    }
    return 0;
}
