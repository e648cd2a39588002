#include <gtest/gtest.h>

#include <cwchar>

#include "core/OwnedText.h"

TEST(OwnedText, CopiesAndTakesItsOwnText)
{
    OwnedText text;
    EXPECT_EQ(nullptr, text.Get());

    wchar_t source[] = L"Lunch";
    text.Assign(source);
    source[0] = L'P';
    EXPECT_STREQ(L"Lunch", text); // a copy, not the caller's buffer
    // Its own text survives being assigned back: the copy is made first.
    text.Assign(text);
    EXPECT_STREQ(L"Lunch", text.Get());

    // Null is no text, unlike the empty text.
    text.Assign(L"");
    ASSERT_NE(nullptr, text.Get());
    EXPECT_EQ(0u, wcslen(text));
    text.Assign(nullptr);
    EXPECT_EQ(nullptr, text.Get());
    text.Assign(L"x");
    text.Reset();
    EXPECT_EQ(nullptr, text.Get());
}
