/*
 * Tests image loading from three sides: how load_image reads each kind of source and fits it to a
 * box, how image_loader answers only requests still wanted, and how the acceptance rules pick
 * which answers the caller uses. FakeFiles keeps blobs in memory and records each read with its
 * limit, so tests check both the outcome and how much was read. A raw bitmap blob is judged by a
 * first 64-byte header read, and only a plausible size leads to a second, full read. Preview
 * requests carry rising generations, and thumbnails carry generation 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "support/entry_ids.hpp"
#include "image_fixture.hpp"
#include "images/dib_fixture.hpp"
#include "images/fit_size.hpp"
#include "images/webp_storage.hpp"
#include "image_loader/image_acceptance.hpp"
#include "image_loader/image_loader.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

using viewer_test::dib_of;
using viewer_test::id;

// A WebP encoding of dib_of's busy-pattern bitmap.
Bytes webp_of(int32_t width, int32_t height) { return *dib::dib_to_webp(dib_of(width, height)); }

// Only the header of a raw bitmap blob: the loader must judge it from these.
Bytes raw_header(int32_t width, int32_t height) {
    // 64 bytes holding a 40-byte header size, the width and height as two's-complement 32-bit
    // values, one plane and 32 bits per pixel; no pixels follow.
    Bytes b(64, 0);
    test::put_u32(b, 0, 40);
    test::put_u32(b, 4, static_cast<uint32_t>(width));
    test::put_u32(b, 8, static_cast<uint32_t>(height));
    b[12] = 1;
    b[14] = 32;
    return b;
}

// Blob files in memory, with a record of every read and its limit.
struct FakeFiles {
    std::map<std::string, Bytes, std::less<>> blobs;
    std::vector<std::pair<std::string, uint64_t>> raw_reads, webp_reads;

    images::ImageFiles files() {
        images::ImageFiles f;
        // Returns at most limit bytes of the blob, as a bounded file read would, or nothing when
        // the name is unknown.
        f.read_blob = [this](std::string_view name, uint64_t limit) -> std::optional<Bytes> {
            raw_reads.emplace_back(name, limit);
            const auto it = blobs.find(name);
            if (it == blobs.end()) return std::nullopt;
            return Bytes(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(
                                                                      std::min<uint64_t>(limit, it->second.size())));
        };
        // Records its limit but always returns the whole blob.
        f.read_webp = [this](std::string_view name, uint64_t limit) -> std::optional<dib::WebpBlob> {
            webp_reads.emplace_back(name, limit);
            const auto it = blobs.find(name);
            if (it == blobs.end()) return std::nullopt;
            return dib::WebpBlob{it->second};
        };
        return f;
    }
};

// The source size of a fitted picture, or nothing for TooLarge or FitFailed.
std::optional<dib::PictureSize> source_size(const dib::BoxFit& fit) {
    const auto* image = std::get_if<dib::BoxImage>(&fit);
    if (!image) return std::nullopt;
    return dib::PictureSize{image->source_width, image->source_height};
}

store::SharedFormats formats(std::vector<store::StoredFormat> list) {
    return std::make_shared<const std::vector<store::StoredFormat>>(std::move(list));
}

TEST(ImageLoading, EachSourceIsReadByItsKindAndWebpNamesInAnyCase) {
    FakeFiles fake;
    for (const char* name : {"e_0.webp", "E_0.WEBP", "e_0.WebP", "e_0.thumb.webp", "E_0.THUMB.WEBP"})
        fake.blobs[name] = webp_of(3, 2);
    fake.blobs["e_0.bin"] = dib_of(5, 3);
    // The text format comes first and two bitmaps follow, so the in-memory case proves that the
    // first CF_DIB, 4 × 2, is the one used.
    const auto memory = formats({{"CF_UNICODETEXT", {0, 0}, 13}, {"CF_DIB", dib_of(4, 2), 8}, {"CF_DIB", dib_of(9, 9), 8}});
    struct Case {
        const char* name;
        images::ImageSource source;
        std::optional<dib::PictureSize> size;  // nothing: a failure
        size_t raw_reads, webp_reads;
    };
    const Case cases[] = {
        {"the first CF_DIB in memory", images::InMemory{memory}, dib::PictureSize{4, 2}, 0, 0},
        {"no CF_DIB in memory", images::InMemory{formats({{"CF_UNICODETEXT", {0, 0}, 13}})}, std::nullopt, 0, 0},
        {"no formats", images::InMemory{}, std::nullopt, 0, 0},
        {"WebP blob", images::BlobFile{"e_0.webp"}, dib::PictureSize{3, 2}, 0, 1},
        {"WebP blob in capitals", images::BlobFile{"E_0.WEBP"}, dib::PictureSize{3, 2}, 0, 1},
        {"WebP blob in mixed case", images::BlobFile{"e_0.WebP"}, dib::PictureSize{3, 2}, 0, 1},
        {"raw bitmap blob", images::BlobFile{"e_0.bin"}, dib::PictureSize{5, 3}, 2, 0},
        {"missing raw blob", images::BlobFile{"gone.bin"}, std::nullopt, 1, 0},
        {"missing WebP blob", images::BlobFile{"gone.webp"}, std::nullopt, 0, 1},
        {"thumbnail", images::ThumbnailFile{"e_0.thumb.webp"}, dib::PictureSize{3, 2}, 0, 1},
        {"thumbnail in capitals", images::ThumbnailFile{"E_0.THUMB.WEBP"}, dib::PictureSize{3, 2}, 0, 1},
        {"a thumbnail that is not .thumb.webp is never read", images::ThumbnailFile{"e_0.webp"}, std::nullopt, 0, 0},
        {"the bare suffix", images::ThumbnailFile{"thumb.webp"}, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.raw_reads.clear();
        fake.webp_reads.clear();
        // Each case counts its own reads. A raw blob takes two reads when found (header, then the
        // rest) and one when missing. A WebP or thumbnail file takes one read, and memory takes
        // none.
        EXPECT_EQ(source_size(images::load_image(c.source, 100, 100, fake.files())), c.size);
        EXPECT_EQ(fake.raw_reads.size(), c.raw_reads);
        ASSERT_EQ(fake.webp_reads.size(), c.webp_reads);
        if (c.webp_reads) {
            // Every WebP read is bounded by IMAGE_FILE_LIMIT.
            EXPECT_EQ(fake.webp_reads[0].second, dib::IMAGE_FILE_LIMIT);
        }
    }
}

TEST(ImageLoading, ARawBitmapIsJudgedByItsHeaderBeforeItIsRead) {
    struct Case {
        const char* name;
        Bytes header;
        std::variant<dib::TooLarge, dib::FitFailed> outcome;
        std::vector<uint64_t> read_limits;
    };
    // 8192 × 8192 pixels of 4 bytes each.
    const uint64_t full = 268435456;
    Bytes short_header = raw_header(1, 1);
    short_header.resize(39);
    // Sizes are judged from the header alone: a width of zero or less fails, and so does a zero
    // height. A negative height counts as top-down with its magnitude, so INT32_MIN gives
    // 2147483648 without overflow. A size of 10000 × 8000 is refused without a second read. 8192 ×
    // 8192 passes and is read with a limit of its pixels plus 1048577, which this 64-byte blob
    // cannot fill.
    const Case cases[] = {
        {"header shorter than 40 bytes", short_header, dib::FitFailed{}, {64}},
        {"zero width", raw_header(0, 5), dib::FitFailed{}, {64}},
        {"negative width", raw_header(-5, 5), dib::FitFailed{}, {64}},
        {"zero height", raw_header(5, 0), dib::FitFailed{}, {64}},
        {"10000 × 8000", raw_header(10000, 8000), dib::TooLarge{10000, 8000}, {64}},
        {"top-down 10000 × 8000", raw_header(10000, -8000), dib::TooLarge{10000, 8000}, {64}},
        {"the lowest height", raw_header(1, INT32_MIN), dib::TooLarge{1, 2147483648u}, {64}},
        {"the largest sides", raw_header(INT32_MAX, INT32_MIN), dib::TooLarge{2147483647u, 2147483648u}, {64}},
        {"exactly 256 MiB is read (and is short here)", raw_header(8192, -8192), dib::FitFailed{},
         {64, full + 1048577}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFiles fake;
        fake.blobs["e_0.bin"] = c.header;
        const auto fit = images::load_image(images::BlobFile{"e_0.bin"}, 64, 64, fake.files());
        if (const auto* large = std::get_if<dib::TooLarge>(&c.outcome)) {
            ASSERT_TRUE(std::holds_alternative<dib::TooLarge>(fit));
            EXPECT_EQ(std::get<dib::TooLarge>(fit), *large);
        } else {
            EXPECT_TRUE(std::holds_alternative<dib::FitFailed>(fit));
        }
        std::vector<uint64_t> limits;
        for (const auto& read : fake.raw_reads) limits.push_back(read.second);
        // Only the raw reader is used, and the limits list its reads in order.
        EXPECT_EQ(limits, c.read_limits);
    }
}

TEST(ImageLoading, ARawBitmapMayRunOnOneMebibyteBeyondItsPixels) {
    Bytes dib = test::make_dib({2, 2, 32}, [](uint32_t x, uint32_t y) { return test::busy_pixel(x, y, 255); });
    dib.resize(16 + 1048576, 0);  // 2 × 2 × 4 bytes of pixels and the slack
    FakeFiles fake;
    fake.blobs["e_0.bin"] = dib;
    // Padded to 16 + 1048576 bytes in all, the blob still loads as a 2 × 2 picture.
    EXPECT_EQ(source_size(images::load_image(images::BlobFile{"e_0.bin"}, 10, 10, fake.files())),
              (dib::PictureSize{2, 2}));
    // One byte more and the same blob fails.
    dib.push_back(0);
    fake.blobs["e_0.bin"] = dib;
    EXPECT_TRUE(std::holds_alternative<dib::FitFailed>(
        images::load_image(images::BlobFile{"e_0.bin"}, 10, 10, fake.files())));
}

// The loader's pictures have the size the shared fitting rule gives, which is
// what the preview compares them with; so a result never looks too small for
// its box and is never asked for again at the same size.
TEST(ImageLoading, PicturesFitTheBoxByTheSharedRuleAndAreNeverEnlarged) {
    // Worked cases of fit_to_box. 800 × 600 in 400 × 400 scales by one half to 400 × 300, and 10 ×
    // 10 stays as it is. 1000 × 10 in 50 × 50 gives 50 × 1. 7 × 3 in 5 × 100 gives 5 × 2, as 15/7
    // ≈ 2.14 becomes 2. A 0 × 0 box still gives 1 × 1.
    struct Case { dib::PictureSize source, box, fitted; };
    const Case cases[] = {
        {{800, 600}, {400, 400}, {400, 300}},
        {{10, 10}, {400, 400}, {10, 10}},
        {{1000, 10}, {50, 50}, {50, 1}},
        {{7, 3}, {5, 100}, {5, 2}},
        {{3, 2}, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width << "x" << c.source.height << " in " << c.box.width << "x"
                                        << c.box.height);
        // The shared rule is checked first. Then a WebP blob and a raw blob of the same picture
        // must each load at exactly that size, with 4 bytes per pixel.
        ASSERT_EQ(dib::fit_to_box(c.source, c.box), c.fitted);
        FakeFiles fake;
        fake.blobs["a.webp"] = webp_of(static_cast<int32_t>(c.source.width), static_cast<int32_t>(c.source.height));
        fake.blobs["a.bin"] = dib_of(static_cast<int32_t>(c.source.width), static_cast<int32_t>(c.source.height));
        for (const char* name : {"a.webp", "a.bin"}) {
            const auto fit = images::load_image(images::BlobFile{name}, c.box.width, c.box.height, fake.files());
            const auto* image = std::get_if<dib::BoxImage>(&fit);
            ASSERT_NE(image, nullptr) << name;
            EXPECT_EQ((dib::PictureSize{image->width, image->height}), c.fitted) << name;
            EXPECT_EQ(image->pixels.size(), size_t{c.fitted.width} * c.fitted.height * 4) << name;
        }
    }
}

// Runs the loader over everything sent so far, on this thread.
struct LoaderRun {
    // link is the caller's side and ends the loader's side; both come from make_image_loader_link.
    images::ImageLoaderLink link;
    images::ImageLoaderEnds ends;
    FakeFiles fake;
    int ready = 0;

    LoaderRun() { std::tie(link, ends) = images::make_image_loader_link(); }

    std::vector<images::ImageResult> run() {
        // Dropping the request sender lets image_loader, run here on this thread, return once the
        // queued requests are handled.
        link.requests.reset();
        // The third part is the readiness callback; ready counts its calls.
        images::image_loader({std::move(ends), fake.files(), [this] { ++ready; }});
        return images::take_image_results(link);
    }
};

TEST(ImageLoader, SkipsRequestsNobodyWaitsForAndAnswersTheRest) {
    LoaderRun r;
    r.fake.blobs["ok.webp"] = webp_of(3, 2);
    // Only ids 1 and 3 are wanted as thumbnails, while previews are judged by generation.
    r.link.wanted->add(id(1));
    r.link.wanted->add(id(3));
    const images::BlobFile ok{"ok.webp"}, bad{"bad.webp"};
    images::send_image_request(r.link, 0, id(1), false, ok, 8, 8);   // wanted
    images::send_image_request(r.link, 0, id(2), false, ok, 8, 8);   // its row left the list
    images::send_image_request(r.link, 0, id(3), false, bad, 8, 8);  // fails: no answer
    images::send_image_request(r.link, 0, id(4), true, ok, 8, 8);    // preview 1, outdated by 2
    images::send_image_request(r.link, 0, id(5), true, bad, 8, 8);   // preview 2 fails: answered
    // Of the five requests, id 2 is skipped as unwanted and id 4 as an older preview, and neither
    // is read. Id 3 is read, but a failed thumbnail gets no answer. Id 1 and the failed preview id
    // 5, generation 2, are answered.
    const auto results = r.run();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].id, id(1));
    EXPECT_FALSE(results[0].is_preview);
    EXPECT_EQ(results[0].generation, 0u);
    EXPECT_TRUE(std::holds_alternative<dib::BoxImage>(results[0].outcome));
    EXPECT_EQ(results[1].id, id(5));
    EXPECT_TRUE(results[1].is_preview);
    EXPECT_EQ(results[1].generation, 2u);
    EXPECT_TRUE(std::holds_alternative<dib::FitFailed>(results[1].outcome));
    EXPECT_EQ(r.ready, 2);
    EXPECT_EQ(r.fake.webp_reads.size(), 3u) << "skipped requests are not read";
}

TEST(ImageLoader, ForgettingThePicturesMakesEveryQueuedRequestStale) {
    LoaderRun r;
    r.fake.blobs["ok.webp"] = webp_of(3, 2);
    r.link.wanted->add(id(1));
    images::send_image_request(r.link, 7, id(1), false, images::BlobFile{"ok.webp"}, 8, 8);
    images::send_image_request(r.link, 7, id(2), true, images::BlobFile{"ok.webp"}, 8, 8);
    // Clears the wanted thumbnails and sets the latest preview generation to 0, so neither queued
    // request matches and nothing is read.
    images::forget_wanted_images(r.link);
    EXPECT_EQ(r.link.latest_preview->load(), 0u);
    EXPECT_TRUE(r.run().empty());
    EXPECT_TRUE(r.fake.webp_reads.empty());
}

TEST(ImageLoader, InMemoryPicturesAreLetGoOnceAnswered) {
    LoaderRun r;
    auto memory = formats({{"CF_DIB", dib_of(6, 4), 8}});
    images::send_image_request(r.link, 1, id(1), true, images::InMemory{memory}, 3, 3);
    const auto results = r.run();
    ASSERT_EQ(results.size(), 1u);
    const auto& image = std::get<dib::BoxImage>(results[0].outcome);
    EXPECT_EQ((dib::PictureSize{image.width, image.height}), (dib::PictureSize{3, 2}));
    EXPECT_EQ((dib::PictureSize{image.source_width, image.source_height}), (dib::PictureSize{6, 4}));
    EXPECT_EQ(results[0].epoch, 1u);
    // After answering, the loader holds no reference to the formats, which leaves only this one.
    EXPECT_EQ(memory.use_count(), 1);
}

TEST(ImageLoader, PreviewRequestsAreNumberedAndThumbnailsAreNot) {
    auto [link, ends] = images::make_image_loader_link();
    // Each preview request takes the next generation, starting from 1. A thumbnail request takes 0
    // and leaves the count alone, so the queue holds 1, 0, 2.
    EXPECT_TRUE(images::send_image_request(link, 0, id(1), true, images::BlobFile{"a"}, 1, 1));
    EXPECT_TRUE(images::send_image_request(link, 0, id(1), false, images::BlobFile{"a"}, 1, 1));
    EXPECT_TRUE(images::send_image_request(link, 0, id(1), true, images::BlobFile{"a"}, 1, 1));
    EXPECT_EQ(link.latest_preview->load(), 2u);
    std::vector<uint64_t> generations;
    while (auto request = ends.requests.try_recv()) generations.push_back(request->generation);
    EXPECT_EQ(generations, (std::vector<uint64_t>{1, 0, 2}));

    images::stop_preview_images(link);
    EXPECT_EQ(link.latest_preview->load(), 0u);
    // With the receiving end gone, or on a default link with no channel, sending reports false.
    ends.requests.reset();
    EXPECT_FALSE(images::send_image_request(link, 0, id(1), false, images::BlobFile{"a"}, 1, 1)) << "loader gone";

    images::ImageLoaderLink absent;
    EXPECT_FALSE(images::send_image_request(absent, 0, id(1), true, images::BlobFile{"a"}, 1, 1));
}

TEST(ImageAcceptance, OnlyAnswersStillAwaitedAreUsed) {
    const auto result = [](bool preview, uint64_t epoch, uint8_t n, uint64_t generation, dib::BoxFit outcome) {
        return images::ImageResult{std::move(outcome), epoch, id(n), generation, preview};
    };
    // Epoch 5, with a preview pending for id 1 at generation 3.
    const images::ImageExpectation now{5, true, id(1), 3};
    const dib::BoxFit pixels = dib::BoxImage{{0, 0, 0, 0}, 1, 1, 1, 1};
    const dib::BoxFit large = dib::TooLarge{9, 9};
    const dib::BoxFit failed = dib::FitFailed{};
    struct Case { const char* name; images::ImageResult result; bool awaited; images::ImageUse use; };
    // A preview is used whatever its outcome when epoch, entry and generation all match, even with
    // awaited false. A thumbnail is used only when it is awaited, of the current epoch and holding
    // pixels, so a too-large one keeps the icon.
    const Case cases[] = {
        {"preview awaited", result(true, 5, 1, 3, pixels), false, images::ImageUse::Preview},
        {"too large preview", result(true, 5, 1, 3, large), false, images::ImageUse::Preview},
        {"failed preview", result(true, 5, 1, 3, failed), false, images::ImageUse::Preview},
        {"older epoch", result(true, 4, 1, 3, pixels), false, images::ImageUse::Drop},
        {"another entry", result(true, 5, 2, 3, pixels), false, images::ImageUse::Drop},
        {"older preview", result(true, 5, 1, 2, pixels), false, images::ImageUse::Drop},
        {"thumbnail awaited", result(false, 5, 7, 0, pixels), true, images::ImageUse::Thumbnail},
        {"thumbnail not awaited", result(false, 5, 7, 0, pixels), false, images::ImageUse::Drop},
        {"thumbnail of an older epoch", result(false, 4, 7, 0, pixels), true, images::ImageUse::Drop},
        {"too large thumbnail keeps the icon", result(false, 5, 7, 0, large), true, images::ImageUse::Drop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(images::image_result_use(c.result, now, c.awaited), c.use);
    }
    // With no preview pending, even a matching preview is dropped.
    images::ImageExpectation none = now;
    none.preview_pending = false;
    EXPECT_EQ(images::image_result_use(result(true, 5, 1, 3, pixels), none, false), images::ImageUse::Drop);
}

TEST(ImageAcceptance, AnsweredThumbnailsOfTheCurrentEpochAreNoLongerWanted) {
    images::WantedThumbnails wanted;
    for (uint8_t n = 1; n <= 4; ++n) wanted.add(id(n));
    std::vector<images::ImageResult> results;
    results.push_back({dib::FitFailed{}, 2, id(1), 0, false});
    results.push_back({dib::TooLarge{1, 1}, 1, id(2), 0, false});  // older epoch
    results.push_back({dib::FitFailed{}, 2, id(3), 4, true});       // a preview
    // Only thumbnail results of epoch 2 are struck off, failures included; the ids of the older
    // epoch and of the preview stay wanted.
    images::settle_wanted(wanted, results, 2);
    EXPECT_FALSE(wanted.contains(id(1)));
    EXPECT_TRUE(wanted.contains(id(2)));
    EXPECT_TRUE(wanted.contains(id(3)));
    // keep_if drops every wanted id the predicate rejects, which here is all but id 4.
    wanted.keep_if([](const store::EntryId& e) { return e == id(4); });
    EXPECT_FALSE(wanted.contains(id(2)));
    EXPECT_TRUE(wanted.contains(id(4)));
}

}  // namespace
