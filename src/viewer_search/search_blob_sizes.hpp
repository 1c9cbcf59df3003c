#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "viewer_search/first_rows_turn.hpp"
#include "viewer_search/search_blob_file.hpp"

namespace search {

// Past this many names one listing of the folder `blobs` tells their sizes
// faster than asking for each file.
inline constexpr std::size_t kAskEachFileUpTo = 200;

// The sizes of blob files in the folder `blobs` of the data folder; a
// listing waits while `turn` is held.
BlobSizer blob_file_sizer(std::filesystem::path data_dir, std::shared_ptr<const FirstRowsTurn> turn = nullptr);

}  // namespace search
