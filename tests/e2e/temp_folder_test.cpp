// The folder where TAVIN puts pictures handed to other programs is emptied
// at every start and end; a TEMP set to the wrong place must not turn that
// into deleting the data folder.
#include <gtest/gtest.h>

#include <windows.h>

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

// Whether a blob file of the data folder holds the text as UTF-16.
bool a_blob_holds(const fs::path& data, const std::wstring& text) {
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    std::error_code error;
    for (const auto& e : fs::directory_iterator(data / "blobs", error)) {
        if (e.path().extension() != ".tmp" && file_text(e.path()).find(bytes) != std::string::npos) return true;
    }
    return false;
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
        fs::path data = outer.path();
        if (c.data_named_tavin) {
            data = outer.path() / L"TAVIN";
            fs::create_directory(data);
            fs::copy_file(outer.exe(), data / L"TAVIN.exe");
        } else {
            // A picture a former run left for another program.
            fs::create_directory(data / L"TAVIN");
            test::write_file(data / L"TAVIN" / kLeftOver, "BM");
        }
        test::write_file(data / L"config.toml", e2e::kNoTrayConfig);

        std::optional<TavinProcess> tavin;
        {
            UserTempSetTo temp(outer.path());
            tavin.emplace(data / L"TAVIN.exe");
        }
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

}  // namespace
