#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/entry_id.hpp"

// The picture folder: TAVIN in the user's temporary folder, where pictures
// opened or exported from the history are written for other programs. The
// program empties it at its start and at its end, of its own pictures only.
namespace ops {

// The user's temporary folder as GetTempPath2W gives it, or GetTempPathW
// where the system lacks the former.
std::filesystem::path user_temp_folder();

// The folder TAVIN in it, where exported pictures are written.
std::filesystem::path actions_temp_folder();

// Whether the folder is, or holds, the data folder or the executable, as the
// system resolves the paths (links followed, letter case ignored).
bool folder_holds_what_is_not_ours(const std::filesystem::path& folder, const std::filesystem::path& data_folder,
                                   const std::filesystem::path& executable);

// Why there is no picture folder: the user's temporary folder is not known.
inline constexpr std::string_view kNoPictureFolder = "一時フォルダの場所が分かりません";

// The picture folder once it is known that the program may use it. Every
// road that writes into the folder or removes from it takes one, and only
// usable_picture_folder makes one, so that no road can touch a refused
// folder.
class PictureFolder {
public:
    const std::filesystem::path& path() const { return path_; }

private:
    friend std::expected<PictureFolder, std::string> usable_picture_folder(const std::filesystem::path&,
                                                                           const std::filesystem::path&);
    explicit PictureFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// The folder when the program may use it, or why not (TEMP set to the wrong
// place): a folder that is, or holds, the data folder or the executable is
// never written into nor emptied, since it is not the program's to empty.
std::expected<PictureFolder, std::string> usable_picture_folder(const std::filesystem::path& folder,
                                                                const std::filesystem::path& data_folder);

// The entry of a picture's file name, "{entry}-{uuid}.bmp" or ".webp" as
// write_temp_file makes it; nothing for any other name.
std::optional<store::EntryId> picture_copy_entry(std::string_view name);

// Removes the program's own pictures from the folder (names of the form
// above, files only, none of `keep`'s entries), then the folder itself when
// that has left it empty. A file is removed only when the system resolves
// its path to that very file, so nothing a link points to is ever deleted,
// also where the file system does not mark a link as one. A missing folder
// is no error; other failures are written to standard error.
void empty_picture_folder(const PictureFolder& folder, const std::vector<store::EntryId>& keep = {});

// Removes from the folder the pictures of these entries, the same way, and
// nothing else.
void remove_picture_copies(const PictureFolder& folder, const std::vector<store::EntryId>& entries);

}  // namespace ops
