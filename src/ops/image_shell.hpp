#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The Windows shell as the image jobs use it, each call on a job thread of
// its own with its own single-threaded COM apartment. Each returns nothing
// on success or the text of its failure.
namespace ops {

// Opens the file in the program that Windows associates with its type.
std::optional<std::string> open_with_association_job(const std::filesystem::path& path);

// Opens the file's folder in Explorer with the file selected.
std::optional<std::string> show_in_folder_job(const std::filesystem::path& path);

using ShellJob = std::function<std::optional<std::string>(const std::filesystem::path& path)>;

// The two jobs a request can hand a picture to; tests give their own, since
// the real ones open windows of other programs.
struct ImageShell {
    ShellJob open = open_with_association_job;
    ShellJob show_in_folder = show_in_folder_job;
};

}  // namespace ops
