/*
 * Exercises a reference-counted wide string from outside, through its text pointer and its count:
 * two handles that return the same c_str() address share a block. The tests go from the empty
 * state, which reports a count of 0, through sharing and copying on write, to the calls that
 * replace or extend the text. Several keep a second handle on the old block while the first one
 * changes, so a write into shared memory would show in the second handle's text.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/RefString.h"

namespace {

TEST(RefString, EmptyStringsShareOneUncountedBlock)
{
    RefString a;
    RefString b(a);
    RefString c;
    c = b;
    // Releasing a handle on the empty block must leave its count at 0, not take it to -1.
    c.Release();
    EXPECT_TRUE(a.IsSharedEmpty());
    EXPECT_TRUE(b.IsSharedEmpty());
    EXPECT_EQ(0, a.RefCount());
    EXPECT_STREQ(L"", a.c_str());

    // Null, a zero count and small integers in place of a text are all empty.
    RefString fromNull(nullptr, 5);
    RefString zeroCount(L"abc", 0);
    // Windows maps nothing at such low addresses, so this works only if the constructor tests the
    // pointer's value before it reads through it.
    RefString resourceId(reinterpret_cast<const wchar_t*>(0x1234));
    RefString one(reinterpret_cast<const wchar_t*>(1));
    for (const RefString* s : {&fromNull, &zeroCount, &resourceId, &one})
        EXPECT_TRUE(s->IsSharedEmpty());
    EXPECT_EQ(0, a.RefCount());
}

TEST(RefString, ExplicitCountKeepsEmbeddedNulls)
{
    // The array has no terminator, so only the count of 4 ends the read; the 0 at index 4 of the
    // result is the string's own.
    const wchar_t text[] = {L'a', 0, L'b', L'c'};
    RefString s(text, 4);
    EXPECT_EQ(4, s.Length());
    EXPECT_EQ(L'b', s.c_str()[2]);
    EXPECT_EQ(0, s.c_str()[4]);
}

TEST(RefString, CopiesShareAndCopyOnlyOnWrite)
{
    RefString a(L"hello");
    RefString b(a);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(2, a.RefCount());

    b.CopyFrom(a);  // already shared: nothing changes
    a.CopyFrom(a);
    EXPECT_EQ(2, a.RefCount());

    b.MakeUnique();
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_EQ(1, a.RefCount());
    EXPECT_EQ(1, b.RefCount());
    EXPECT_TRUE(a == b);

    const wchar_t* before = b.c_str();
    b.MakeUnique();  // count 1: keeps its block
    EXPECT_EQ(before, b.c_str());
    b.Buffer()[0] = L'j';
    EXPECT_STREQ(L"hello", a.c_str());
    EXPECT_STREQ(L"jello", b.c_str());
}

TEST(RefString, CopiesOnTwoThreadsKeepTheCountRight)
{
    RefString shared(L"shared by two threads");
    // Handles made and dropped in a pass must cancel out. Counting that is not atomic would lose
    // updates when the threads overlap, leaving a wrong count or freeing the block too early.
    auto copyAndDrop = [&] {
        for (int i = 0; i < 20000; ++i) {
            RefString copy(shared);
            RefString other;
            other.CopyFrom(copy);
        }
    };
    std::thread a(copyAndDrop), b(copyAndDrop);
    a.join();
    b.join();
    EXPECT_EQ(1, shared.RefCount());
    EXPECT_STREQ(L"shared by two threads", shared.c_str());
}

TEST(RefString, TrimmingNeverWritesASharedBlock)
{
    RefString a(L" \ta b \t ");
    RefString shared(a);
    a.Trim();
    EXPECT_STREQ(L"a b", a.c_str());
    EXPECT_EQ(3, a.Length());
    EXPECT_STREQ(L" \ta b \t ", shared.c_str());
    EXPECT_EQ(8, shared.Length());

    RefString blanks(L" \t \t");
    blanks.Trim();
    EXPECT_TRUE(blanks.IsSharedEmpty());

    RefString right(L"x  ");
    RefString other(right);
    right.TrimRight();
    EXPECT_STREQ(L"x", right.c_str());
    EXPECT_STREQ(L"x  ", other.c_str());
}

TEST(RefString, AppendAndAssign)
{
    RefString s;
    s.Append(L"ab");
    EXPECT_EQ(1, s.RefCount());
    EXPECT_STREQ(L"ab", s.c_str());
    s.Append(L"cdef", 2);
    EXPECT_STREQ(L"abcd", s.c_str());
    s.Append(L"zz", 0);
    EXPECT_STREQ(L"abcd", s.c_str());

    RefString shared(s);
    s.Append(L"!");
    EXPECT_STREQ(L"abcd", shared.c_str());

    // The text is "abcd!" here and the source starts at its c, so Assign must copy it before it
    // frees or overwrites the block.
    s.Assign(s.c_str() + 2);  // a text inside its own block
    EXPECT_STREQ(L"cd!", s.c_str());

    struct Case {
        int value;
        const wchar_t* text;
    };
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int. Its
    // sign cannot simply be dropped either: the positive value overflows.
    for (const Case& c : {Case{-5, L"-5"}, Case{0, L"0"}, Case{2147483647, L"2147483647"},
                          Case{-2147483647 - 1, L"-2147483648"}}) {
        s.AssignInt(c.value);
        EXPECT_STREQ(c.text, s.c_str());
    }
}

TEST(RefString, FormatReadsWideStringsAndStaysInItsBuffer)
{
    RefString s;
    EXPECT_EQ(8, s.Format(L"%s-%ls-%d", L"ab", L"cd", 42));
    EXPECT_STREQ(L"ab-cd-42", s.c_str() + 0) << "wide %s and %ls both take wide texts";

    std::wstring longText(5000, L'x');
    int n = s.Format(L"%s", longText.c_str());
    // The text is cut to 1023 characters, and the result is the stored length, not the 5000 that
    // snprintf would report.
    EXPECT_EQ(1023, n);
    EXPECT_EQ(1023, s.Length());
    EXPECT_EQ(0, s.c_str()[1023]);
}

TEST(RefString, WindowText)
{
    RefString s(L"old");
    EXPECT_EQ(0, s.AssignWindowText(nullptr));
    EXPECT_TRUE(s.IsSharedEmpty());

    HWND edit = CreateWindowW(L"STATIC", L"Caption", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(7, s.AssignWindowText(edit));
    EXPECT_STREQ(L"Caption", s.c_str());
    DestroyWindow(edit);
}

}  // namespace
