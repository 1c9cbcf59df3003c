#include "viewer/preview_pane.hpp"

#include <utility>

#include "store/blob_files.hpp"
#include "store/store.hpp"
#include "utf/wide.hpp"
#include "viewer/image_results.hpp"
#include "viewer/preview_content.hpp"

namespace viewer {

namespace {

// The entry as the preview needs it, copied under the store's lock.
std::optional<PreviewEntry> look_up_entry(store::Store& store, const EntryId& id) {
    auto data = store.lock_data();
    if (!data) return std::nullopt;
    auto found = store::lookup_history_entry(**data, id);
    if (!found) found = store::lookup_pinned_item(**data, id);
    if (!found) return std::nullopt;
    return PreviewEntry{std::move(found->meta), std::move(found->data)};
}

dib::PictureSize client_size(HWND control) {
    RECT r{};
    if (!::GetClientRect(control, &r)) return {1, 1};
    return {static_cast<uint32_t>(std::max<LONG>(r.right, 1)), static_cast<uint32_t>(std::max<LONG>(r.bottom, 1))};
}

void show_picture(HWND window, const EntryId& id, images::ImageSource source) {
    auto* state = find_viewer_state(window);
    HWND text = ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW);
    HWND image = ::GetDlgItem(window, IDC_VIEWER_IMAGE_PREVIEW);
    if (!state || !text || !image) return;
    state->preview_placeholder = false;
    {
        auto model = state->model.use();
        model->preview_pending = true;
        model->preview_id = id;
        model->preview_bitmap.reset();
        model->preview_source = source;
        model->preview_shown = false;
    }
    ::SetWindowTextW(text, L"");
    ::ShowWindow(text, SW_HIDE);
    ::ShowWindow(image, SW_SHOW);
    ::InvalidateRect(image, nullptr, TRUE);
    const auto box = client_size(image);
    request_image(*state, id, true, std::move(source), box.width, box.height);
}

}  // namespace

void refresh_preview(HWND window, store::Store& store, std::optional<EntryId>& preview_row,
                     const std::optional<EntryId>& selection) {
    if (!selection) {
        preview_row.reset();
        const auto none = no_preview();
        set_preview_text(window, none.text, none.placeholder);
        return;
    }
    if (preview_row == selection) return;
    preview_row = selection;

    const auto entry = look_up_entry(store, *selection);
    PreviewContent content = no_preview();
    if (entry) {
        const auto read_blob = [&store](std::string_view name, uint64_t limit) -> std::optional<std::vector<uint8_t>> {
            auto bytes = store::read_blob(store.data_dir(), name, limit);
            if (!bytes) return std::nullopt;
            return std::move(*bytes);
        };
        content = choose_preview(*entry, read_blob);
    }
    if (auto* picture = std::get_if<PreviewPicture>(&content)) {
        show_picture(window, *selection, std::move(picture->source));
        return;
    }
    const auto& text = std::get<PreviewText>(content);
    set_preview_text(window, text.text, text.placeholder);
}

void set_preview_text(HWND window, std::string_view text, bool placeholder) {
    HWND edit = ::GetDlgItem(window, IDC_VIEWER_TEXT_PREVIEW);
    if (!edit) return;
    if (auto* state = find_viewer_state(window)) {
        state->preview_placeholder = placeholder;
        {
            auto model = state->model.use();
            model->preview_pending = false;
            model->preview_bitmap.reset();
            model->preview_source.reset();
            model->preview_shown = false;
        }
        images::stop_preview_images(*state->image_loader.use());
    }
    if (HWND image = ::GetDlgItem(window, IDC_VIEWER_IMAGE_PREVIEW)) ::ShowWindow(image, SW_HIDE);
    ::ShowWindow(edit, SW_SHOW);
    ::SetWindowTextW(edit, utf::widen(text).c_str());
}

void relayout_preview_image(HWND window, ViewerState& state) {
    HWND image = ::GetDlgItem(window, IDC_VIEWER_IMAGE_PREVIEW);
    if (!image) return;
    const auto area = client_size(image);
    images::ImageSource source;
    EntryId id;
    {
        auto model = state.model.use();
        if (!model->preview_pending || !model->preview_source || !model->preview_shown || !model->preview_bitmap)
            return;
        const dib::PictureSize bitmap{model->preview_bitmap->width, model->preview_bitmap->height};
        if (!preview_needs_larger(bitmap, model->preview_full_size, area)) return;
        source = *model->preview_source;
        id = model->preview_id;
    }
    request_image(state, id, true, std::move(source), area.width, area.height);
}

}  // namespace viewer
