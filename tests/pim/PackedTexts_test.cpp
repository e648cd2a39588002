/*
 * Checks a fixed set of text slots that copy what they are given: single changes, a whole record
 * at once, and clearing. A slot without a text gives null, which differs from an empty text.
 */
#include "pim/PackedTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PackedTexts, SlotsHoldTheirOwnTextsThroughChanges)
{
    PackedTexts texts;
    EXPECT_EQ(texts.Get(0), nullptr);
    EXPECT_EQ(texts.Get(-1), nullptr);
    EXPECT_EQ(texts.Get(PackedTexts::kSlots), nullptr);

    ASSERT_TRUE(texts.Set(5, L"five"));
    ASSERT_TRUE(texts.Set(0, L""));
    ASSERT_TRUE(texts.Set(63, L"last"));
    ASSERT_TRUE(texts.Set(20, L"twenty"));
    EXPECT_FALSE(texts.Set(64, L"none"));
    EXPECT_STREQ(texts.Get(5), L"five");
    ASSERT_NE(texts.Get(0), nullptr); // an empty text is still a text
    EXPECT_STREQ(texts.Get(0), L"");
    EXPECT_STREQ(texts.Get(63), L"last");
    EXPECT_STREQ(texts.Get(20), L"twenty");
    EXPECT_EQ(texts.Get(6), nullptr);

    // Replacing a slot from another of its own slots, and clearing one.
    ASSERT_TRUE(texts.Set(5, texts.Get(63)));
    ASSERT_TRUE(texts.Set(20, nullptr));
    EXPECT_STREQ(texts.Get(5), L"last");
    EXPECT_EQ(texts.Get(20), nullptr);
    EXPECT_STREQ(texts.Get(63), L"last");

    // A whole record at once, long texts included.
    const std::wstring longText(70000, L'x');
    const wchar_t* all[PackedTexts::kSlots] = {};
    all[1] = L"one";
    all[40] = longText.c_str();
    all[41] = texts.Get(5);
    ASSERT_TRUE(texts.Assign(all));
    // Assign replaces the whole record: slot 0 held an empty text and is null now, because its
    // entry is null.
    EXPECT_EQ(texts.Get(0), nullptr);
    EXPECT_STREQ(texts.Get(1), L"one");
    EXPECT_EQ(texts.Get(40), longText);
    EXPECT_STREQ(texts.Get(41), L"last");

    texts.Clear();
    for (int slot = 0; slot < PackedTexts::kSlots; ++slot)
        EXPECT_EQ(texts.Get(slot), nullptr) << slot;
}

} // namespace
