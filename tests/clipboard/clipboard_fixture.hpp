#pragma once

// Raw clipboard access for the tests, independent of the code under test.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "win/unique.hpp"

namespace test {

using Bytes = std::vector<uint8_t>;

// A message-only window of the calling thread, to own clipboard openings.
class OwnerWindow {
public:
    OwnerWindow();
    ~OwnerWindow();
    HWND get() const { return window_; }

private:
    HWND window_;
};

// Opens the clipboard for the window (retrying), empties it and sets each
// format's bytes.
void raw_write(HWND owner, const std::vector<std::pair<UINT, Bytes>>& formats);

// The bytes of a format (as many as the block holds), or nothing.
std::optional<Bytes> raw_read(HWND owner, UINT format);

// CF_UNICODETEXT up to its first NUL.
std::wstring raw_text(HWND owner);

// Runs clipboard_peer (beside the test) to hold the clipboard open until
// this object goes away, or for `hold_ms` at most; returns once the peer has
// it open, and lets go and waits for the peer to end when it goes away.
class PeerHolding {
public:
    PeerHolding() : PeerHolding(0) {}
    explicit PeerHolding(int hold_ms);
    ~PeerHolding();

private:
    win::UniqueHandle opened_;
    win::UniqueHandle release_;
    win::UniqueHandle process_;
};

Bytes bytes_of(std::string_view text);
Bytes utf16_bytes(std::wstring_view text);  // with the closing NUL

}  // namespace test
