/*
 * Checks win's error texts. system_message gives the system's text for a code, trimmed, with its
 * inserts filled or dropped. os_error_text adds the code in decimal, and hresult_text adds it in
 * hex. hresult_from_win32 maps Win32 codes to HRESULTs, and a SystemError built from either kind
 * of code yields both forms.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "win/system_error.hpp"

namespace {

TEST(ErrorText, OsErrorCarriesSystemMessageAndDecimalCode) {
    for (uint32_t code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED}) {
        const auto message = win::system_message(code);
        ASSERT_FALSE(message.empty());
        // Trailing line breaks and spaces must be cut from the system's text.
        EXPECT_TRUE(message.back() != '\n' && message.back() != '\r' && message.back() != ' ');
        // For code 2 the text is the message followed by " (os error 2)".
        EXPECT_EQ(win::os_error_text(code), message + " (os error " + std::to_string(code) + ")");
    }
}

TEST(ErrorText, InsertsNameTheSubjectOrAreLeftOut) {
    // "%1 is not a valid Win32 application." and its kin name the file.
    const auto named = win::system_message(ERROR_BAD_EXE_FORMAT, "C:\\tmp\\画像.bmp");
    EXPECT_NE(named.find("C:\\tmp\\画像.bmp"), std::string::npos) << named;
    EXPECT_EQ(named.find('%'), std::string::npos) << named;
    // Without a subject the insert is dropped and no '%' is left.
    const auto bare = win::system_message(ERROR_BAD_EXE_FORMAT);
    EXPECT_FALSE(bare.empty());
    EXPECT_EQ(bare.find('%'), std::string::npos) << bare;
    // A message without an insert ignores the subject.
    EXPECT_EQ(win::system_message(ERROR_ACCESS_DENIED, "C:\\x"), win::system_message(ERROR_ACCESS_DENIED));
}

TEST(ErrorText, HresultFromLastError) {
    // The code is ORed into 0x80070000, the Win32 facility with the failure bit set, so 2 gives
    // 0x80070002.
    EXPECT_EQ(win::hresult_from_win32(ERROR_FILE_NOT_FOUND), int32_t(0x80070002u));
    EXPECT_EQ(win::hresult_from_win32(ERROR_ACCESS_DENIED), int32_t(0x80070005u));
    EXPECT_EQ(win::hresult_from_win32(0x12345), int32_t(0x80072345u));  // low 16 bits only
    // Zero stays zero, and a value already negative as an HRESULT passes through unchanged.
    EXPECT_EQ(win::hresult_from_win32(0), 0);
    EXPECT_EQ(win::hresult_from_win32(0x80004005u), int32_t(0x80004005u));
}

TEST(ErrorText, HresultShowsMessageAndUpperCaseHex) {
    const int32_t hr = win::hresult_from_win32(ERROR_ACCESS_DENIED);
    // The code is shown as eight upper-case hex digits after 0x.
    EXPECT_EQ(win::hresult_text(hr), win::system_message(0x80070005u) + " (0x80070005)");
    // No system text: the code alone.
    EXPECT_EQ(win::hresult_text(int32_t(0x8ABCDEF1u)), "0x8ABCDEF1");
}

// The last error is set anew before each read, so both forms read the same code.
TEST(ErrorText, LastErrorForms) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win::SystemError::last().os_text(), win::os_error_text(ERROR_FILE_NOT_FOUND));
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win::SystemError::last().hresult_text(), win::hresult_text(int32_t(0x80070002u)));
}

TEST(ErrorText, EitherOriginHasBothForms) {
    struct Case {
        const char* name;
        win::SystemError error;
        uint32_t code;
        int32_t hresult;
    };
    // An HRESULT of the Win32 facility gives back its Win32 code from code(). Any other HRESULT's
    // code() is its bits as unsigned, here 0x80004005.
    const Case cases[] = {
        {"Win32 code", win::SystemError::from_win32(ERROR_ACCESS_DENIED), ERROR_ACCESS_DENIED, int32_t(0x80070005u)},
        {"HRESULT of the Win32 facility", win::SystemError::from_hresult(int32_t(0x80070005u)), ERROR_ACCESS_DENIED,
         int32_t(0x80070005u)},
        {"other HRESULT", win::SystemError::from_hresult(int32_t(0x80004005u)), 0x80004005u, int32_t(0x80004005u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.code(), c.code);
        EXPECT_EQ(c.error.hresult(), c.hresult);
        EXPECT_EQ(c.error.os_text(), win::os_error_text(c.code));
        EXPECT_EQ(c.error.hresult_text(), win::hresult_text(c.hresult));
    }
}

}  // namespace
