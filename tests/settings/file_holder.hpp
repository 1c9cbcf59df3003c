#pragma once

#include <filesystem>

#include "win/unique.hpp"

namespace settings_test {

// Keeps a file open without sharing it, from another process (as an editor
// or a backup tool might), until it goes away.
class FileHolder {
public:
    explicit FileHolder(const std::filesystem::path& path);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool holding() const { return holding_; }

private:
    win::UniqueHandle ready_, release_, process_;
    bool holding_ = false;
};

}  // namespace settings_test
