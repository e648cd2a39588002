/*
 * Checks how a CKeypadMap gets its key table and how lookups, folding and matching use it. A fake
 * host supplies the device facts and options, and a scratch key takes the place of
 * HKEY_LOCAL_MACHINE where registry values matter. A test sets these up first and then queries the
 * map, which fills its table on the first query if Load was not called. For matching, text is
 * first normalized to capitals and separators, and a digit sequence is then compared with the keys
 * of its letters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CKeypadMap.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

constexpr wchar_t kSep = 2; // the matcher's word separator

const wchar_t* const kKeyboardKey = L"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings";
const wchar_t* const kTempKey = L"Security\\Phone\\PhoneKeyMatch\\Temp\\KeyboardMappings";
const wchar_t* const kPhoneDigitsKey = L"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits";

class FakeHost : public KeypadMapHost {
public:
    bool pocketPC = true;
    bool wm5 = false;
    std::wstring oem;
    bool sip = false;
    bool landscape = false;
    bool keyboard = false;
    bool options[3] = {};
    std::wstring folder;

    bool IsPocketPC() override { return pocketPC; }
    bool IsWM5() override { return wm5; }
    bool OemInfoContains(const wchar_t* model) override
    {
        return !oem.empty() && oem.find(model) != std::wstring::npos;
    }
    bool IsSipShown() override { return sip; }
    bool IsLandscapeScreen() override { return landscape; }
    bool HasKeyboard() override { return keyboard; }
    void GetDeviceSummary(wchar_t* out, int size) override { wcsncpy(out, L"PocketPC 5.2", size); }
    bool GetOption(Option option) override { return options[option]; }
    void SetOption(Option option, bool on) override { options[option] = on; }
    void GetProgramFolder(wchar_t* out, int size) override { wcsncpy(out, folder.c_str(), size); }
};

// Points HKEY_LOCAL_MACHINE of this process at a scratch key, so the tests
// seed the device's keypad keys without touching the prefix's own.
class KeypadRegistry : public testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &m_root, nullptr));
        // From here on, paths opened under HKEY_LOCAL_MACHINE in this process land under m_root,
        // for the map as well as for Seed.
        ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_root));
    }
    void TearDown() override
    {
        // The override is lifted first, because until then HKEY_LOCAL_MACHINE still leads to the
        // key that is closed and deleted next.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(m_root);
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    }

    // Creates the key even when values is empty, which gives a source that exists but holds
    // nothing. A failed ASSERT ends Seed, not the test that called it.
    void Seed(const wchar_t* path, const std::vector<std::pair<std::wstring, std::wstring>>& values)
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        for (const auto& [name, data] : values)
            SetText(key, name.c_str(), data.c_str(), (data.size() + 1) * sizeof(wchar_t));
        RegCloseKey(key);
    }
    // Takes the size in bytes apart from the text, so a test can store a value without its
    // terminator.
    static void SetText(HKEY key, const wchar_t* name, const wchar_t* data, size_t bytes)
    {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                       static_cast<DWORD>(bytes));
    }

    static constexpr const wchar_t* kScratch = L"Software\\TarvelTests\\KeypadRoot";
    HKEY m_root = nullptr;
    FakeHost m_host;
};

// A sip of 1 says that the input panel is up; with -1 the host's IsSipShown decides. The count
// returned must equal the text's length, which also shows that the output is terminated.
std::wstring Letters(CKeypadMap& map, wchar_t ch, int sip = -1)
{
    wchar_t out[16];
    int n = KeyLetters(map, ch, out, 16, sip);
    EXPECT_EQ(static_cast<int>(wcslen(out)), n);
    return out;
}

std::wstring Normalized(CKeypadMap& map, const wchar_t* text)
{
    wchar_t out[64];
    int n = map.NormalizeForMatch(text, out, 64);
    return std::wstring(out, n);
}

// The order is keyboard, temp, phone digits, and a key without values is passed over. In the
// second case the keyboard key exists but is empty, so temp wins; in the third its single value
// beats both others.
TEST_F(KeypadRegistry, TakesTheFirstSourceThatHoldsValues)
{
    struct Case {
        bool keyboard, keyboardEmpty, temp, digits;
        int source;
    };
    const Case cases[] = {
        {false, false, false, true, CKeypadMap::kSourcePhoneDigits},
        {true, true, true, true, CKeypadMap::kSourceKeyboardTemp},
        {true, false, true, true, CKeypadMap::kSourceKeyboard},
        {false, false, false, false, CKeypadMap::kSourceNone},
    };
    for (const Case& c : cases) {
        // The fixture has already run SetUp, so TearDown comes first; without this pair, values of
        // the previous case would still be found.
        TearDown();
        SetUp();
        if (c.keyboard && c.keyboardEmpty)
            Seed(kKeyboardKey, {});
        else if (c.keyboard)
            Seed(kKeyboardKey, {{L"2", L"41,42,43"}});
        if (c.temp)
            Seed(kTempKey, {{L"3", L"44,45,46"}, {L"4", L"47,48,49"}});
        if (c.digits)
            Seed(kPhoneDigitsKey, {{L"5", L"4a,4b,4c"}});
        CKeypadMap map(&m_host);
        map.Load();
        EXPECT_EQ(c.source, map.Source()) << c.keyboard << c.temp << c.digits;
    }
}

// A one-character name is the key itself, a longer one its hex code: 33 is 0x33, the key 3. The
// data lists hex character codes, which are raised to capitals: 61,62,63,32 reads as a, b, c, 2
// and ends as ABC once the key's own 2 is dropped.
TEST_F(KeypadRegistry, ReadsKeyNamesAndCodes)
{
    Seed(kPhoneDigitsKey, {
                              {L"2", L"61,62,63,32"},     // small letters, the key's own code
                              {L"33", L"44,45,146,20AC"}, // hex name; codes of 256 and more dropped
                              {L"", L"41"},               // no name
                              {L"q", L"31"},              // a letter key giving a digit
                              {L"7", L""},                // no data
                          });
    CKeypadMap map(&m_host);
    map.Load();
    ASSERT_EQ(3, map.KeyCount());
    EXPECT_EQ(5, map.ValueCount());
    EXPECT_EQ(L'2', map.Key(0).key);
    EXPECT_STREQ(L"ABC", map.Key(0).chars);
    EXPECT_EQ(CKeypadMap::kDigitKey, map.Key(0).kind);
    EXPECT_EQ(L'3', map.Key(1).key);
    EXPECT_STREQ(L"DE", map.Key(1).chars);
    EXPECT_EQ(L'Q', map.Key(2).key);
    EXPECT_EQ(CKeypadMap::kLetterKey, map.Key(2).kind);
    EXPECT_EQ(2, map.DigitKeys());
    EXPECT_EQ(1, map.LetterKeysWithDigit());
}

TEST_F(KeypadRegistry, BoundsKeysAndTheirData)
{
    // 32 one-digit codes fill 128 bytes with the terminator: one more than a key holds.
    std::wstring codes;
    // 32 digits and 31 commas are 63 characters, 64 with the terminator. The value is still read,
    // but the key keeps 31 characters.
    for (int i = 0; i < 32; ++i)
        codes += (i ? L"," : L"") + std::wstring(1, L"123456789"[i % 9]);
    Seed(kPhoneDigitsKey, {{L"2", codes}});
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPhoneDigitsKey, 0, KEY_ALL_ACCESS, &key));
    // 128 bytes of text without a terminator: read up to its end, not past it.
    std::wstring unterminated;
    // 21 times three characters and the final 7 make 64, so the 128 bytes leave no room for a
    // terminator. The repeated 33 is the key 3 itself, which leaves the code 7 alone.
    for (int i = 0; i < 21; ++i)
        unterminated += L"33,";
    unterminated += L"7";
    SetText(key, L"3", unterminated.c_str(), 128);
    SetText(key, L"4", std::wstring(200, L'5').c_str(), 400); // beyond the limit: skipped
    RegCloseKey(key);
    std::vector<std::pair<std::wstring, std::wstring>> more;
    for (int i = 0; i < 60; ++i) {
        wchar_t name[8];
        swprintf(name, 8, L"%x", 0xa00 + i); // after "4" in any enumeration order
        more.push_back({name, L"41"});
    }
    Seed(kPhoneDigitsKey, more);

    CKeypadMap map(&m_host);
    map.Load();
    // Three values from above and 60 more: the skipped one is counted too, while the key table
    // stops at kMaxKeys.
    EXPECT_EQ(63, map.ValueCount());
    ASSERT_EQ(CKeypadMap::kMaxKeys, map.KeyCount());
    EXPECT_EQ(L'2', map.Key(0).key);
    EXPECT_EQ(31u, wcslen(map.Key(0).chars));
    EXPECT_EQ(L'3', map.Key(1).key);
    EXPECT_STREQ(L"\x07", map.Key(1).chars); // the key's own code is dropped
    for (int i = 0; i < map.KeyCount(); ++i)
        EXPECT_NE(L'4', map.Key(i).key);
}

TEST_F(KeypadRegistry, SkipsTheRegistryOnGenerationFivePocketPCs)
{
    Seed(kPhoneDigitsKey, {{L"2", L"41,42,43"}});
    m_host.wm5 = true;
    CKeypadMap map(&m_host);
    map.Load();
    EXPECT_EQ(CKeypadMap::kSourceNone, map.Source());
    EXPECT_EQ(0, map.KeyCount());
}

// Nothing is seeded, so keys can come from the built-in table alone. A Pocket PC gets it through
// kPpcKeyMap or a known OEM text. The SCH-i760 text turns on kRevKey on either kind of device, but
// kPpcKeyMap and the ninth key on a Pocket PC only.
TEST_F(KeypadRegistry, UsesTheBuiltInMapWhenTheDeviceAsks)
{
    struct Case {
        bool pocketPC;
        const wchar_t* oem;
        bool ppcKeyMap;
        int keys;
        bool revKeyAfter, ppcKeyMapAfter;
    };
    const Case cases[] = {
        {true, L"", false, 0, false, false},
        {true, L"", true, 8, false, true},
        {true, L"O2 Xda Stealth", false, 8, false, false},
        {true, L"SAMSUNG SCH-i760", false, 9, true, true},
        {false, L"SAMSUNG SCH-i760", false, 0, true, false},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.pocketPC = c.pocketPC;
        host.oem = c.oem;
        host.options[KeypadMapHost::kPpcKeyMap] = c.ppcKeyMap;
        CKeypadMap map(&host);
        map.Load();
        SCOPED_TRACE(c.oem);
        EXPECT_EQ(c.keys, map.KeyCount());
        EXPECT_EQ(c.keys ? CKeypadMap::kSourceBuiltIn : CKeypadMap::kSourceNone, map.Source());
        EXPECT_EQ(c.revKeyAfter, host.options[KeypadMapHost::kRevKey]);
        EXPECT_EQ(c.ppcKeyMapAfter, host.options[KeypadMapHost::kPpcKeyMap]);
        if (c.keys == 9) {
            EXPECT_EQ(L'0', map.Key(8).key);
            EXPECT_STREQ(L"+", map.Key(8).chars);
        }
        if (c.keys) {
            EXPECT_EQ(8, map.ValueCount());
            // The built-in digits run downwards, so index i holds 9 - i: index 0 is 9, index 7 is
            // 2.
            EXPECT_EQ(L'9', map.Key(0).key);
            EXPECT_STREQ(L"WXYZ", map.Key(0).chars);
            EXPECT_EQ(L'2', map.Key(7).key);
        }
    }
}

// The ten letter keys give @ and then a digit equal to their index in the row: Q gives 0, W gives
// 1, E gives 2, up to P with 9.
TEST_F(KeypadRegistry, TwoWayMapNeedsDigitKeysAndLetterKeysGivingDigits)
{
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (int d = 2; d <= 9; ++d)
        values.push_back({std::wstring(1, wchar_t(L'0' + d)), L"41"});
    const wchar_t* letters = L"QWERTYUIOP";
    for (int i = 0; i < 10; ++i)
        values.push_back(
            {std::wstring(1, letters[i]), L"40,3" + std::wstring(1, L"0123456789"[i])});
    Seed(kKeyboardKey, values);
    CKeypadMap map(&m_host);
    // Load is not called before this; the query fills the table that the counts below read.
    EXPECT_TRUE(map.IsTwoWayMap());
    EXPECT_EQ(8, map.DigitKeys());
    EXPECT_EQ(10, map.LetterKeysWithDigit());
    EXPECT_EQ(10, map.LettersWithoutDigit()); // the "@" before each digit

    // Portrait: only the digit keys (and other keys) take part.
    EXPECT_EQ(L"A2", Letters(map, L'2'));
    EXPECT_EQ(L"w", Letters(map, L'w')); // no key: the character alone
    m_host.landscape = true;
    EXPECT_EQ(L"@1W", Letters(map, L'W'));
    // In landscape the answer for 2 comes from the E key, whose data 40,32 is @ and 2, followed by
    // its own letter.
    EXPECT_EQ(L"@2E", Letters(map, L'2'));
}

// Load writes keymap.txt into the folder the host names. The file is UTF-16 with a byte order mark
// and has one line per key. The name 00 is hex for code 0, which is shown as ~.
TEST_F(KeypadRegistry, WritesTheDumpFile)
{
    TempDir dir;
    m_host.folder = dir.Path() + L"\\";
    m_host.keyboard = true;
    // Names in their enumeration order, which is by name here.
    Seed(kPhoneDigitsKey, {{L"0", L"20"}, {L"00", L"2b"}, {L"2", L"41,42"}});
    CKeypadMap map(&m_host);
    map.Load();
    std::string bytes = ReadBytes(dir / L"keymap.txt");
    ASSERT_GE(bytes.size(), 2u);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_EQ(std::wstring(L"\xFEFF") + L"Keymap / PocketPC 5.2\r\n"
                                        L"Loc: 1   Keyboard: 1\r\n"
                                        L"#>A:2  A>#:0  A>?:0 &>?:1  ct:3/3\r\n"
                                        L"Key (0) Chars:   \r\n"
                                        L"Key (~) Chars: + \r\n"
                                        L"Key (2) Chars: A B \r\n",
              text);
}

class BuiltInMap : public testing::Test {
protected:
    // Runs after m_map has been constructed, so the map must not read options in its constructor.
    // The first lookup loads the table, and by then the option is on.
    BuiltInMap() { m_host.options[KeypadMapHost::kPpcKeyMap] = true; }
    FakeHost m_host;
    CKeypadMap m_map{&m_host};
};

// A digit or a capital finds its key and gives that key's letters with the digit last. A small
// letter is not looked up and gives its capital alone; 0 has no key in this table.
TEST_F(BuiltInMap, KeyLettersGivesTheKeysLettersAndDigit)
{
    EXPECT_EQ(L"ABC2", Letters(m_map, L'2'));
    EXPECT_EQ(L"ABC2", Letters(m_map, L'B'));
    EXPECT_EQ(L"B", Letters(m_map, L'b'));
    EXPECT_EQ(L"0", Letters(m_map, L'0'));
    EXPECT_EQ(L"B", Letters(m_map, L'B', 1)); // the input panel is up: letters stand for themselves
    m_host.sip = true;
    EXPECT_EQ(L"B", Letters(m_map, L'B'));
    m_host.sip = false;
    m_host.landscape = true;
    EXPECT_EQ(L"B", Letters(m_map, L'B'));
    m_host.pocketPC = false; // a phone keypad does not turn with the screen
    EXPECT_EQ(L"ABC2", Letters(m_map, L'B'));

    wchar_t small[3];
    // Two characters and the terminator fit, so ABC2 is cut to AB, and the count is what was
    // written.
    EXPECT_EQ(2, KeyLetters(m_map, L'2', small, 3));
    EXPECT_STREQ(L"AB", small);
}

TEST_F(BuiltInMap, KeyToDigitAndCharToDigit)
{
    wchar_t out[16];
    int digit = -2, code = -2;
    EXPECT_EQ(4, m_map.KeyToDigit(L'2', out, 16, &digit, &code));
    EXPECT_EQ(2, digit);
    EXPECT_EQ(2, code);
    EXPECT_EQ(5, m_map.KeyToDigit(L'S', out, 16, &digit, &code));
    EXPECT_EQ(7, digit);

    struct Case {
        wchar_t ch;
        int code;
    };
    // Codes 10 to 12 stand for *, 0 and #, and code 0 means no key. The key 0 therefore has to be
    // told by its code 11.
    for (Case c : {Case{L'#', 12}, Case{L'*', 10}, Case{L'0', 11}, Case{L'9', 9}, Case{L'!', 0}}) {
        m_map.KeyToDigit(c.ch, out, 16, &digit, &code);
        EXPECT_EQ(c.code, code) << int(c.ch);
    }

    int value = -1;
    EXPECT_EQ(1, m_map.CharToDigit(L'J', &value, true));
    EXPECT_EQ(5, value);
    EXPECT_EQ(1, m_map.CharToDigit(L'0', &value, true));
    EXPECT_EQ(0, value);
    EXPECT_EQ(0, m_map.CharToDigit(L'!', &value, true));
    // The virtual keys of shift, caps lock, space and the arrows type nothing.
    for (UINT vk : {VK_SHIFT, VK_CAPITAL, VK_SPACE, VK_LEFT, VK_DOWN})
        EXPECT_EQ(0, m_map.CharToDigit(vk, &value, true)) << vk;
}

TEST(KeypadMatching, KeyMatchesCharWithoutAMap)
{
    // A Smartphone device started before leaves its phone keys' letters.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPhoneDigitsKey);
    // HKEY_LOCAL_MACHINE is not redirected in this suite. Both results are ignored, since a key
    // that was never there suits the test just as well.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPhoneDigitsKey);
    CKeypadMap map;
    EXPECT_TRUE(KeyMatchesChar(map, L'#', L'#'));
    EXPECT_TRUE(KeyMatchesChar(map, L'*', L'*'));
    EXPECT_FALSE(KeyMatchesChar(map, L'2', L'*'));
    EXPECT_EQ(L"EÉ", Letters(map, L'é'));
    EXPECT_EQ(L"5", Letters(map, L'5'));
}

// Accented, Cyrillic and Greek letters fold to a Latin capital from either case. Plain z is
// returned as it is, not raised, and so is ж, which has no counterpart here.
TEST(LetterFolding, FoldLetterAndTheSearchOrder)
{
    struct Case {
        wchar_t in, out;
    };
    const Case cases[] = {
        {L'é', L'E'}, {L'ж', L'ж'}, {L'z', L'z'}, {L'Ž', L'Z'}, {L'я', L'Y'},
        {L'ω', L'Z'}, {L'ß', L'S'}, {L'Ξ', L'J'}, {L'ξ', L'J'}, {L'Ø', L'O'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, FoldLetter(c.in)) << int(c.in);

    EXPECT_STREQ(L"EeЁёÉéÈèĚěÊêĘęЭэεΕέ", GetFoldRow(0));
    // Reads one place before the returned pointer, so the row must lie inside a longer stored
    // string, right behind its Latin letter.
    EXPECT_EQ(L'Z', GetFoldRow(25)[-1]);
    EXPECT_STREQ(L"", GetFoldRow(26));
    EXPECT_STREQ(L"", GetFoldRow(-1));

    // The matcher searches X before J, so Ξ folds differently there.
    CKeypadMap map;
    EXPECT_EQ(L"X", Normalized(map, L"Ξ"));
}

// One character in gives one character out: the hyphen and the dot in a row become two separators,
// not one. This keeps an offset in the normalized text valid in the original, which ExtractMatch
// needs.
TEST(LetterFolding, NormalizeForMatch)
{
    CKeypadMap map;
    EXPECT_EQ(std::wstring(L"EMILE") + kSep + L"O" + kSep + L"NEIL",
              Normalized(map, L"Émile O'Neil"));
    EXPECT_EQ(L"ZOFIA", Normalized(map, L"Žofia"));
    EXPECT_EQ(L"ANNA", Normalized(map, L"Анна"));
    EXPECT_EQ(std::wstring(L"A1") + kSep + kSep + L"B", Normalized(map, L"a1-.b"));

    wchar_t out[4];
    EXPECT_EQ(3, map.NormalizeForMatch(L"abcdef", out, 4));
    EXPECT_STREQ(L"ABC", out);
    EXPECT_EQ(0, map.NormalizeForMatch(nullptr, out, 4));
    EXPECT_EQ(0, map.NormalizeForMatch(L"x", out, 0));

    FakeHost host;
    host.options[KeypadMapHost::kMapEnglishOnly] = true;
    CKeypadMap english(&host);
    EXPECT_EQ(std::wstring(L"EMILE") + kSep + L"ZOFIA", Normalized(english, L"émile žofia"));
}

// BOB starts at 0, its separator is at 3 and ANNE starts at 4. A and B are on key 2, N and O on 6,
// E on 3. So 262 spells BOB and 266 spells ANN, as a word may go on after the last key. 2664 fails
// because the fourth letter of ANNE is on 3.
TEST_F(BuiltInMap, FindKeySequenceMatchesWordsByTheirKeys)
{
    const std::wstring text = std::wstring(L"BOB") + kSep + L"ANNE";
    struct Case {
        const wchar_t* keys;
        int offset; // -1: no match
    };
    const Case cases[] = {
        {L"266", 4},               // BOB fails at its third letter
        {L"262", 0},  {L"2 6", 4}, // a blank stands for any character
        {L"266 ", 4},              // one trailing blank is dropped
        {L"", -1},    {L" ", -1},  {L"2664", -1}, {L"26663", -1}, // longer than every word
    };
    for (const Case& c : cases) {
        const wchar_t* found = FindKeySequence(m_map, text.c_str(), c.keys);
        EXPECT_EQ(c.offset, found ? found - text.c_str() : -1) << c.keys;
    }
    EXPECT_EQ(nullptr, FindKeySequence(m_map, nullptr, L"2"));
}

// The search runs on the normalized text and the copy is taken from the display text at the same
// offset, so both must come from one string. The last argument limits the copy: from offset 4, 3
// gives Ann, 4 adds a blank that is cut off, and 40 runs to the end.
TEST_F(BuiltInMap, ExtractMatchCopiesTheDisplayTextFromTheMatch)
{
    const wchar_t* display = L"Bob Ann Lee";
    wchar_t normalized[64];
    m_map.NormalizeForMatch(display, normalized, 64);
    wchar_t out[32];
    int offset = -1;
    ASSERT_EQ(1, m_map.ExtractMatch(display, normalized, out, 32, &offset, L"266", 3));
    EXPECT_EQ(4, offset);
    EXPECT_STREQ(L"Ann", out);
    ASSERT_EQ(1, m_map.ExtractMatch(display, normalized, out, 32, &offset, L"266", 4));
    EXPECT_STREQ(L"Ann", out); // the blank before the cut goes too
    ASSERT_EQ(1, m_map.ExtractMatch(display, normalized, out, 32, &offset, L"266", 40));
    EXPECT_STREQ(L"Ann Lee", out);
    ASSERT_EQ(1, m_map.ExtractMatch(display, normalized, out, 5, &offset, L"5", 99));
    EXPECT_STREQ(L"Lee", out);
    EXPECT_EQ(0, m_map.ExtractMatch(display, normalized, out, 32, &offset, L"99", 3));
}

} // namespace
