#pragma once

#include <cstdint>
#include <string>

// Stand-ins for the reports that three kinds of notice carry. The data check
// and the folder check define the full reports; until they do, these hold
// what the notices' text forms need, and they are replaced by the real types.
namespace app {

struct DataCheckCounts {
    uint64_t unreferenced_files = 0;
    uint64_t missing_data = 0;
    uint64_t temporary_files = 0;
    uint64_t unexpected_files = 0;
};

struct RepairCounts {
    uint64_t files_deleted = 0;
    uint64_t bytes_deleted = 0;
    uint64_t entries_removed = 0;
    uint64_t left_undeleted = 0;
    bool stopped_early = false;
};

struct FolderCheckSummary {
    std::string summary;  // the one-line summary of the folder check
};

}  // namespace app
