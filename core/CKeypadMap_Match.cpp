/*
 * Finds the names whose words begin with the letters of the typed keys. NormalizeForMatch turns a
 * display text into folded capitals with words parted by a separator, and PrepareKeySequence turns
 * the typed keys into sets of letters. FindKeySequence then compares the two word by word, and
 * ExtractMatch carries the position found back to the display text. Both the digit lookups and the
 * matching get a key's letters from KeyLetters, which loads the map before it reads it.
 */
#include "core/CKeypadMap.h"

#include <cwchar>
#include <iterator>

namespace {

constexpr wchar_t kWordSeparator = 2;
// The search looks at no more than the first 63 characters of a normalised text, so a word beyond
// them is not found.
constexpr int kMatchTextChars = 64; // with the terminator
constexpr int kMatchKeyChars = 32;
constexpr int kKeyLetterChars = 16;

wchar_t UpperChar(wchar_t ch)
{
    wchar_t text[2] = {ch, 0};
    CharUpperBuffW(text, 1);
    return text[0];
}

int CopyBounded(wchar_t* out, int size, const wchar_t* text)
{
    int n = 0;
    while (text[n] && n + 1 < size) {
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
    return n;
}

// The key's own character goes last, after its letters: key 2 with "ABC" gives "ABC2". It is left
// out when the buffer has no room for it.
int EntryLetters(const CKeypadMap::KeyEntry& entry, wchar_t* out, int size)
{
    int n = CopyBounded(out, size, entry.chars);
    if (n + 1 < size) {
        out[n++] = static_cast<wchar_t>(entry.key);
        out[n] = 0;
    }
    return n;
}

bool EntryHas(const CKeypadMap::KeyEntry& entry, wchar_t ch)
{
    // wcschr finds the terminator when asked for 0, so without the first test a null character
    // would belong to each key.
    return ch != 0 && wcschr(entry.chars, ch) != nullptr;
}

// The Latin capital of a character from 128 on, searching the rows in their
// frequency order, so common letters are found after few comparisons.
wchar_t FoldForMatch(wchar_t ch)
{
    // The index must stay within 0 to 25: row[-1] is the capital just before the pointer
    // GetFoldRow returns, and the "" for other indexes has nothing before it. The order also
    // decides letters found in two rows: Ξ meets row X before row J here and gives X, while
    // FoldLetter gives J.
    for (int i = 0; i < 26; ++i) {
        const wchar_t* row = GetFoldRow(i);
        if (wcschr(row, ch))
            return row[-1];
    }
    return ch;
}

} // namespace

int KeyLetters(CKeypadMap& map, wchar_t ch, wchar_t* out, int size, int sipState)
{
    if (!out || size <= 0)
        return 0;
    const wchar_t upper = UpperChar(ch);
    const wchar_t folded = FoldLetter(upper);
    // The answer when no key applies: É gives "EÉ", while a plain "a" gives just "A" because
    // folding changes nothing.
    wchar_t fallback[3] = {folded, folded != upper ? upper : L'\0', 0};

    map.Load();
    if (map.KeyCount() == 0)
        return CopyBounded(out, size, fallback);

    const bool landscape = map.IsLandscapeScreen();
    if (map.IsPocketPC()) {
        // The panel is asked only for -1. A caller that handles several keys passes the state in,
        // so one answer holds for all of them.
        if (sipState == -1)
            sipState = map.IsSipShown() ? 1 : 0;
        // With the input panel up, or a letter keyboard turned sideways, the
        // user types letters, not keys.
        if (sipState == 1 || (map.GetOption(KeypadMapHost::kPpcKeyMap) && landscape))
            return CopyBounded(out, size, fallback);
    }

    // On a two-way map the same character can sit on a letter key and on a digit key. The screen's
    // direction decides: landscape looks at letter keys, portrait at digit keys, and keys of the
    // other kind count in both.
    if (map.IsTwoWayMap()) {
        const int wantedKind = landscape ? CKeypadMap::kLetterKey : CKeypadMap::kDigitKey;
        for (int i = 0; i < map.KeyCount(); ++i) {
            const CKeypadMap::KeyEntry& entry = map.Key(i);
            if (entry.kind != CKeypadMap::kOtherKey && entry.kind != wantedKind)
                continue;
            if (entry.key == folded || entry.key == ch || EntryHas(entry, ch))
                return EntryLetters(entry, out, size);
        }
        // Unlike the fallback, this gives the character just as typed, neither upper-cased nor
        // folded.
        wchar_t alone[2] = {ch, 0};
        return CopyBounded(out, size, alone);
    }

    // Here the typed character itself is compared, without its folded capital; that appears only
    // in the fallback.
    for (int i = 0; i < map.KeyCount(); ++i) {
        const CKeypadMap::KeyEntry& entry = map.Key(i);
        if (entry.key == ch || EntryHas(entry, ch))
            return EntryLetters(entry, out, size);
    }
    return CopyBounded(out, size, fallback);
}

bool KeyMatchesChar(CKeypadMap& map, wchar_t typed, wchar_t wanted)
{
    if (typed == wanted)
        return true;
    wchar_t letters[kKeyLetterChars];
    KeyLetters(map, typed, letters, kKeyLetterChars);
    return wanted != 0 && wcschr(letters, wanted) != nullptr;
}

// Expects a newly constructed sequence: letter bits are added to those already there, and only the
// count is reset.
bool PrepareKeySequence(CKeypadMap& map, const wchar_t* keys, KeySequence* sequence)
{
    static_assert(std::size(KeySequence{}.typed) == kMatchKeyChars &&
                  std::size(KeySequence{}.letters[0]) == kKeyLetterChars);
    sequence->count = 0;
    if (!keys)
        return false;
    int keyCount = CopyBounded(sequence->typed, kMatchKeyChars, keys);
    if (keyCount > 0 && sequence->typed[keyCount - 1] == L' ')
        sequence->typed[--keyCount] = 0;
    if (keyCount == 0)
        return false;
    // One panel query serves the whole sequence. It gives 0 or 1, so KeyLetters does not ask again
    // for each key.
    const int sipState = map.IsPocketPC() && map.IsSipShown() ? 1 : 0;
    for (int i = 0; i < keyCount; ++i) {
        // A blank inside the keys keeps an empty letter set; the search skips that position and
        // accepts any character there.
        if (sequence->typed[i] == L' ')
            continue;
        KeyLetters(map, sequence->typed[i], sequence->letters[i], kKeyLetterChars, sipState);
        // Two 64-bit words cover the characters below 128: "A" is 65, so it sets bit 1 of word 1.
        // Letters from 128 on are found by scanning the letters array.
        for (const wchar_t* letter = sequence->letters[i]; *letter; ++letter)
            if (*letter < 128)
                sequence->ascii[i][*letter >> 6] |= 1ull << (*letter & 63);
    }
    // Set last, so a sequence that failed to prepare has count 0 and matches nothing.
    sequence->count = keyCount;
    return true;
}

const wchar_t* FindKeySequence(const KeySequence& sequence, const wchar_t* normalized)
{
    if (!normalized || sequence.count == 0)
        return nullptr;
    // A key search runs over every contact: the words are read in place,
    // and a key's letters below 128 are looked up as bits.
    auto spells = [&sequence](const wchar_t* word) {
        // Reads count characters without looking for the word's end; the length test before the
        // call guarantees they are there.
        for (int i = 0; i < sequence.count; ++i) {
            const wchar_t ch = word[i];
            if (sequence.typed[i] == L' ')
                continue;
            const bool has = ch < 128 ? ((sequence.ascii[i][ch >> 6] >> (ch & 63)) & 1) != 0
                                      : wcschr(sequence.letters[i], ch) != nullptr;
            if (!has)
                return false;
        }
        return true;
    };
    // Only the characters a match text holds are searched.
    const wchar_t* const limit = normalized + (kMatchTextChars - 1);
    for (const wchar_t* word = normalized;;) {
        const wchar_t* end = word;
        while (end < limit && *end && *end != kWordSeparator)
            ++end;
        // With 2 giving "ABC" and 6 giving "MNO", the keys 26 pass over JOHN and stop at BOB,
        // since B and O fit. Two separators in a row make an empty word, which is too short for
        // even one key.
        if (end - word >= sequence.count && spells(word))
            return word;
        if (end >= limit || !*end)
            return nullptr;
        word = end + 1;
    }
}

const wchar_t* FindKeySequence(CKeypadMap& map, const wchar_t* normalized, const wchar_t* keys)
{
    if (!normalized || !keys)
        return nullptr;
    KeySequence sequence;
    if (!PrepareKeySequence(map, keys, &sequence))
        return nullptr;
    // Prepares the keys anew on each call; a pass over many texts should prepare them once and use
    // the other overload.
    return FindKeySequence(sequence, normalized);
}

int CKeypadMap::KeyToDigit(wchar_t ch, wchar_t* out, int size, int* digit, int* keyCode)
{
    // Stands in when the caller wants only the digit or the code, as CharToDigit does.
    wchar_t own[kKeyLetterChars];
    if (!out || size <= 0) {
        out = own;
        size = kKeyLetterChars;
    }
    const int length = KeyLetters(*this, ch, out, size);
    int foundDigit = -1;
    int foundCode = 0;
    // The first digit and the first code are looked for separately: "*0" would give digit 0 but
    // code 10. "ABC2" gives 2 for both, as capitals have no code.
    for (int i = 0; i < length; ++i) {
        const wchar_t c = out[i];
        if (foundDigit < 0 && c >= L'0' && c <= L'9')
            foundDigit = c - L'0';
        if (foundCode == 0) {
            if (c == L'#' || c == L'x')
                foundCode = 12;
            else if (c == L'*' || c == L'w')
                foundCode = 10;
            else if (c == L'0')
                foundCode = 11;
            else if (c >= L'1' && c <= L'9')
                foundCode = c - L'0';
        }
    }
    if (digit)
        *digit = foundDigit;
    if (keyCode)
        *keyCode = foundCode;
    return length;
}

int CKeypadMap::CharToDigit(UINT ch, int* digit, bool skipModifiers)
{
    if (skipModifiers && ((ch >= VK_SHIFT && ch <= VK_CAPITAL) || ch == VK_SPACE ||
                          (ch >= VK_LEFT && ch <= VK_DOWN)))
        return 0;
    // The cast below would cut a larger value down to another character: 0x10032 would pass for
    // "2".
    if (ch > 0xFFFF)
        return 0;
    int found = -1;
    KeyToDigit(static_cast<wchar_t>(ch), nullptr, 0, &found, nullptr);
    if (found < 0)
        return 0;
    if (digit)
        *digit = found;
    return 1;
}

// The final pass replaces characters one for one and drops none, because ExtractMatch uses a
// position in the result as a position in the display text.
int CKeypadMap::NormalizeForMatch(const wchar_t* text, wchar_t* out, int size)
{
    if (!text || !out || size <= 0)
        return 0;
    int length = 0;
    if (GetOption(KeypadMapHost::kMapEnglishOnly)) {
        length = CopyBounded(out, size, text);
        _wcsupr(out);
    } else {
        // The user's locale is read on first use and kept for the life of the map.
        if (!m_localeRead) {
            m_locale = GetUserDefaultLCID();
            m_localeRead = 1;
        }
        // The explicit length means LCMapStringW writes no terminator, so one is added after it.
        // Size 1 gives source 0 and skips the call, where a destination size of 0 would ask for
        // the needed length instead.
        const int source = static_cast<int>(wcsnlen(text, size - 1));
        length =
            source > 0 ? LCMapStringW(m_locale, LCMAP_UPPERCASE, text, source, out, size - 1) : 0;
        out[length] = 0;
    }
    for (int i = 0; i < length; ++i) {
        const wchar_t c = out[i];
        // "O'Brien" becomes O, separator, BRIEN, so typed keys can match from the B as well as
        // from the O.
        if (c < 128) {
            const bool alnum =
                (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
            if (!alnum)
                out[i] = kWordSeparator;
        } else {
            out[i] = FoldForMatch(c);
        }
    }
    return length;
}

int CKeypadMap::ExtractMatch(const wchar_t* display, const wchar_t* normalized, wchar_t* out,
                             int size, int* offset, const wchar_t* keys, int cutAt)
{
    if (!display || !out || size <= 0)
        return 0;
    const wchar_t* match = FindKeySequence(*this, normalized, keys);
    if (!match)
        return 0;
    const int at = static_cast<int>(match - normalized);
    if (offset)
        *offset = at;
    const int displayLength = static_cast<int>(wcslen(display));
    // A match beyond the end of a shorter display text gives an empty result but still counts as a
    // match.
    const int copied = CopyBounded(out, size, at <= displayLength ? display + at : L"");
    // A negative cutAt means no cut. Cutting "Bob Smith" at 4 leaves "Bob " and then drops the
    // blank.
    if (cutAt >= 0 && cutAt < size && cutAt <= copied) {
        out[cutAt] = 0;
        if (cutAt > 0 && out[cutAt - 1] == L' ')
            out[cutAt - 1] = 0;
    }
    return 1;
}
