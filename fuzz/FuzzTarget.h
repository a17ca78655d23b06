// What a fuzz target defines besides LLVMFuzzerTestOneInput, and the seed
// writer it fills. FuzzMain.cpp calls FuzzSetUp once per process; run with
// -write_seeds=DIR a target writes its seeds into DIR and ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Seed files: inputs that the programs themselves wrote.
class FuzzSeeds {
public:
    explicit FuzzSeeds(std::string folder) : folder_(std::move(folder)) {}
    // Writes one seed file; a seed that cannot be written fails the run.
    void Add(const std::string& name, std::string_view bytes);
    // Adds a file as it is; a missing or empty file fails the run.
    void AddFile(const std::string& name, const std::string& path);
    // A word of the input's language for the fuzzer's dictionary (the file
    // DIR.dict beside the seed folder).
    void AddWord(std::string_view word);
    int count = 0;
    bool failed = false;

private:
    std::string folder_;
};

// Once per process, before the first input and before the seeds.
void FuzzSetUp();
// libFuzzer flags the target runs with unless the command line gives them
// otherwise; FuzzSetUp may add to them.
extern std::vector<const char*> FuzzDefaultFlags;
// The target's seeds.
void FuzzWriteSeeds(FuzzSeeds& seeds);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A fault of the loaded state that the sanitizers cannot see (a save that
// does not give the loaded bytes back): reported and the run stopped, so
// that the input is kept as a finding.
[[noreturn]] void FuzzFault(const char* what);
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzFault(#condition);                                                                 \
    } while (0)
