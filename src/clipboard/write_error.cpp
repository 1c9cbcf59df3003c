/*
 * Turns a clipboard write error into the Japanese message that the fmt formatter prints.
 */
#include "clipboard/write_error.hpp"


namespace clipboard {

std::string clipboard_write_error_text(const ClipboardWriteError& error) {
    switch (error.kind) {
    case ClipboardWriteError::Kind::CannotUse:
        // Without a system error the parentheses stay empty.
        return fmt::format("クリップボードを使えません（{}）", error.system ? error.system->hresult_text() : std::string());
    case ClipboardWriteError::Kind::NothingWritten:
        return "どの形式もクリップボードへ書けませんでした";
    case ClipboardWriteError::Kind::NothingWrittenEmptied:
        return "どの形式もクリップボードへ書けませんでした（クリップボードは空になっています）";
    }
    // Reached only for a kind value outside the enumerators, and gives empty text.
    return {};
}

}  // namespace clipboard
