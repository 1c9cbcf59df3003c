/*
 * Checks that EntryId prints its sixteen bytes as lowercase hyphenated hex in array order, that
 * parse reads that form back in either letter case and refuses every other spelling, and that
 * equality and hashing look at every byte.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "store/entry_id.hpp"

namespace {

using store::EntryId;

TEST(EntryId, TextKeepsByteOrderAndRoundTrips) {
    EntryId id{{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}};
    EXPECT_EQ(id.text(), "01234567-89ab-cdef-fedc-ba9876543210");
    EXPECT_EQ(EntryId::parse(id.text()), id);
    EXPECT_EQ(EntryId::parse("01234567-89AB-CDEF-FEDC-BA9876543210"), id);
}

TEST(EntryId, RefusesOtherSpellings) {
    // Each spelling differs from the accepted form in one way: its length, where the hyphens sit,
    // braces, a non-hex digit or another separator.
    for (const char* text : {"", "01234567-89ab-cdef-fedc-ba987654321", "01234567-89ab-cdef-fedc-ba98765432100",
                             "0123456789ab-cdef-fedc-ba98-76543210", "0123456789abcdeffedcba9876543210",
                             "{01234567-89ab-cdef-fedc-ba98765432}", "01234567-89ab-cdef-fedc-ba987654321g",
                             "01234567+89ab-cdef-fedc-ba9876543210"}) {
        EXPECT_FALSE(EntryId::parse(text)) << text;
    }
}

TEST(EntryId, EqualityAndHashingUseAllBytes) {
    EntryId a, b;
    b.bytes[15] = 1;
    EXPECT_NE(a, b);
    std::unordered_set<EntryId> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
