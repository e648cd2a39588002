/*
 * Checks the rules by which typed digits build up a number, without any window. The entry object
 * remembers whether a number is being typed, while the caller keeps the number and passes it in
 * again with the next digit. A digit either extends that number or replaces it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "controls/SpinField.h"

namespace {

// Digits typed one after another into a field that starts at start, and the
// number after each.
struct Case {
    const char* what;
    int maximum;
    // A number that reaches this value ends the entry: with 100, typing 123 ends it and the next 4
    // stands alone.
    int endAt;
    int start;
    const char* digits;
    std::vector<int> numbers;
};

// In the last row a tenth 9 would make 9999999999, above INT_MAX, so it starts again at 9 without
// overflowing.
const Case kCases[] = {
    {"appended while within the maximum, else started again",
     99,
     SpinDigitEntry::kNoEnd,
     5,
     "1234",
     {1, 12, 3, 34}},
    {"three digits end a reminder's number", 999, 100, 45, "12347", {1, 12, 123, 4, 47}},
    {"leading zeros do not end it", 999, 100, 45, "0057", {0, 0, 5, 57}},
    {"a passing second digit ends a minute as well",
     59,
     SpinDigitEntry::kTwoDigits,
     30,
     "6735",
     {6, 7, 3, 35}},
    {"an hour of a 12-hour clock", 12, SpinDigitEntry::kTwoDigits, 0, "1213", {1, 12, 1, 3}},
    {"the widest maximum never wraps",
     INT_MAX,
     SpinDigitEntry::kNoEnd,
     0,
     "99999999999",
     {9, 99, 999, 9999, 99999, 999999, 9999999, 99999999, 999999999, 9, 99}},
};

} // namespace

TEST(SpinDigitEntry, TypedDigits)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SpinDigitEntry entry;
        int number = c.start;
        std::vector<int> numbers;
        for (const char* d = c.digits; *d; ++d) {
            number = entry.Type(number, *d - '0', c.maximum, c.endAt);
            numbers.push_back(number);
        }
        EXPECT_EQ(c.numbers, numbers);
    }
}

TEST(SpinDigitEntry, EndStartsANewNumber)
{
    SpinDigitEntry entry;
    int number = entry.Type(0, 4, 99);
    EXPECT_TRUE(entry.Active());
    entry.End();
    EXPECT_FALSE(entry.Active());
    // Without End the 2 would have made 42, which is within 99.
    number = entry.Type(number, 2, 99);
    EXPECT_EQ(2, number);
    EXPECT_EQ(27, entry.Type(number, 7, 99));
}
