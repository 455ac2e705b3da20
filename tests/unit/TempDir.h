// Test fixture for the tests that run tetra-replay: a folder of its own for each test, and the
// main form as the program starts with it, for comparing the tool's files with the same keys
// pressed here.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/ProgramFixture.h"

class TempDir : public ProgramFixture {
  protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("replay-files-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path dir_;
};
