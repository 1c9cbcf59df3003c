#pragma once

#include <vector>

#include "store/records.hpp"

namespace store {

// A fresh random version-4 identifier from the system random source.
EntryId new_entry_id();

// The formats with no title, a fresh identifier and the current time.
NewItem new_item_with_id(std::vector<StoredFormat> formats);

}  // namespace store
