#pragma once

#include <string>

// Stand-in for the report that the folder check's notice carries. The folder
// check defines the full report; until it does, this holds what the notice's
// text form needs, and it is replaced by the real type.
namespace app {

struct FolderCheckSummary {
    std::string summary;  // the one-line summary of the folder check
};

}  // namespace app
