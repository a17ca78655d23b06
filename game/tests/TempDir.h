// A private folder made the current directory for one test, removed after.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "GameTest.h"

class TempDirTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaran-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        // The log and the windows are closed before the folder goes.
        GameTest::TearDown();
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::path p(path);
        if (p.has_parent_path())
            std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The game's data folders (pictures, font, tables) linked into the
    // test's folder, where the game looks for them.
    static void LinkDataFolders()
    {
        for (const auto& f : std::filesystem::directory_iterator(TESSARAN_DATA_DIR))
            if (f.is_directory())
                std::filesystem::create_directory_symlink(f.path(), f.path().filename());
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
    std::filesystem::path previous;
};
