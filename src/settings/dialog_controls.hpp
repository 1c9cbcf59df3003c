#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include <windows.h>

#include "settings/field_tables.hpp"
#include "settings/page_fields.hpp"

namespace settings {

// Texts move between controls and settings as UTF-8; a missing control reads
// as the empty text.
void set_item_text(HWND page, int id, std::string_view text);
std::string get_item_text(HWND page, int id);

// Whether a check box is checked; a missing control reads as unchecked.
bool item_checked(HWND page, int id);

// Fills a drop-down list with its choices and selects one.
void fill_combo(HWND page, int id, std::span<const std::string_view> choices, int selection);

// Enables or disables a control and, when the window just before it is a
// label with a mnemonic ("(&"), the label too; notes without a mnemonic and
// fields that follow another field keep their state.
void enable_item_with_label(HWND page, int id, bool enabled);

// The six pages' controls, as the field rules reach them.
class DialogControls final : public PageControls {
public:
    // Pages that are null have no controls.
    explicit DialogControls(std::array<HWND, page_count> pages) : pages_(pages) {}
    static DialogControls of(std::span<const HWND> pages);
    static DialogControls single(HWND page, int index);

    bool checked(int page, int id) const override;
    void set_checked(int page, int id, bool on) override;
    std::string text(int page, int id) const override;
    void set_text(int page, int id, std::string_view text) override;
    int selection(int page, int id) const override;
    void fill_combo(int page, int id, std::span<const std::string_view> choices, int selection) override;
    void set_range(int page, int updown, uint32_t min, uint32_t max) override;
    void enable(int page, int id, bool on) override;

private:
    HWND page(int index) const;
    HWND item(int index, int id) const;

    std::array<HWND, page_count> pages_{};
};

}  // namespace settings
