// The folder where TAVIN puts pictures handed to other programs is emptied
// at every start and end, and of a cleared history's pictures; a TEMP set to
// the wrong place must not turn that into deleting from the data folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "e2e/tavin_process.hpp"
#include "support/temp_dir.hpp"
#include "utf/wide.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::DataFolder;
using e2e::TavinProcess;

// TMP and TEMP, which programs started now inherit, set to a folder for the
// object's life.
class UserTempSetTo {
public:
    explicit UserTempSetTo(const fs::path& folder) {
        for (auto& [name, old] : saved_) {
            wchar_t buffer[32768];
            const DWORD length = ::GetEnvironmentVariableW(name, buffer, 32768);
            if (length > 0 && length < 32768) old = std::wstring(buffer, length);
            ::SetEnvironmentVariableW(name, folder.c_str());
        }
    }
    ~UserTempSetTo() {
        for (const auto& [name, old] : saved_) ::SetEnvironmentVariableW(name, old ? old->c_str() : nullptr);
    }
    UserTempSetTo(const UserTempSetTo&) = delete;
    UserTempSetTo& operator=(const UserTempSetTo&) = delete;

private:
    std::pair<const wchar_t*, std::optional<std::wstring>> saved_[2] = {{L"TMP", {}}, {L"TEMP", {}}};
};

std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The name of the blob file of the data folder that holds the text as
// UTF-16; empty when none does.
std::wstring blob_holding(const fs::path& data, const std::wstring& text) {
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    std::error_code error;
    for (const auto& e : fs::directory_iterator(data / "blobs", error)) {
        if (e.path().extension() != ".tmp" && file_text(e.path()).find(bytes) != std::string::npos)
            return e.path().filename().wstring();
    }
    return {};
}

bool a_blob_holds(const fs::path& data, const std::wstring& text) { return !blob_holding(data, text).empty(); }

// Starts TAVIN.exe with TEMP set to `outer`, from `outer` itself or, with
// `data_named_tavin`, from its folder TAVIN: then TEMP\TAVIN, where the
// program would put its pictures, is its data folder. Returns the data
// folder.
fs::path start_under_temp(const DataFolder& outer, bool data_named_tavin, std::optional<TavinProcess>& tavin) {
    fs::path data = outer.path();
    if (data_named_tavin) {
        data = outer.path() / L"TAVIN";
        fs::create_directory(data);
        fs::copy_file(outer.exe(), data / L"TAVIN.exe");
    }
    test::write_file(data / L"config.toml", e2e::kNoTrayConfig);
    UserTempSetTo temp(outer.path());
    tavin.emplace(data / L"TAVIN.exe");
    return data;
}

// A picture's name as the program writes it: "{entry}-{uuid}.bmp".
constexpr const wchar_t* kLeftOver = L"0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0-1f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0.bmp";

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(TempFolder, ATempThatIsOrHoldsTheDataFolderNeverCostsItsFiles) {
    const std::string refusal = "はデータフォルダか TAVIN.exe を含むため、画像を書き出すのに使えません";
    const struct {
        const char* name;
        bool data_named_tavin;  // TEMP is the data folder's parent: TEMP\TAVIN is the data folder
        size_t refusals;        // said once, at the start
    } cases[] = {
        {"TEMP is the folder that holds TAVIN\\TAVIN.exe", true, 1},
        {"TEMP is the data folder itself: its folder TAVIN is the program's own", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder outer;
        if (!c.data_named_tavin) {
            // A picture a former run left for another program.
            fs::create_directory(outer.path() / L"TAVIN");
            test::write_file(outer.path() / L"TAVIN" / kLeftOver, "BM");
        }
        std::optional<TavinProcess> tavin;
        const fs::path data = start_under_temp(outer, c.data_named_tavin, tavin);
        HWND viewer = e2e::wait_for_visible_viewer(*tavin);
        ASSERT_TRUE(viewer);
        const std::wstring copied = L"一時フォルダを確かめるコピー";
        ASSERT_TRUE(e2e::write_clipboard_text(copied));
        ASSERT_TRUE(e2e::wait_until([&] { return a_blob_holds(data, copied); })) << tavin->standard_error();
        ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
        EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();

        EXPECT_NE(file_text(data / L"history.toml").find(utf::narrow(copied)), std::string::npos);
        EXPECT_TRUE(a_blob_holds(data, copied));
        EXPECT_NE(file_text(data / L"config.toml").find("show_trayicon = false"), std::string::npos);
        EXPECT_TRUE(fs::exists(data / L"TAVIN.exe"));
        EXPECT_EQ(count_of(tavin->standard_error(), refusal), c.refusals) << tavin->standard_error();
        if (!c.data_named_tavin) {
            EXPECT_FALSE(fs::exists(data / L"TAVIN")) << "emptied as always";
        }
    }
}

// Clearing the history removes the pictures of its entries from the picture
// folder, and from a refused one nothing, though a file there is named as
// a picture of a cleared entry.
TEST(TempFolder, ClearingTheHistoryRemovesNothingFromARefusedFolder) {
    const WPARAM kClearHistoryCommand = 201;
    const int kDeleteButton = 1000;
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "TEMP\\TAVIN is the data folder" : "TEMP\\TAVIN is the program's own");
        DataFolder outer;
        std::optional<TavinProcess> tavin;
        const fs::path data = start_under_temp(outer, refused, tavin);
        HWND viewer = e2e::wait_for_visible_viewer(*tavin);
        ASSERT_TRUE(viewer);
        const std::wstring copied = L"消される履歴";
        ASSERT_TRUE(e2e::write_clipboard_text(copied));
        ASSERT_TRUE(e2e::wait_until([&] { return a_blob_holds(data, copied); })) << tavin->standard_error();
        const std::wstring blob = blob_holding(data, copied);
        const fs::path copy_of_entry = outer.path() / L"TAVIN" /
                                       (blob.substr(0, blob.find(L'_')) + L"-1f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0.bmp");
        fs::create_directories(copy_of_entry.parent_path());
        test::write_file(copy_of_entry, "BM");

        ASSERT_TRUE(::PostMessageW(viewer, WM_COMMAND, kClearHistoryCommand, 0));
        const auto question = tavin->wait_for_dialog(L"履歴のクリア");
        ASSERT_TRUE(question) << tavin->standard_error();
        ::PostMessageW(*question, TDM_CLICK_BUTTON, kDeleteButton, 0);
        // Looked for by name: a file read here could not be deleted meanwhile.
        EXPECT_TRUE(e2e::wait_until([&] { return !fs::exists(data / L"blobs" / blob); })) << tavin->standard_error();
        if (!refused) {
            EXPECT_TRUE(e2e::wait_until([&] { return !fs::exists(copy_of_entry); }));
        }
        ASSERT_TRUE(::PostMessageW(viewer, WM_CLOSE, 0, 0));
        EXPECT_EQ(tavin->wait_for_exit(), 0u) << tavin->standard_error();
        EXPECT_EQ(fs::exists(copy_of_entry), refused) << "nothing in a refused folder is removed, even at the end";
        EXPECT_TRUE(fs::exists(data / L"TAVIN.exe"));
    }
}

}  // namespace
