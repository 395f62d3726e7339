#include <string>

#include <gtest/gtest.h>

#include "platform/win32/WideText.h"

namespace {

TEST(WideText, RoundTripsEveryKindOfCharacter)
{
    const std::string names[] = {
        "",
        "plain.txt",
        "Фото съёмки.JPG",         // Cyrillic, Ё
        "\xf0\x9f\x98\x80 smile",  // beyond U+FFFF: a surrogate pair
        "non\u00a0breaking\u2014dash",
    };
    for (const std::string& name : names)
        EXPECT_EQ(Utf8FromWide(WideFromUtf8(name)), name) << name;
    EXPECT_EQ(WideFromUtf8("Фо"), std::wstring(L"\u0424\u043e"));
    EXPECT_EQ(WideFromUtf8("\xf0\x9f\x98\x80"), std::wstring(L"\xd83d\xde00"));
}

TEST(WideText, BrokenTextBecomesReplacementCharacters)
{
    // Such text must never name an existing file by chance.
    EXPECT_EQ(WideFromUtf8(std::string("a\xff") + "b"), std::wstring(L"a\xfffd") + L"b");
    EXPECT_EQ(Utf8FromWide(std::wstring(L"a\xd800") + L"b"), std::string("a\xef\xbf\xbd") + "b");
}

}  // namespace
