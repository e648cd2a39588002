#include <gtest/gtest.h>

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
