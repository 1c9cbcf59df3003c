/*
 * Places the image loader's decoded answers in the viewer's model as the preview bitmap, a row's
 * thumbnail or the preview's notice. on_image_result first leases the loader link to take the
 * waiting results, read the latest preview number and settle the wanted set. It then leases the
 * model, where image_result_use judges each result against the model's current epoch and preview.
 * The window changes are gathered in a Placed and made only after that lease ends. release_preview
 * raises thumbnail_epoch, which request_image stamps on every request and each expectation
 * carries, and empties the thumbnails.
 */
#include "viewer/image_results.hpp"

#include <commctrl.h>

#include <string>
#include <variant>
#include <vector>

#include "ui/rgba_bitmaps.hpp"
#include "image_loader/image_acceptance.hpp"
#include "viewer/preview_content.hpp"
#include "viewer/preview_pane.hpp"
#include "viewer/row_lookup.hpp"
#include "viewer/viewer_actions.hpp"

namespace viewer {

namespace {

// What on_image_result does to the windows once the model is no longer in use.
struct Placed {
    std::optional<std::string> preview_text;  // a notice or the placeholder
    // Passed on to set_preview_text; set only for the kNoPreview text, and cleared for a too-large
    // notice.
    bool preview_placeholder = false;
    bool preview_bitmap = false;
    // Set only when a bitmap arrives while the model has a preview_source.
    bool restart_layout_timer = false;
    // List indices whose rows gained a thumbnail and must be redrawn.
    std::vector<int> rows;
};

// The model's state at this moment, plus the latest preview number read once for the batch, as
// image_result_use compares it against each result.
images::ImageExpectation expectation(const ViewModel& model, uint64_t latest_preview) {
    return {model.thumbnail_epoch, model.preview_pending, model.preview_id, latest_preview};
}

// A row whose thumbnail is unknown, or already loaded, is not waiting for one.
bool thumbnail_awaited(const ViewModel& model, const EntryId& id) {
    const Thumbnail* thumbnail = model.thumbnails.find(id);
    return thumbnail && thumbnail->state == Thumbnail::State::Requested;
}

// The old bitmap is dropped before converting. If bgra_to_bitmap yields nothing, the model holds
// no bitmap, yet preview_shown and the full size are still set. A failed or other outcome keeps
// text placed by an earlier result of the same batch; it sets kNoPreview only when none was
// placed.
void place_preview(ViewModel& model, const images::ImageResult& result, Placed& placed) {
    if (const auto* image = std::get_if<dib::BoxImage>(&result.outcome)) {
        model.preview_bitmap.reset();
        if (auto section = ui::bgra_to_bitmap(image->width, image->height, image->pixels))
            model.preview_bitmap = PreviewBitmap{std::move(section->bitmap), section->width, section->height};
        model.preview_shown = true;
        model.preview_full_size = {image->source_width, image->source_height};
        placed.preview_bitmap = true;
        placed.restart_layout_timer = model.preview_source.has_value();
    } else if (const auto* large = std::get_if<dib::TooLarge>(&result.outcome)) {
        placed.preview_text = too_large_preview(large->width, large->height);
        placed.preview_placeholder = false;
    } else if (!placed.preview_text) {
        placed.preview_text = std::string(kNoPreview);
        placed.preview_placeholder = true;
    }
}

void place_thumbnail(ViewModel& model, const images::ImageResult& result, Placed& placed) {
    const auto& image = std::get<dib::BoxImage>(result.outcome);
    auto section = ui::bgra_to_bitmap(image.width, image.height, image.pixels);
    if (!section) return;  // stays requested: the row keeps its icon
    // Only a row still in the list is queued for redraw; the thumbnail is stored either way.
    model.thumbnails.loaded(result.id, std::move(section->bitmap), section->width, section->height);
    if (const auto index = row_index(model.rows, result.id)) placed.rows.push_back(*index);
}

}  // namespace

// Without viewer state the link is not kept and goes out of scope here.
void attach_image_loader(HWND window, images::ImageLoaderLink link) {
    if (auto* state = find_viewer_state(window)) *state->image_loader.use() = std::move(link);
}

void request_image(ViewerState& state, const EntryId& id, bool is_preview, images::ImageSource source,
                   uint32_t box_width, uint32_t box_height) {
    // This model lease ends with the statement, before the loader link is leased, so the two are
    // never held together here.
    const uint64_t epoch = state.model.use()->thumbnail_epoch;
    auto link = state.image_loader.use();
    (void)images::send_image_request(*link, epoch, id, is_preview, std::move(source), box_width, box_height);
}

void on_image_result(HWND window, ViewerState& state) {
    std::vector<images::ImageResult> results;
    uint64_t latest_preview = 0;
    {
        auto link = state.image_loader.use();
        // Results are taken while the link is leased; an empty batch changes nothing.
        results = images::take_image_results(*link);
        if (results.empty()) return;
        if (link->latest_preview) latest_preview = link->latest_preview->load();
        if (link->wanted) images::settle_wanted(*link->wanted, results, state.model.use()->thumbnail_epoch);
    }
    Placed placed;
    {
        auto model = state.model.use();
        for (const auto& result : results) {
            // A thumbnail counts as awaited only while its entry is still Requested and its row is
            // still listed.
            const bool awaited = !result.is_preview && thumbnail_awaited(*model, result.id) &&
                                 row_index(model->rows, result.id).has_value();
            switch (images::image_result_use(result, expectation(*model, latest_preview), awaited)) {
            case images::ImageUse::Preview:
                place_preview(*model, result, placed);
                break;
            case images::ImageUse::Thumbnail:
                place_thumbnail(*model, result, placed);
                break;
            case images::ImageUse::Drop:
                break;
            }
        }
    }
    // These calls may reach handlers that use the model again; with the lease still held, InUse
    // would throw.
    if (placed.preview_text) set_preview_text(window, *placed.preview_text, placed.preview_placeholder);
    if (HWND list = ::GetDlgItem(window, IDC_VIEWER_LIST))
        for (int index : placed.rows) ::SendMessageW(list, LVM_REDRAWITEMS, index, index);
    if (placed.preview_bitmap) {
        if (HWND preview = ::GetDlgItem(window, IDC_VIEWER_IMAGE_PREVIEW)) ::InvalidateRect(preview, nullptr, TRUE);
        if (placed.restart_layout_timer) ::SetTimer(window, TIMER_PREVIEW_LAYOUT, kPreviewLayoutMs, nullptr);
    }
}

void release_preview(ViewerState& state) {
    {
        auto model = state.model.use();
        // Raising the epoch and clearing thumbnails makes draw_row_picture find no entry and ask
        // again on the next paint.
        ++model->thumbnail_epoch;
        model->thumbnails.clear();
        model->preview_pending = false;
        model->preview_bitmap.reset();
        model->preview_source.reset();
        model->preview_shown = false;
    }
    // Taken after the model lease has ended.
    images::forget_wanted_images(*state.image_loader.use());
}

}  // namespace viewer
