/*
 * Turns the bytes of a version record into settings for three release channels. The constructor
 * defines the keys, each a channel name and a field joined by a dot, such as Rel.Ver; Fill
 * converts the bytes and passes the text to ParseText. Fill doesn't work out version numbers or
 * dates: Parse does that for one channel, from the texts it holds by then.
 */
#include "integration/CVersionInfo.h"

#include <cstdio>
#include <cwchar>
#include <memory>

#include "core/DateTime.h"
#include "settings/SettingItem.h"

namespace {

constexpr const wchar_t* kChannelNames[CVersionInfo::kChannelCount] = {L"Rel", L"Dev", L"Usn"};

struct KeyName {
    wchar_t text[32];
    KeyName(const wchar_t* channel, const wchar_t* field)
    {
        _snwprintf(text, 32, L"%s.%s", channel, field);
        text[31] = 0;
    }
};

void DefineChannel(CSettingsStore* store, VersionChannel& c, const wchar_t* name)
{
    c.Ver.Define(store, true, 0, KeyName(name, L"Ver").text, nullptr, nullptr, false, false);
    c.File.Define(store, true, 0, KeyName(name, L"File").text, nullptr, nullptr, false, false);
    c.Date.Define(store, true, 0, KeyName(name, L"Date").text, nullptr, nullptr, false, false);
    c.Note.Define(store, true, 0, KeyName(name, L"Note").text, nullptr, nullptr, false, false);
    c.NoteURL.Define(store, true, 0, KeyName(name, L"NoteURL").text, nullptr, nullptr, false,
                     false);
    c.Ena.DefineRange(store, true, 0, KeyName(name, L"Ena").text, nullptr, 0, 999, 0, false);
    c.Size.DefineRange(store, true, 0, KeyName(name, L"Size").text, nullptr, 0, 999999999, 0,
                       false);
    c.Sha256.Define(store, true, 0, KeyName(name, L"Sha256").text, nullptr, nullptr, false, false);
}

} // namespace

void VersionChannel::Parse()
{
    const wchar_t* ver = Ver.GetText();
    if (wcslen(ver) > 2) {
        wchar_t text[32];
        wcsncpy(text, ver, 31);
        text[31] = 0;
        // Takes the text apart from the right, cutting at each dot so that the next number comes
        // last: 2.1.8274 gives build 8274, then minor 1 from 2.1, then major 2.
        if (wchar_t* dot = wcsrchr(text, L'.')) {
            build = _wtoi(dot + 1);
            *dot = 0;
            if (wchar_t* second = wcsrchr(text, L'.')) {
                minor = _wtoi(second + 1);
                *second = 0;
                major = _wtoi(text);
            }
        } else {
            build = 0;
        }
    } else {
        major = minor = build = 0;
        date = 0.0;
    }

    const wchar_t* day = Date.GetText();
    if (wcslen(day) < 8) {
        // A date text under eight characters counts as the current date.
        date = DateNow();
        return;
    }
    auto part = [day](int start, int length) {
        // Room for the longest part, four digits, and the zero that wcsncpy leaves out when it
        // copies the full length. The parts start at 0, 2 and 4.
        wchar_t digits[5] = {};
        wcsncpy(digits, day + start, length);
        return _wtoi(digits);
    };
    SYSTEMTIME time{};
    time.wMonth = static_cast<WORD>(part(0, 2));
    time.wDay = static_cast<WORD>(part(2, 2));
    time.wYear = static_cast<WORD>(part(4, 4));
    date = SystemTimeToDate(time);
}

CVersionInfo::CVersionInfo()
{
    // The names stand in the order of Channel(): 0 Rel, 1 Dev, 2 Usn.
    for (int i = 0; i < kChannelCount; ++i)
        DefineChannel(this, Channel(i), kChannelNames[i]);
}

bool CVersionInfo::Fill(const char* bytes, DWORD size)
{
    if (!bytes || size == 0)
        return false;
    // Without a buffer the call just gives the length in characters, which a multibyte code page
    // can make smaller than the byte count.
    int length = MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(size), nullptr, 0);
    if (length <= 0)
        return false;
    std::unique_ptr<wchar_t[]> text(new wchar_t[length + 2]);
    MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(size), text.get(), length);
    // The converted text has no terminator of its own. The two extra places close the last line
    // and end the string, and both count in the size passed on: 10 characters become 12, or 24
    // bytes.
    text[length] = L'\n';
    text[length + 1] = 0;
    return ParseText(text.get(), static_cast<int>((length + 2) * sizeof(wchar_t))) > 0;
}
