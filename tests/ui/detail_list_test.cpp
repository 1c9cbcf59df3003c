/*
 * Checks format_detail_list: the title and a colon, then each item on its own line indented by two
 * spaces. At most twenty items are listed; a longer list ends with one line that counts the rest.
 */
#include "ui/detail_list.hpp"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> numbered(int count) {
    std::vector<std::string> items;
    for (int i = 1; i <= count; ++i) items.push_back("f" + std::to_string(i));
    return items;
}

std::string lines(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += "  f" + std::to_string(i) + "\n";
    return out;
}

TEST(DetailList, ShowsTwentyItemsThenCountsTheRest) {
    EXPECT_EQ(ui::format_detail_list("空", {}), "空:\n");
    EXPECT_EQ(ui::format_detail_list("一つ", {"blobs\\a.bin"}), "一つ:\n  blobs\\a.bin\n");
    EXPECT_EQ(ui::format_detail_list("T", numbered(20)), "T:\n" + lines(20));
    // With 21 items, twenty lines are shown and the count line gives 1.
    EXPECT_EQ(ui::format_detail_list("T", numbered(21)), "T:\n" + lines(20) + "  ほか 1 件\n");
    EXPECT_EQ(ui::format_detail_list("T", numbered(25)), "T:\n" + lines(20) + "  ほか 5 件\n");
}

}  // namespace
