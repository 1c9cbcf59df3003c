#include "clipboard/write_error.hpp"

#include "win/error_text.hpp"

namespace clipboard {

std::string clipboard_write_error_text(const ClipboardWriteError& error) {
    switch (error.kind) {
    case ClipboardWriteError::Kind::CannotUse:
        return fmt::format("クリップボードを使えません（{}）", win::hresult_text(error.hresult));
    case ClipboardWriteError::Kind::NothingWritten:
        return "どの形式もクリップボードへ書けませんでした";
    case ClipboardWriteError::Kind::NothingWrittenEmptied:
        return "どの形式もクリップボードへ書けませんでした（クリップボードは空になっています）";
    }
    return {};
}

}  // namespace clipboard
