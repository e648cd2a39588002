#pragma once

#include <windows.h>

// The phone keypad's letter map: which letters (and which digit) each key of
// the device gives, read from the device's registry or built in, and the
// matching of typed keys against names that the contact search, the pickers
// and the input controls share.

// What the map asks of the device record and the options. The application
// answers from its CDeviceInfo and COptions; a map without a host behaves as a
// Pocket PC of generation 6 with every keypad option off and writes no dump.
class KeypadMapHost {
public:
    enum Option { kRevKey, kPpcKeyMap, kMapEnglishOnly };

    virtual ~KeypadMapHost() = default;
    virtual bool IsPocketPC() = 0;
    virtual bool IsWM5() = 0;
    virtual bool OemInfoContains(const wchar_t* model) = 0;
    virtual bool IsSipShown() = 0;
    virtual bool IsLandscapeScreen() = 0;
    virtual bool HasKeyboard() = 0;
    // The one-line device summary of a freshly read device record.
    virtual void GetDeviceSummary(wchar_t* out, int size) = 0;
    virtual bool GetOption(Option option) = 0;
    // Switches an option on for good: the options are saved with it.
    virtual void SetOption(Option option, bool on) = 0;
    // The program's folder with its closing backslash; "" when unknown.
    virtual void GetProgramFolder(wchar_t* out, int size) = 0;
};

class CKeypadMap {
public:
    static constexpr int kMaxKeys = 48;
    static constexpr int kKeyChars = 32; // per key, with the terminator

    enum Source {
        kSourceNone = 0,
        kSourcePhoneDigits = 1,
        kSourceKeyboard = 2,
        kSourceKeyboardTemp = 3,
        kSourceBuiltIn = 4
    };
    enum KeyKind { kLetterKey = 0, kDigitKey = 1, kOtherKey = 2 };

    struct KeyEntry {
        UINT key; // a UTF-16 character in a 32-bit slot
        int kind;
        wchar_t chars[kKeyChars];
    };

    CKeypadMap() = default;
    explicit CKeypadMap(KeypadMapHost* host) : m_host(host) {}
    CKeypadMap(const CKeypadMap&) = delete;
    CKeypadMap& operator=(const CKeypadMap&) = delete;

    void SetHost(KeypadMapHost* host) { m_host = host; }
    KeypadMapHost* Host() const { return m_host; }

    // Reads the map once: the registry sources in turn, else the built-in map
    // when the device or the options ask for it; then rewrites "keymap.txt".
    void Load();
    bool IsLoaded() const { return m_loaded != 0; }
    // A full keyboard mapped both ways: 8 digit keys or more, and 10 letter
    // keys or more that also give a digit.
    bool IsTwoWayMap();

    // KeyLetters, then the first digit in its result (0 to 9, -1 when none)
    // and the keypad code of the first of "#"/"x" (12), "*"/"w" (10), "0" (11)
    // or "1" to "9" (1 to 9), 0 when none. Returns the length of the letters.
    int KeyToDigit(wchar_t ch, wchar_t* out, int size, int* digit, int* keyCode);
    // 1 with the key's digit, 0 when it gives none; with skipModifiers the
    // virtual keys of shift, control, menu, pause, caps lock, space and the
    // arrows give none.
    int CharToDigit(UINT ch, int* digit, bool skipModifiers);

    // The text made ready for matching: upper case, accented, Greek and
    // Cyrillic letters folded to their Latin capital, every other ASCII
    // character that is no letter or digit turned into the word separator 2.
    // Returns the length; 0 when an argument is null or 0.
    int NormalizeForMatch(const wchar_t* text, wchar_t* out, int size);
    // The display text from the word that the typed keys spell on: copied
    // into out, cut at cutAt when that is inside the buffer (a blank right
    // before the cut goes too). 1 when a word matched, else 0.
    int ExtractMatch(const wchar_t* display, const wchar_t* normalized, wchar_t* out, int size,
                     int* offset, const wchar_t* keys, int cutAt);

    int Source() const { return m_source; }
    int ValueCount() const { return m_valueCount; }
    int KeyCount() const { return m_keyCount; }
    const KeyEntry& Key(int index) const { return m_keys[index]; }
    int DigitKeys() const { return m_digitKeys; }
    int LetterKeysWithDigit() const { return m_letterKeysWithDigit; }
    int OtherKeys() const { return m_otherKeys; }
    int LettersWithoutDigit() const { return m_lettersWithoutDigit; }

    // Host answers, with the defaults of a map without a host.
    bool IsPocketPC() const;
    bool IsSipShown() const;
    bool IsLandscapeScreen() const;
    bool GetOption(KeypadMapHost::Option option) const;

private:
    bool ReadRegistrySource();
    void AddRegistryKey(const wchar_t* name, const wchar_t* data);
    void UseBuiltInMap(bool withPlusKey);
    void CountKinds();
    void WriteDump();
    bool OemInfoContains(const wchar_t* model) const;

    int m_loaded = 0;
    int m_source = kSourceNone;
    int m_valueCount = 0;
    int m_keyCount = 0;
    KeyEntry m_keys[kMaxKeys] = {};
    int m_digitKeys = 0;
    int m_letterKeysWithDigit = 0;
    int m_otherKeys = 0;
    int m_lettersWithoutDigit = 0;
    int m_localeRead = 0;
    LCID m_locale = 0;

    KeypadMapHost* m_host = nullptr;
};

// The letters of the key that gives ch followed by the key's own character,
// or ch alone (with its folded capital first) when no key has it. sipState is
// 1 or 0, or -1 to ask the device. Returns the length written to out.
int KeyLetters(CKeypadMap& map, wchar_t ch, wchar_t* out, int size, int sipState = -1);
// The typed key stands for the wanted character: the same character, or one
// of the letters of the typed key. Recognises the star and hash keys.
bool KeyMatchesChar(CKeypadMap& map, wchar_t typed, wchar_t wanted);
// The first word of a normalised text that the typed keys spell from its
// start (a blank key stands for any character); null when none does or when
// no key was typed.
const wchar_t* FindKeySequence(CKeypadMap& map, const wchar_t* normalized, const wchar_t* keys);

// The typed keys with each key's letters, worked out once for a pass over
// many texts: a key's letters depend on the map, the screen and the input
// panel, which stay as they are while one pass runs.
struct KeySequence {
    int count = 0;
    wchar_t typed[32] = {};
    wchar_t letters[32][16] = {};
    // The letters below 128 of each key as bits, looked up without a scan.
    unsigned long long ascii[32][2] = {};
};
// False when no key was typed (a trailing blank is no key).
bool PrepareKeySequence(CKeypadMap& map, const wchar_t* keys, KeySequence* sequence);
// As FindKeySequence, with the keys prepared.
const wchar_t* FindKeySequence(const KeySequence& sequence, const wchar_t* normalized);

// The Latin capital that an accented, Greek or Cyrillic letter folds to,
// searching the rows A to Z; characters below 128 and unknown ones unchanged.
wchar_t FoldLetter(wchar_t ch);
// The index-th row of the fold table in English letter-frequency order, from
// its second character on; "" for an index outside 0 to 25.
const wchar_t* GetFoldRow(int index);
