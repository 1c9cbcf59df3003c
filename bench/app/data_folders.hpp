#pragma once

// The two data folders that the benchmarks run TAVIN.exe in: one left empty,
// one the benchmark fills, each with its own copy of the program.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "runtime/data_folder.hpp"
#include "store/entry_id.hpp"

namespace bench {

// Without the icon, closing the viewer ends the program, as the benchmarks
// expect.
inline constexpr const char* kNoTray = "[general]\nshow_trayicon = false\n";

// The n-th entry's id, the same in every run.
inline store::EntryId entry_id(size_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08zx-0000-4000-8000-%012zx", n, n);
    return *store::EntryId::parse(text);
}

struct DataFolders {
    std::filesystem::path root, empty, full;
};

inline DataFolders make_data_folders(std::string_view name) {
    namespace fs = std::filesystem;
    const fs::path tavin = app::exe_folder() / ".." / ".." / "bin" / "TAVIN.exe";
    const fs::path root = fs::temp_directory_path() / name;
    fs::remove_all(root);
    DataFolders folders{root, root / "empty", root / "full"};
    for (const auto& folder : {folders.empty, folders.full}) {
        fs::create_directories(folder);
        fs::copy_file(tavin, folder / "TAVIN.exe");
    }
    return folders;
}

}  // namespace bench
