#include "hotkey/menu_choice.hpp"

#include <fmt/format.h>

#include "clipboard/write_error.hpp"
#include "ops/entry_on_clipboard.hpp"
#include "store/entry_rules.hpp"
#include "store/store_open.hpp"
#include "utf/stderr_line.hpp"

namespace hotkey {

namespace {

std::expected<std::vector<store::StoredFormat>, store::StoreOpError> load_chosen(const ChoiceContext& context,
                                                                                 const ChosenEntry& chosen) {
    auto guard = store::begin_op(context.store);
    if (!guard) return std::unexpected(guard.error());
    auto loaded = store::get_entry(*context.store, *guard, chosen.id, chosen.pinned);
    if (!loaded) return std::unexpected(loaded.error());
    return std::move(loaded->formats);
}

bool closing(const store::StoreOpError& error) { return error.kind == store::StoreOpError::Kind::Closed; }

void write_and_paste(const ChoiceContext& context, const ChosenEntry& chosen, const ChoiceSteps& steps) {
    // The keyboard goes back before the entry is loaded. Until then this
    // thread's input is joined to that of the window in front, whose thread
    // waits for this one whenever its own windows change activation (a
    // dialog opened, the viewer hidden at a quit); loading may wait long for
    // the store's writers' lock (a repair of many files holds it), and that
    // window's thread must not wait with it.
    const bool focus_ok = steps.restore_focus();
    auto formats = load_chosen(context, chosen);
    if (!formats) {
        if (!closing(formats.error())) {
            const std::string detail = store::display(formats.error());
            utf::write_stderr_line(fmt::format("メニュー選択エントリの読み込みに失敗: {}", detail));
            if (steps.failed) steps.failed(detail);
        }
        return;
    }
    const auto send_settings = ops::read_send_settings(*context.config);
    const bool auto_paste = context.config->read([](const config::Config& c) { return c.hotkey.auto_paste; });
    if (chosen.ctrl) store::keep_text_formats_only(*formats);

    {
        auto guard = store::begin_op(context.store);
        if (!guard) return;
        auto written = ops::write_entry_formats_if(*context.clipboard, std::move(*formats), chosen.pinned,
                                                   send_settings, context.ledger.get());
        if (!written) {
            utf::write_stderr_line(fmt::format("クリップボードへの書き込みに失敗: {}", written.error()));
            if (steps.failed) steps.failed(fmt::format("{}", written.error()));
            return;
        }
        if (!*written) return;
    }
    if (!chosen.shift && focus_ok && auto_paste) steps.auto_paste();
    steps.wake();
}

}  // namespace

void carry_out_choice(const ChoiceContext& context, const ChosenEntry& chosen, const ChoiceSteps& steps) {
    const app::PieceUnderWay under_way(context.ledger.get(), app::ActionKind::SendToClipboard);
    if (!under_way) {
        steps.restore_focus();
        return;
    }
    write_and_paste(context, chosen, steps);
}

}  // namespace hotkey
