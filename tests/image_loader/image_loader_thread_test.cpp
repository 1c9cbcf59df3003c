/*
 * Tests the image loader thread end to end. The fixture makes a message-only window, starts the
 * loader over a temporary folder with a callback bound to that window, and each test sends one
 * request and then waits for WM_APP_IMAGE_READY before taking the results from the link. Saved
 * entries go through the store's own writer, so blob and thumbnail names are the ones real
 * captures get. Raw blobs are written straight into the blobs folder with put.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <windows.h>

#include "support/entry_ids.hpp"
#include "image_fixture.hpp"
#include "images/dib_fixture.hpp"
#include "images/fit_size.hpp"
#include "runtime/messages.hpp"
#include "store/new_item.hpp"
#include "store/new_item_write.hpp"
#include "support/temp_dir.hpp"
#include "image_loader/image_loader_thread.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

using viewer_test::dib_of;
using viewer_test::id;

// The loader thread of the program over blob files in a temporary folder,
// telling a window of this thread when results wait.
class ImageLoaderThread : public ::testing::Test {
protected:
    void SetUp() override {
        // The blobs folder must exist before the loader starts, because put and the store writer
        // both place files there.
        std::filesystem::create_directory(dir_ / "blobs");
        // HWND_MESSAGE makes a message-only window: nothing is shown, but messages posted to it
        // can still be peeked by this thread.
        window_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // The loader is told about ready results only through this callback, which targets
        // window_; next_result waits on that window alone.
        auto loader = images::start_image_loader(dir_.path(), images::image_ready_callback(window_));
        ASSERT_TRUE(loader.has_value());
        loader_ = std::move(*loader);
    }
    void TearDown() override {
        // The link is cleared before the join, so the thread is joined with no link left in this
        // fixture; the join must report success.
        loader_.link = {};
        EXPECT_TRUE(loader_.thread.join());
        ::DestroyWindow(window_);
    }

    // The saved formats of a new entry, written as the capture writes them.
    store::EntryMeta write_entry(std::vector<store::StoredFormat> formats) {
        // A failed write yields an empty EntryMeta, so later size checks fail cleanly instead of
        // reading a missing value.
        auto meta = store::write_new_item(dir_.path(), store::new_item_with_id(std::move(formats)));
        EXPECT_TRUE(meta.has_value());
        return meta.value_or(store::EntryMeta{});
    }

    void put(std::string_view name, const Bytes& bytes) {
        test::write_file(dir_ / "blobs" / name, std::string(bytes.begin(), bytes.end()));
    }

    // Waits for one WM_APP_IMAGE_READY and takes the one result waiting.
    images::ImageResult next_result() {
        // Only WM_APP_IMAGE_READY messages for window_ are removed. Between peeks,
        // MsgWaitForMultipleObjects with no handles sleeps up to 100 ms or until a message is
        // posted. After 30 s the test fails and gets a default result.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        MSG msg{};
        while (!::PeekMessageW(&msg, window_, app::WM_APP_IMAGE_READY, app::WM_APP_IMAGE_READY, PM_REMOVE)) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no WM_APP_IMAGE_READY";
                return {};
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
        }
        // One message must match exactly one result. If none is waiting, a default ImageResult is
        // returned so the checks that follow fail rather than crash.
        auto results = images::take_image_results(loader_.link);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? images::ImageResult{} : std::move(results.front());
    }

    images::ImageResult preview(images::ImageSource source, uint32_t box_width, uint32_t box_height) {
        // Preview requests are all for id(1), with the flag that comes back as is_preview set.
        EXPECT_TRUE(images::send_image_request(loader_.link, 0, id(1), true, std::move(source), box_width, box_height));
        return next_result();
    }

    test::TempDir dir_;
    HWND window_ = nullptr;
    images::ImageLoaderThread loader_;
};

dib::PictureSize fitted(const images::ImageResult& r) {
    // An outcome other than BoxImage gives a zero size, so a wrong outcome shows up as a size
    // mismatch.
    const auto* image = std::get_if<dib::BoxImage>(&r.outcome);
    return image ? dib::PictureSize{image->width, image->height} : dib::PictureSize{};
}
dib::PictureSize full(const images::ImageResult& r) {
    const auto* image = std::get_if<dib::BoxImage>(&r.outcome);
    return image ? dib::PictureSize{image->source_width, image->source_height} : dib::PictureSize{};
}

TEST_F(ImageLoaderThread, ReadsSavedPicturesThumbnailsAndPicturesInMemory) {
    const auto meta = write_entry({{"CF_DIB", dib_of(300, 200), 8}});
    ASSERT_EQ(meta.formats.size(), 1u);
    const auto& saved = meta.formats[0];
    ASSERT_TRUE(saved.blob.ends_with(".webp"));
    ASSERT_TRUE(saved.thumb.has_value());

    // A 300 x 200 picture in a 150 x 150 box is scaled by 150/300: 150 x 100, while the full size
    // stays 300 x 200.
    auto r = preview(images::BlobFile{saved.blob}, 150, 150);
    EXPECT_EQ(fitted(r), (dib::PictureSize{150, 100}));
    EXPECT_EQ(full(r), (dib::PictureSize{300, 200}));
    EXPECT_EQ(r.generation, 1u);
    EXPECT_TRUE(r.is_preview);

    // The non-preview request is for id(2), which is added to the link's wanted set before
    // sending.
    loader_.link.wanted->add(id(2));
    images::send_image_request(loader_.link, 0, id(2), false, images::ThumbnailFile{*saved.thumb}, 32, 32);
    r = next_result();
    EXPECT_FALSE(r.is_preview);
    EXPECT_EQ(r.id, id(2));
    // The saved thumbnail is 128 x 85 (300 x 200 scaled to width 128, 85.3 cut to 85), so its fit
    // into 32 x 32 is computed by fit_to_box rather than written out.
    EXPECT_EQ(fitted(r), dib::fit_to_box({128, 85}, {32, 32}));
    EXPECT_EQ(full(r), (dib::PictureSize{128, 85}));

    const auto memory = std::make_shared<const std::vector<store::StoredFormat>>(
        std::vector<store::StoredFormat>{{"CF_DIB", dib_of(40, 30), 8}});
    // Formats held in memory need no file; a 40 x 30 picture in a 400 x 400 box keeps its size.
    EXPECT_EQ(fitted(preview(images::InMemory{memory}, 400, 400)), (dib::PictureSize{40, 30}));
}

// A ".WEBP" blob is a WebP picture, not raw bitmap data whose "size" would
// come from the RIFF header.
TEST_F(ImageLoaderThread, UpperCaseWebpNamesAreReadAsWebp) {
    const auto meta = write_entry({{"CF_DIB", dib_of(300, 200), 8}});
    const auto& saved = meta.formats.at(0);
    // Renaming to upper-case names checks that the extension is matched regardless of case: both
    // files still decode to their stored sizes.
    std::filesystem::rename(dir_ / "blobs" / saved.blob, dir_ / "blobs" / "SHOUT_0.WEBP");
    std::filesystem::rename(dir_ / "blobs" / *saved.thumb, dir_ / "blobs" / "SHOUT_0.THUMB.WEBP");

    EXPECT_EQ(full(preview(images::BlobFile{"SHOUT_0.WEBP"}, 64, 64)), (dib::PictureSize{300, 200}));
    EXPECT_EQ(full(preview(images::ThumbnailFile{"SHOUT_0.THUMB.WEBP"}, 64, 64)), (dib::PictureSize{128, 85}));
}

TEST_F(ImageLoaderThread, RawBitmapBlobsAreShownOrReportedTooLargeFromTheirHeader) {
    // A negative height makes the raw blob top-down. It is 30 x 20; a 15 x 15 box halves it to 15
    // x 10.
    put("raw_0.bin", dib_of(30, -20));
    auto r = preview(images::BlobFile{"raw_0.bin"}, 15, 15);
    EXPECT_EQ(fitted(r), (dib::PictureSize{15, 10}));
    EXPECT_EQ(full(r), (dib::PictureSize{30, 20}));

    // Only the header of a 1 x 1 bitmap is kept, with width 10000 and height -8000 written in. The
    // loader must report TooLarge{10000, 8000} from these fields alone, with the height taken as
    // its magnitude.
    Bytes header = dib_of(1, 1);
    test::put_u32(header, 4, 10000);
    test::put_u32(header, 8, static_cast<uint32_t>(-8000));
    put("huge_0.bin", header);
    r = preview(images::BlobFile{"huge_0.bin"}, 64, 64);
    ASSERT_TRUE(std::holds_alternative<dib::TooLarge>(r.outcome));
    EXPECT_EQ(std::get<dib::TooLarge>(r.outcome), (dib::TooLarge{10000, 8000}));

    // A blob name with no file behind it gives FitFailed.
    EXPECT_TRUE(std::holds_alternative<dib::FitFailed>(preview(images::BlobFile{"gone_0.bin"}, 64, 64).outcome));
}

}  // namespace
