#include <gtest/gtest.h>

#include <cstring>

#include "core/Bstr.h"

TEST(Bstr, AssignCopiesAndTakesItsOwnText)
{
    Bstr text;
    EXPECT_EQ(nullptr, text.Get());
    EXPECT_STREQ(L"", text.Text());

    text.Assign(L"subject");
    EXPECT_STREQ(L"subject", text.Get());
    EXPECT_EQ(7u, SysStringLen(text));
    // Its own text survives being assigned back: the copy is made first.
    text.Assign(text);
    EXPECT_STREQ(L"subject", text.Get());
    text.Assign(nullptr);
    EXPECT_EQ(nullptr, text.Get());
    EXPECT_TRUE(text.IsEmpty());

    // A null text given to the constructor is the empty text, not none.
    Bstr empty(nullptr);
    ASSERT_NE(nullptr, empty.Get());
    EXPECT_TRUE(empty.IsEmpty());
    *empty.Out() = SysAllocString(L"filled");
    EXPECT_STREQ(L"filled", empty.Text());
}

TEST(Bstr, BytesAreHeldAsTheyStand)
{
    // Ink is no text: its bytes keep their count, odd ones and zeros included.
    const unsigned char ink[] = {0x01, 0x00, 0xFE};
    Bstr held(ink, sizeof ink);
    ASSERT_NE(nullptr, held.Get());
    ASSERT_EQ(3u, SysStringByteLen(held));
    EXPECT_EQ(0, memcmp(ink, held.Get(), sizeof ink));

    Bstr none(nullptr, 0);
    ASSERT_NE(nullptr, none.Get());
    EXPECT_EQ(0u, SysStringByteLen(none));
}
