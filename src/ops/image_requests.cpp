/*
 * Opens an entry's picture in another program or shows it in its folder. open_image holds a store
 * operation while read_picture loads the bitmap under the writers' lock, either as stored WebP
 * bytes or as a DIB to which a BMP file header is added. The picture is written to a new file in
 * the picture folder while a job slot is held. A detached "tavin-shell" thread then calls the
 * shell function for the mode, posts a notice when it fails and releases the slot, which lets
 * finish_picture_folder tell which files may still be in use.
 */
#include "ops/image_requests.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <variant>

#include <windows.h>

#include <fmt/format.h>

#include "ops/bmp_file.hpp"
#include "runtime/thread.hpp"
#include "store/blob_kind.hpp"
#include "store/entry_data.hpp"
#include "store/removal.hpp"
#include "store/store_open.hpp"
#include "tools/format_names.hpp"
#include "utf/wide.hpp"
#include "win/file_access.hpp"
#include "win/random.hpp"
#include "win/unique.hpp"

namespace ops {
namespace {

using Kind = store::StoreOpError::Kind;

// WriteFile takes a DWORD length, so large pictures are written in pieces of 1 GiB.
constexpr DWORD kWriteChunk = 1u << 30;

// The picture as the file will hold it.
struct Picture {
    std::vector<uint8_t> bytes;
    bool webp = false;
};

bool is_stored_webp(const store::FormatMeta& format) {
    return format.format_name == text::kBitmapFormat && store::is_webp_blob(format.blob);
}

// Under the writers' lock, as loading an entry always is, so no blob is
// replaced or deleted meanwhile. Only the files are read here: the store's
// own operations would take the lock a second time. Nothing when the entry
// has no bitmap.
std::expected<std::optional<Picture>, store::OpOutcome> read_picture(OpsContext& context, EntrySource source,
                                                                     const store::EntryId& id) {
    const auto failed_with = [](const store::StoreOpError& e) { return std::unexpected(store::describe_op_result(e)); };
    // The writers' lock is held until the function returns, through the blob reads below.
    auto writers = store::lock_writers_and_retry(*context.store);
    if (!writers) return failed_with(writers.error());
    std::optional<store::EntryLookup> lookup;
    {
        auto data = context.store->lock_data();
        if (!data) return failed_with(data.error());
        lookup = source == EntrySource::Pinned ? store::lookup_pinned_item(**data, id)
                                               : store::lookup_history_entry(**data, id);
    }
    if (!lookup) return failed_with(store::StoreOpError::of(Kind::ItemNotFound));

    // A stored WebP picture is written unchanged, without decoding, and its file gets the .webp
    // extension.
    const auto webp = std::ranges::find_if(lookup->meta.formats, is_stored_webp);
    if (webp != lookup->meta.formats.end()) {
        auto read = store::read_blob_as_format(lookup->data_dir, webp->blob, UINT64_MAX);
        auto* bytes = std::get_if<store::WebpBlobData>(&read);
        // When the blob does not read back as WebP bytes, this is reported as missing bitmap data.
        if (!bytes) return failed_with(store::StoreOpError::store(store::StoreError::missing_data(std::string(text::kBitmapFormat))));
        return Picture{std::move(bytes->bytes), true};
    }
    auto loaded = store::load_entry_formats(std::move(*lookup));
    if (!loaded) return failed_with(store::StoreOpError::store(loaded.error()));
    if (!*loaded) return std::nullopt;
    auto& formats = (*loaded)->formats;
    const auto bitmap = std::ranges::find(formats, text::kBitmapFormat, &store::StoredFormat::format_name);
    if (bitmap == formats.end()) return std::nullopt;
    return Picture{std::move(bitmap->data), false};
}

bool write_all(HANDLE file, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), kWriteChunk));
        DWORD written = 0;
        // A write that reports zero bytes counts as a failure, so the loop cannot spin forever.
        if (!::WriteFile(file, bytes.data(), want, &written, nullptr) || written == 0) return false;
        // A short write is continued from the first byte not yet written.
        bytes = bytes.subspan(written);
    }
    return true;
}

app::ActionKind failure_kind(ImageMode mode) {
    return mode == ImageMode::Open ? app::ActionKind::OpenImage : app::ActionKind::ExportImage;
}

}  // namespace

std::expected<std::filesystem::path, std::string> write_temp_file(const PictureFolder& folder,
                                                                  const store::EntryId& id, std::string_view extension,
                                                                  std::span<const std::span<const uint8_t>> pieces) {
    if (auto made = win::file_access::create_folders(folder.path()); !made)
        return std::unexpected(fmt::format("一時フォルダを作れません（{}）", made.error().os_text()));
    // The random UUID keeps names unique for the same entry, and CREATE_NEW fails rather than
    // overwrite an existing file.
    const auto path =
        folder.path() / utf::widen(fmt::format("{}-{}.{}", id.text(), win::uuid_text(win::new_uuid_v4()), extension));
    win::UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::unexpected(fmt::format("一時ファイルを作れません（{}）", win::SystemError::last().os_text()));
    // The pieces are written in order, so the BMP header comes before the DIB.
    for (const auto piece : pieces) {
        // A partial file stays until the next start empties the folder.
        if (!write_all(file.get(), piece))
            return std::unexpected(fmt::format("一時ファイルへ書けません（{}）", win::SystemError::last().os_text()));
    }
    return path;
}

OpResult open_image(OpsContext& context, EntrySource source, const store::EntryId& id, ImageMode mode) {
    // The store operation stays open through the file write, so closing the store waits for it.
    auto op = store::begin_op(context.store);
    if (!op) return from_store_error(op.error());
    auto picture = read_picture(context, source, id);
    if (!picture) return picture.error();
    if (!*picture) return std::nullopt;
    // Written there, the picture would stay for good: the folder is never
    // emptied.
    if (!context.pictures) return failed(context.pictures.error());

    // The slot is claimed before the file is written; any early return below releases it through
    // its destructor.
    auto slot = admit_image_job(context.image_jobs, std::chrono::steady_clock::now(), id);
    if (!slot) return failed(fmt::format("ほかの画像を開いている途中です（同時に開けるのは {} 件まで）", MAX_IMAGE_OPENS));

    const std::vector<uint8_t>& bytes = (*picture)->bytes;
    // The header lives in this function because `pieces` only refers to it.
    std::array<uint8_t, 14> header{};
    std::vector<std::span<const uint8_t>> pieces;
    if (!(*picture)->webp) {
        const auto built = bmp_file_header(bytes);
        if (!built) return failed(dib::fmt_image_error(built.error()));
        header = *built;
        pieces.push_back(header);
    }
    pieces.push_back(bytes);
    // Checked right before the file is made, so a withdrawn request leaves no file behind.
    if (!go_ahead(context)) return withdrawn();
    auto path = write_temp_file(*context.pictures, id, (*picture)->webp ? "webp" : "bmp", pieces);
    if (!path) return failed(path.error());

    // The slot moves into the job, so the job thread releases it once it is handed over.
    if (auto error = spawn_job_thread(ImageJob{std::move(*path), mode, std::move(*slot), context.notices, context.shell}))
        return failed(std::move(*error));
    return std::nullopt;
}

std::optional<std::string> spawn_job_thread(ImageJob job) {
    // The job is captured through a shared_ptr and moved out when the thread runs.
    auto started = app::start_thread("tavin-shell", [job = std::make_shared<ImageJob>(std::move(job))]() mutable {
        run_job(std::move(*job));
    });
    if (!started) return fmt::format("起動用のスレッドを作れません（{}）", started.error().os_text());
    // Nothing joins the thread; the end of the program learns of running jobs only through the job
    // count.
    started->detach();
    return std::nullopt;
}

void run_job(ImageJob job) {
    const auto& call = job.mode == ImageMode::Open ? job.shell.open : job.shell.show_in_folder;
    // A failed shell call is reported as opening or exporting the image, according to the mode.
    if (auto error = call(job.path)) app::post_notice(job.notices, app::ActionFailed{failure_kind(job.mode), *error});
    // The slot is given back only after the shell call returns, so the file counts as in use until
    // then.
    job.slot.release();
}

}  // namespace ops
