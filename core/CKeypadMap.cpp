/*
 * Works out which characters the keys of the device's keypad carry. Load runs once: it reads the
 * first registry key that holds values, falls back to a built-in table when no key came of it,
 * counts the kinds of keys and writes the result to a text file. Facts about the device and the
 * options come through m_host, which may be null. IsTwoWayMap loads the map on demand and judges
 * it by the counts.
 */
#include "core/CKeypadMap.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "core/RegistryKey.h"

namespace {

struct RegistrySource {
    const wchar_t* path;
    int source;
};

// Tried in this order; the first key that holds values wins.
constexpr RegistrySource kRegistrySources[] = {
    {L"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings", CKeypadMap::kSourceKeyboard},
    {L"Security\\Phone\\PhoneKeyMatch\\Temp\\KeyboardMappings", CKeypadMap::kSourceKeyboardTemp},
    {L"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits", CKeypadMap::kSourcePhoneDigits},
};

constexpr int kMaxValueName = 32;  // characters
constexpr int kMaxValueData = 128; // bytes

struct BuiltInKey {
    wchar_t key;
    const wchar_t* chars;
};

constexpr BuiltInKey kBuiltInKeys[] = {
    {L'9', L"WXYZ"}, {L'8', L"TUV"}, {L'7', L"PQRS"}, {L'6', L"MNO"},
    {L'5', L"JKL"},  {L'4', L"GHI"}, {L'3', L"DEF"},  {L'2', L"ABC"},
};

// Models whose keypads need the built-in map or the key filter.
constexpr const wchar_t* kModelRevKey = L"SAMSUNG SCH-i76";
constexpr const wchar_t* kModelBuiltInMap = L"O2 Xda Stealth";

wchar_t UpperChar(wchar_t ch)
{
    wchar_t text[2] = {ch, 0};
    CharUpperBuffW(text, 1);
    return text[0];
}

bool IsDigitChar(wchar_t ch)
{
    return ch >= L'0' && ch <= L'9';
}

void AppendChar(wchar_t* chars, int capacity, wchar_t ch)
{
    size_t n = wcslen(chars);
    // The last slot always stays the terminator, however long the data.
    if (n + 1 < static_cast<size_t>(capacity)) {
        chars[n] = ch;
        chars[n + 1] = 0;
    }
}

// One dump line, never longer than 256 characters with its terminator.
void WriteLine(HANDLE file, const wchar_t* format, ...)
{
    wchar_t line[256];
    va_list args;
    va_start(args, format);
    int n = vswprintf(line, 256, format, args);
    va_end(args);
    // A negative result is what vswprintf gives for text that doesn't fit. The buffer is then
    // terminated at its end and its real length measured, so a long line is cut short.
    if (n < 0 || n >= 256) {
        line[255] = 0;
        n = static_cast<int>(wcslen(line));
    }
    DWORD written = 0;
    // Writes UTF-16 characters without the terminator.
    WriteFile(file, line, static_cast<DWORD>(n * sizeof(wchar_t)), &written, nullptr);
}

} // namespace

// Without a host this and the next four methods answer as for a Pocket PC in portrait with no
// input panel, every option off and no model matching.
bool CKeypadMap::IsPocketPC() const
{
    return m_host ? m_host->IsPocketPC() : true;
}

bool CKeypadMap::IsSipShown() const
{
    return m_host ? m_host->IsSipShown() : false;
}

bool CKeypadMap::IsLandscapeScreen() const
{
    return m_host ? m_host->IsLandscapeScreen() : false;
}

bool CKeypadMap::GetOption(KeypadMapHost::Option option) const
{
    return m_host ? m_host->GetOption(option) : false;
}

bool CKeypadMap::OemInfoContains(const wchar_t* model) const
{
    return m_host ? m_host->OemInfoContains(model) : false;
}

void CKeypadMap::Load()
{
    if (m_loaded)
        return;
    // Set before the work, so a load that finds nothing is not repeated.
    m_loaded = 1;
    const bool revKeyModel = OemInfoContains(kModelRevKey);
    if (revKeyModel && m_host)
        m_host->SetOption(KeypadMapHost::kRevKey, true);

    // Generation 5 Pocket PCs keep maps there that do not describe their keypad.
    const bool wm5PocketPC = IsPocketPC() && m_host && m_host->IsWM5();
    if (!wm5PocketPC)
        ReadRegistrySource();

    // Also true when a registry key was found but none of its values was usable.
    if (m_keyCount == 0) {
        bool builtIn = GetOption(KeypadMapHost::kPpcKeyMap) || OemInfoContains(kModelBuiltInMap);
        // On this model the built-in map is chosen even with the option off, and the host is told
        // so through kPpcKeyMap.
        if (!builtIn && IsPocketPC() && revKeyModel) {
            builtIn = true;
            if (m_host)
                m_host->SetOption(KeypadMapHost::kPpcKeyMap, true);
        }
        if (builtIn)
            UseBuiltInMap(revKeyModel);
    }
    // The dump prints the counts, so they must be ready first. Both steps run for an empty map
    // too.
    CountKinds();
    WriteDump();
}

bool CKeypadMap::ReadRegistrySource()
{
    RegistryKey key;
    for (const RegistrySource& candidate : kRegistrySources) {
        if (key.Open(HKEY_LOCAL_MACHINE, candidate.path, KEY_READ) != ERROR_SUCCESS)
            continue;
        DWORD values = 0;
        if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
            values > 0) {
            m_source = candidate.source;
            m_valueCount = static_cast<int>(values);
            break;
        }
        // A key that exists but holds no values is closed again, so the test after the loop fails
        // if no candidate was chosen.
        key.Reset();
    }
    if (!key)
        return false;

    // The index moves on for skipped values while m_keyCount doesn't, so they use up no entry. The
    // bound also keeps AddRegistryKey within kMaxKeys entries.
    for (DWORD index = 0; m_keyCount < kMaxKeys; ++index) {
        wchar_t name[kMaxValueName + 1] = {};
        DWORD nameLength = kMaxValueName + 1;
        // Registry text need not carry its own terminator: the buffer has room
        // for the one the registry may add, and the text is cut at the limit
        // and terminated here in any case.
        wchar_t data[kMaxValueData / sizeof(wchar_t) + 2] = {};
        DWORD dataSize = kMaxValueData + sizeof(wchar_t);
        LONG result = RegEnumValueW(key.Get(), index, name, &nameLength, nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_MORE_DATA)
            continue; // a name or data beyond the limits is no key of ours
        if (result != ERROR_SUCCESS)
            break;
        // dataSize is in bytes: 10 bytes are five characters, so the terminator goes to index 5.
        // The furthest it can go is index 64.
        data[(dataSize < kMaxValueData ? dataSize : kMaxValueData) / sizeof(wchar_t)] = 0;
        if (name[0] == 0 || data[0] == 0)
            continue;
        AddRegistryKey(name, data);
    }
    return true;
}

void CKeypadMap::AddRegistryKey(const wchar_t* name, const wchar_t* data)
{
    KeyEntry& entry = m_keys[m_keyCount++];
    // A one-character name is the key itself; a longer one is its code in hexadecimal. "2" and
    // "32" both mean the key 2.
    wchar_t keyChar = name[1] == 0 ? name[0] : static_cast<wchar_t>(wcstoul(name, nullptr, 16));
    keyChar = UpperChar(keyChar);
    entry.key = keyChar;
    entry.kind = IsCharAlphaW(keyChar) ? kLetterKey : IsDigitChar(keyChar) ? kDigitKey : kOtherKey;
    entry.chars[0] = 0;

    const wchar_t* part = data;
    // The data is a comma-separated list of hexadecimal codes. For the key 2, "32,41,42,43" stores
    // ABC, as 32 is the key itself and is left out.
    while (*part) {
        const wchar_t* comma = wcschr(part, L',');
        wchar_t* end = nullptr;
        unsigned long code = wcstoul(part, &end, 16);
        // Parts without a hexadecimal number, zero and codes from 256 up are passed over, and the
        // rest of the list is still read.
        if (end != part && code != 0 && code < 256) {
            wchar_t ch = static_cast<wchar_t>(code);
            if (IsCharAlphaW(ch))
                ch = UpperChar(ch);
            // keyChar is already upper case, as ch is by now if it is a letter, so a letter key's
            // own lower-case code is dropped as well.
            if (ch != keyChar)
                AppendChar(entry.chars, kKeyChars, ch);
        }
        if (!comma)
            break;
        part = comma + 1;
    }
}

// Fills the table from its start. The plus key adds a ninth entry, on 0, while m_valueCount
// remains 8.
void CKeypadMap::UseBuiltInMap(bool withPlusKey)
{
    m_source = kSourceBuiltIn;
    m_valueCount = 8;
    m_keyCount = 0;
    for (const BuiltInKey& builtIn : kBuiltInKeys) {
        KeyEntry& entry = m_keys[m_keyCount++];
        entry.key = builtIn.key;
        entry.kind = kDigitKey;
        wcsncpy(entry.chars, builtIn.chars, kKeyChars - 1);
        // wcsncpy writes no terminator when the text fills the space it is given.
        entry.chars[kKeyChars - 1] = 0;
    }
    if (withPlusKey) {
        KeyEntry& entry = m_keys[m_keyCount++];
        entry.key = L'0';
        entry.kind = kDigitKey;
        entry.chars[0] = L'+';
        entry.chars[1] = 0;
    }
}

// Adds to the counters without clearing them, so it must run once per map; the m_loaded guard in
// Load sees to that.
void CKeypadMap::CountKinds()
{
    for (int i = 0; i < m_keyCount; ++i) {
        const KeyEntry& entry = m_keys[i];
        if (entry.kind == kDigitKey) {
            ++m_digitKeys;
        } else if (entry.kind == kLetterKey) {
            for (const wchar_t* p = entry.chars; *p; ++p) {
                if (IsDigitChar(*p)) {
                    // Counted once per key, at the first digit among its characters.
                    ++m_letterKeysWithDigit;
                    break;
                }
                ++m_lettersWithoutDigit;
            }
        } else {
            ++m_otherKeys;
        }
    }
}

void CKeypadMap::WriteDump()
{
    if (!m_host)
        return;
    // The 16 extra characters leave room for the file name appended to a path of full length.
    wchar_t path[MAX_PATH + 16] = {};
    m_host->GetProgramFolder(path, MAX_PATH);
    // Falls back to the root folder when the host names none.
    if (path[0] == 0)
        wcscpy(path, L"\\");
    wcscat(path, L"keymap.txt");
    HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // The byte order mark tells readers that the text is UTF-16.
    const wchar_t bom = 0xFEFF;
    DWORD written = 0;
    WriteFile(file, &bom, sizeof(bom), &written, nullptr);

    wchar_t summary[1024] = {};
    m_host->GetDeviceSummary(summary, 1024);
    // WriteLine cuts this line at 255 characters, though the summary may be longer.
    WriteLine(file, L"Keymap / %ls\r\n", summary);
    WriteLine(file, L"Loc: %d   Keyboard: %d\r\n", m_source, m_host->HasKeyboard() ? 1 : 0);
    WriteLine(file, L"#>A:%d  A>#:%d  A>?:%d &>?:%d  ct:%d/%d\r\n", m_digitKeys,
              m_letterKeysWithDigit, m_lettersWithoutDigit, m_otherKeys, m_keyCount, m_valueCount);
    for (int i = 0; i < m_keyCount; ++i) {
        // Two places for each character and its space. The buffer starts zeroed, so the text ends
        // where the loop stops.
        wchar_t spaced[kKeyChars * 2 + 1] = {};
        int n = 0;
        for (const wchar_t* p = m_keys[i].chars; *p; ++p) {
            spaced[n++] = *p;
            spaced[n++] = L' ';
        }
        // A key whose code came out as zero is shown as a tilde, since a null character would
        // spoil the line.
        wchar_t key = m_keys[i].key ? static_cast<wchar_t>(m_keys[i].key) : L'~';
        WriteLine(file, L"Key (%lc) Chars: %ls\r\n", key, spaced);
    }
    CloseHandle(file);
}

// Asks for a map that works in both directions: at least eight digit keys, and at least ten letter
// keys that carry a digit. The built-in map brings eight or nine digit keys and no letter keys, so
// it doesn't qualify.
bool CKeypadMap::IsTwoWayMap()
{
    Load();
    return m_digitKeys >= 8 && m_letterKeysWithDigit >= 10;
}
