/*
 * Makes new entry identifiers and stamps new items with one and the current system time.
 */
#include "store/new_item.hpp"

#include <windows.h>

#include "win/random.hpp"

namespace store {

EntryId new_entry_id() { return EntryId{win::new_uuid_v4()}; }

NewItem new_item_with_id(std::vector<StoredFormat> formats) {
    NewItem item;
    item.formats = std::move(formats);
    item.id = new_entry_id();
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    // FILETIME's two 32-bit halves form one 64-bit count: high 1 and low 5 give 4294967301.
    item.created = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return item;
}

}  // namespace store
