// Saves into places that cannot take the file: a disk that fills up during
// the write and a folder the program may not write to. Each save runs in a
// child process (as an ordinary user when the tests run as root); it must
// report the failure and leave the old file, and nothing else, in its folder.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline size_t FolderEntries(const std::filesystem::path& folder)
{
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

// Child processes: exit code 0 when the save reported its failure.
[[noreturn]] inline void SaveOnAFullDisk(const std::function<bool()>& save)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::_Exit(save() ? 1 : 0);
}

[[noreturn]] inline void SaveAsAnOrdinaryUser(const std::function<bool()>& save)
{
    if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
        std::_Exit(2);
    std::_Exit(save() ? 1 : 0);
}

inline void ExpectFailedSavesKeepTheFile(const std::filesystem::path& file, const std::function<bool()>& save)
{
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string before = FileBytes(file);
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    const size_t entries = FolderEntries(folder);

    // The disk is full after the first byte.
    EXPECT_EXIT(SaveOnAFullDisk(save), ::testing::ExitedWithCode(0), "") << "full disk: " << file;
    EXPECT_EQ(FileBytes(file), before) << file;
    EXPECT_EQ(FolderEntries(folder), entries) << file;

    // The folder is read-only.
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EXIT(SaveAsAnOrdinaryUser(save), ::testing::ExitedWithCode(0), "") << "read-only folder: " << file;
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(FileBytes(file), before) << file;
    EXPECT_EQ(FolderEntries(folder), entries) << file;
}
