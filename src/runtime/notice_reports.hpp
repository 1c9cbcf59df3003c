#pragma once

#include <string>

// The report that the folder check's notice carries. It lives here, below the
// folder check, so that notices can carry it; the folder check fills it. Until
// the folder check exists it holds what the notice's text form needs.
namespace app {

struct FolderCheckSummary {
    std::string summary;  // the one-line summary of the folder check
};

}  // namespace app
