#include "allocation_limit.hpp"
#include "images/dib_fixture.hpp"
#include "live_store_helpers.hpp"

namespace {

using namespace live_test;
using store::StoreError;
using store::StoreOpError;

constexpr size_t kLimit = 64 * 1024;

// A 256 × 256 picture: small as WebP, 192 KiB and more as pixels.
store::StoredFormat picture() {
    const auto dib = test::make_dib({256, 256}, [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 0};
    });
    return store_test::format("CF_DIB", dib, 8);
}

// The store's writers' lock is held while pictures are converted, and an
// exception leaving it would halt the store for the rest of the run.
TEST_F(OpenedStore, MemoryRunningOutWhileAPictureIsRebuiltFailsThatLoadNotTheStore) {
    const auto entry = capture(store_, {text_format(u"caption"), picture()});
    ASSERT_TRUE(entry);
    auto op = store::begin_op(store_);
    ASSERT_TRUE(op);
    {
        test::AllocationLimit limit(kLimit);
        const auto loaded = store::get_entry(*store_, *op, entry->id, false);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), StoreOpError::store(StoreError::out_of_memory("CF_DIB")));
    }
    EXPECT_TRUE(store::get_entry(*store_, *op, entry->id, false)) << "the store goes on";
}

TEST_F(OpenedStore, MemoryRunningOutWhileAPictureIsStoredLeavesNoFileBehind) {
    const auto item = store::new_item_with_id({text_format(u"caption"), picture()});
    std::expected<store::EntryMeta, StoreError> written;
    {
        test::AllocationLimit limit(kLimit);
        written = store::write_new_item(data(), item);
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), StoreError::out_of_memory("CF_DIB"));
    EXPECT_EQ(blob_files_on_disk(data()), std::set<std::string>{});
}

}  // namespace
