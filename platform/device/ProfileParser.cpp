/*
 * Reads the "Device." keys of a key=value text into a DeviceProfile. ParseDeviceProfile goes
 * through the lines, looks each key up in the table made by Rules and lets that rule's function
 * check and store the value. The small parsers only return false for a bad value; the message is
 * put together in one place from the rule's description of a valid one. All this fills a local
 * profile, so the caller's is replaced only when the whole text is good.
 */
#include "deviceprofile.h"

#include <cwchar>
#include <cwctype>
#include <functional>

namespace {

// Besides the usual blanks this takes off no-break spaces and a byte-order mark, which would
// otherwise become part of the first key. A text of blanks alone gives the empty text.
std::wstring Trim(const std::wstring& text)
{
    const wchar_t* blanks = L" \t\r\n\x00A0\xFEFF";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

const wchar_t* const kYes[] = {L"yes", L"true", L"on", L"1"};
const wchar_t* const kNo[] = {L"no", L"false", L"off", L"0"};

// An ordinal comparison, so the result does not change with the user's language. The -1 says that
// b ends at its null.
bool EqualsNoCase(const std::wstring& a, const wchar_t* b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

// Digits only, no sign, no blanks; false on overflow past `max`.
bool ParseUnsigned(const std::wstring& text, unsigned long long max, unsigned long long& value,
                   int base = 10)
{
    if (text.empty())
        return false;
    // The value is written even when the parse fails later on, so callers use it only after a true
    // result.
    value = 0;
    for (wchar_t c : text) {
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        // Checking after each digit keeps the value within max before the next multiplication, so
        // with limits of up to 32 bits, as used here, the 64-bit value cannot wrap. For max 99,
        // "100" goes 1, 10, 100 and fails at the last digit.
        value = value * base + digit;
        if (value > max)
            return false;
    }
    return true;
}

// Leaves the value alone when the word is in neither list. The inner loop's 4 is the length of
// both lists and has to change with them.
bool ParseBool(const std::wstring& text, bool& value)
{
    for (bool answer : {true, false}) {
        const wchar_t* const* words = answer ? kYes : kNo;
        for (int i = 0; i < 4; ++i) {
            if (EqualsNoCase(text, words[i])) {
                value = answer;
                return true;
            }
        }
    }
    return false;
}

// Free text: anything goes, the empty text too.
bool SetText(std::wstring& field, const std::wstring& value)
{
    field = value;
    return true;
}

// Gives at least one part, and empty parts where separators touch or end the text: "5..2" split at
// dots is "5", "" and "2". ParseUnsigned refuses the empty ones later.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        // When no separator is left, end is npos and the count far too large; substr then stops at
        // the end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos)
            return parts;
        start = end + 1;
    }
}

// "5.2.1235" gives major 5, minor 2 and build 1235; "5.2" leaves the build at 0. The profile is
// written only after all parts have passed.
bool ParseVersion(const std::wstring& text, DeviceProfile& p)
{
    std::vector<std::wstring> parts = Split(text, L'.');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    unsigned long long major, minor, build = 0;
    if (!ParseUnsigned(parts[0], 99, major) || major == 0 || !ParseUnsigned(parts[1], 99, minor))
        return false;
    if (parts.size() == 3 && !ParseUnsigned(parts[2], 0xFFFF, build))
        return false;
    p.osMajor = static_cast<DWORD>(major);
    p.osMinor = static_cast<DWORD>(minor);
    p.osBuild = static_cast<DWORD>(build);
    return true;
}

// "YYYY-MM-DD hh:mm[:ss]", a real calendar date.
bool ParseClock(const std::wstring& text, SYSTEMTIME& time)
{
    // Exactly one space may stand between date and time, as a second one would make a third part.
    std::vector<std::wstring> halves = Split(text, L' ');
    if (halves.size() != 2)
        return false;
    std::vector<std::wstring> date = Split(halves[0], L'-');
    std::vector<std::wstring> clock = Split(halves[1], L':');
    if (date.size() != 3 || clock.size() < 2 || clock.size() > 3)
        return false;
    unsigned long long y, mo, d, h, mi, s = 0;
    // The years are the range SYSTEMTIME allows. A month or day of 0 passes here, having no lower
    // bound, and is refused by the conversion below.
    if (!ParseUnsigned(date[0], 30827, y) || y < 1601 || !ParseUnsigned(date[1], 12, mo) ||
        !ParseUnsigned(date[2], 31, d) || !ParseUnsigned(clock[0], 23, h) ||
        !ParseUnsigned(clock[1], 59, mi) || (clock.size() == 3 && !ParseUnsigned(clock[2], 59, s)))
        return false;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    // The round trip rejects 31 April or 29 February of a common year and
    // fills in the weekday.
    FILETIME ft;
    SYSTEMTIME back;
    if (!SystemTimeToFileTime(&st, &ft) || !FileTimeToSystemTime(&ft, &back) ||
        back.wDay != st.wDay || back.wMonth != st.wMonth)
        return false;
    time = back;
    return true;
}

// Cuts at the first bar and trims both sides. A relative folder is put under baseFolder: "Card|sd"
// with the base "C:\dev" gives the folder "C:\dev\sd". On failure the card may be half filled, so
// the caller has to drop it.
bool ParseCard(const std::wstring& text, const std::wstring& baseFolder, StorageCardMapping& card)
{
    size_t bar = text.find(L'|');
    if (bar == std::wstring::npos)
        return false;
    card.name = Trim(text.substr(0, bar));
    std::wstring folder = Trim(text.substr(bar + 1));
    if (card.name.empty() || folder.empty() ||
        card.name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        return false;
    // A leading slash of either kind or a colon in second place makes the folder absolute, and it
    // is then used as written.
    bool absolute =
        folder[0] == L'\\' || folder[0] == L'/' || (folder.size() > 1 && folder[1] == L':');
    card.folder = absolute || baseFolder.empty() ? folder : baseFolder + L"\\" + folder;
    return true;
}

// One key of the profile, named without its "Device." prefix. The apply function returns false for
// a bad value, and the parser then quotes the expected text in its message.
struct KeyRule {
    const wchar_t* key;
    const wchar_t* expected; // what a valid value looks like, for the error line
    std::function<bool(const std::wstring&, DeviceProfile&)> apply;
};

// Neither limit may be negative, as both are compared as unsigned numbers. The upper one is
// checked by ParseUnsigned and the lower one here: with 64 to 4096, "4097" fails in the first and
// "63" in the second.
bool IntInRange(const std::wstring& text, int low, int high, int& out)
{
    unsigned long long value;
    if (!ParseUnsigned(text, high, value) || value < static_cast<unsigned long long>(low))
        return false;
    out = static_cast<int>(value);
    return true;
}

// The limit is the largest DWORD, so 4294967295 is taken and 4294967296 is refused rather than cut
// to 0.
bool StoreBytes(const std::wstring& text, DWORD& out)
{
    unsigned long long value;
    if (!ParseUnsigned(text, 0xFFFFFFFFull, value))
        return false;
    out = static_cast<DWORD>(value);
    return true;
}

// The table of known keys; a key without a row here is an error in ParseDeviceProfile. A repeated
// key overwrites its earlier value, except Card, which adds to a list. The Card rule holds its own
// copy of baseFolder, so the table does not depend on the caller's string.
std::vector<KeyRule> Rules(const std::wstring& baseFolder)
{
    return {
        {L"Edition", L"PocketPC or Smartphone",
         [](const std::wstring& v, DeviceProfile& p) {
             if (EqualsNoCase(v, L"PocketPC") || EqualsNoCase(v, L"Pocket PC"))
                 p.edition = DeviceEdition::PocketPC;
             else if (EqualsNoCase(v, L"Smartphone"))
                 p.edition = DeviceEdition::Smartphone;
             else
                 return false;
             return true;
         }},
        {L"CEVersion", L"a version such as 5.2.1235", ParseVersion},
        {L"ServicePack", L"a text",
         [](const std::wstring& v, DeviceProfile& p) { return SetText(p.servicePack, v); }},
        {L"OEM", L"a text",
         [](const std::wstring& v, DeviceProfile& p) { return SetText(p.oemInfo, v); }},
        {L"Platform", L"a text",
         [](const std::wstring& v, DeviceProfile& p) { return SetText(p.platformName, v); }},
        {L"ScreenWidth", L"a number of pixels from 64 to 4096",
         [](const std::wstring& v, DeviceProfile& p) {
             return IntInRange(v, 64, 4096, p.screenWidth);
         }},
        {L"ScreenHeight", L"a number of pixels from 64 to 4096",
         [](const std::wstring& v, DeviceProfile& p) {
             return IntInRange(v, 64, 4096, p.screenHeight);
         }},
        {L"DPI", L"a number from 48 to 480",
         [](const std::wstring& v, DeviceProfile& p) { return IntInRange(v, 48, 480, p.dpi); }},
        {L"Phone", L"yes or no",
         [](const std::wstring& v, DeviceProfile& p) { return ParseBool(v, p.hasPhone); }},
        {L"Keyboard", L"yes or no",
         [](const std::wstring& v, DeviceProfile& p) { return ParseBool(v, p.hasKeyboard); }},
        {L"Rotation", L"yes or no",
         [](const std::wstring& v, DeviceProfile& p) { return ParseBool(v, p.canRotate); }},
        {L"KeyRows", L"yes or no",
         [](const std::wstring& v, DeviceProfile& p) { return ParseBool(v, p.keyRows); }},
        {L"Language", L"a language id in hex, such as 0409",
         [](const std::wstring& v, DeviceProfile& p) {
             unsigned long long id;
             // Read in base 16, so "0409" is 0x0409, or 1033. A "0x" in front is refused, since x
             // is no digit.
             if (!ParseUnsigned(v, 0xFFFF, id, 16) || id == 0)
                 return false;
             p.language = static_cast<LANGID>(id);
             return true;
         }},
        {L"StoreSize", L"a number of bytes",
         [](const std::wstring& v, DeviceProfile& p) { return StoreBytes(v, p.storeSize); }},
        {L"StoreFree", L"a number of bytes",
         [](const std::wstring& v, DeviceProfile& p) { return StoreBytes(v, p.storeFree); }},
        {L"Clock", L"a local time \"YYYY-MM-DD hh:mm[:ss]\"",
         [](const std::wstring& v, DeviceProfile& p) {
             SYSTEMTIME time;
             if (!ParseClock(v, time))
                 return false;
             p.clock = time;
             return true;
         }},
        {L"Card", L"\"name|folder\" with a card name free of \\ / : * ? \" < > |",
         [baseFolder](const std::wstring& v, DeviceProfile& p) {
             StorageCardMapping card;
             if (!ParseCard(v, baseFolder, card))
                 return false;
             // Card names are compared without case, so "storage card" after "Storage Card" is
             // refused, with the same message as a malformed card.
             for (const StorageCardMapping& other : p.cards)
                 if (EqualsNoCase(other.name, card.name.c_str()))
                     return false;
             p.cards.push_back(card);
             return true;
         }},
    };
}

} // namespace

// On failure the error holds the message and out keeps its old contents; on success the error is
// not touched.
bool ParseDeviceProfile(const std::wstring& text, const std::wstring& baseFolder,
                        DeviceProfile& out, std::wstring& error)
{
    static const std::wstring prefix = L"Device.";
    const std::vector<KeyRule> rules = Rules(baseFolder);
    DeviceProfile profile;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // Trimming also takes off the carriage return of a CR LF line end.
        std::wstring line = Trim(text.substr(start, end - start));
        start = end == std::wstring::npos ? text.size() : end + 1;
        // Blank lines and comments count too, so the number matches the one an editor shows.
        ++lineNumber;
        if (line.empty() || line[0] == L'#' || line[0] == L';')
            continue;
        std::wstring where = L"line " + std::to_wstring(lineNumber) + L": ";
        size_t equals = line.find(L'=');
        // This comes before the look at the prefix, so a line without "=" fails whatever it is
        // about.
        if (equals == std::wstring::npos) {
            error = where + L"\"" + line + L"\" is not a key=value line";
            return false;
        }
        // The first "=" divides the line, so the value may contain more of them.
        std::wstring key = Trim(line.substr(0, equals));
        std::wstring value = Trim(line.substr(equals + 1));
        // Keys without the prefix are skipped, not refused. The length is tested first because the
        // comparison reads that many characters of the key.
        if (key.size() < prefix.size() ||
            CompareStringOrdinal(key.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                 static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL)
            continue;
        std::wstring name = key.substr(prefix.size());
        const KeyRule* rule = nullptr;
        for (const KeyRule& candidate : rules)
            if (EqualsNoCase(name, candidate.key))
                rule = &candidate;
        if (!rule) {
            error = where + L"unknown key \"" + key + L"\"";
            return false;
        }
        if (!rule->apply(value, profile)) {
            error =
                where + L"\"" + key + L"\" needs " + rule->expected + L", not \"" + value + L"\"";
            return false;
        }
    }
    // Checked only after the last line, because the two sizes may come in either order, or one may
    // be left at its default.
    if (profile.storeFree > profile.storeSize) {
        error = L"Device.StoreFree is larger than Device.StoreSize";
        return false;
    }
    out = profile;
    return true;
}
