#pragma once

// The real viewer, shown, with an application of the test's choosing, for
// the tests of naming, renaming and dragging.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "viewer/viewer_create.hpp"
#include "viewer/viewer_state.hpp"

namespace viewer_test {

// The tree's labels in pre-order, each indented by two spaces a level.
std::vector<std::string> tree_labels(HWND tree);

template <typename Host>
class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = viewer::create_viewer(host, {760, 720, std::nullopt, false});
        ASSERT_TRUE(made) << made.error();
        window = *made;
        ::ShowWindow(window, SW_SHOW);
        ::SetForegroundWindow(window);
        state = viewer::find_viewer_state(window);
        tree = ::GetDlgItem(window, viewer::IDC_VIEWER_TREE);
        list = ::GetDlgItem(window, viewer::IDC_VIEWER_LIST);
    }
    void TearDown() override {
        if (window && ::IsWindow(window)) viewer::destroy_viewer(window);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }

    std::shared_ptr<Host> host = std::make_shared<Host>();
    HWND window = nullptr;
    viewer::ViewerState* state = nullptr;
    HWND tree = nullptr, list = nullptr;
};

}  // namespace viewer_test
