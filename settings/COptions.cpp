/*
 * Turns stored option values into what the program acts on: property ids, tip bits, edit field
 * messages and key messages. SaveEditInputMode and ApplyEditInputMode work as a pair through
 * App.InputModeLast, which the first writes and the second reads when the preference asks for the
 * last mode. The destructor saves the options unless they were marked as handed over.
 */
#include "settings/COptions.h"

#include <iterator>

// The shell's edit fields on the Smartphone take their input mode and
// capitalisation through these messages.
#ifndef EM_GETINPUTMODE
#define EM_GETINPUTMODE 0x00DD
#endif
#ifndef EM_SETINPUTMODE
#define EM_SETINPUTMODE 0x00DE
#endif

namespace {

constexpr UINT kCapitaliseWordsMessage = WM_USER + 1;
constexpr UINT kCapitaliseFirstMessage = WM_USER + 2;
constexpr LPARAM kSetCurrentMode = 0x1000000;
constexpr LPARAM kSetCurrentModeShifted = 0x1010000;
constexpr int kPredictiveMode = 1;
// App.InputModeLast stores the predictive mode as 3, while the edit field knows it as 1. Saving
// and applying convert between the two.
constexpr int kLastModePredictive = 3;

// The contact properties that Contacts.ExSrch1 to 3 can name, by value.
constexpr DWORD kExtraSearchProperties[] = {
    0, 0x8A001F, 0xD2001F, 0xC2001F, 0xD4001F, 0xC4001F, 0xD3001F, 0xC3001F, 0xAB001F, 0xA9001F,
};

} // namespace

COptions::~COptions()
{
    if (!m_handedOver)
        Save();
}

DWORD COptions::GetExtraSearchProperty(int index) const
{
    const ChoiceSetting* items[] = {&Contacts.ExSrch1, &Contacts.ExSrch2, &Contacts.ExSrch3};
    if (index < 0 || index > 2)
        return 0;
    int value = items[index]->GetValue();
    // The option is an index into the table of ten: 1 gives 0x8A001F, while 10 or a negative value
    // from the file gives 0, as for no property.
    if (value < 0 || value >= static_cast<int>(std::size(kExtraSearchProperties)))
        return 0;
    return kExtraSearchProperties[value];
}

bool COptions::IsExtraSearchProperty(DWORD propertyId) const
{
    for (int i = 0; i < 3; ++i) {
        DWORD id = GetExtraSearchProperty(i);
        // 0 marks an unused choice; without this test a propertyId of 0 would match it.
        if (id != 0 && id == propertyId)
            return true;
    }
    return false;
}

DWORD COptions::MarkUserTipShown(DWORD bits)
{
    DWORD previous = static_cast<DWORD>(App.UserTips.GetValue());
    // Bits are only ever added: with 1 stored, marking 4 stores 5 and returns 1, which tells the
    // caller what had been shown before.
    App.UserTips.SetValue(static_cast<int>(previous | bits));
    return previous;
}

bool COptions::IsUserTipShown(DWORD bits) const
{
    // One matching bit is enough when several are passed.
    return (static_cast<DWORD>(App.UserTips.GetValue()) & bits) != 0;
}

void COptions::ApplyEditInputMode(HWND edit) const
{
    if (!m_device.smartphone)
        return;
    // The nine preferences are three modes, each plain, with the first
    // letter capitalised, or with every word capitalised.
    int preference = App.InputModePref.GetValue();
    if (preference < 0 || preference > 8)
        preference = 0;
    int mode = 0;
    // The quotient picks the mode and the remainder the capitals: 5 gives the predictive mode with
    // every word capitalised, 6 the last mode used without capitals.
    switch (preference / 3) {
    case 0:
        mode = 0;
        break;
    case 1:
        mode = kPredictiveMode;
        break;
    default:
        mode = App.InputModeLast.GetValue() == kLastModePredictive ? kPredictiveMode : 0;
        break;
    }
    bool capitaliseFirst = preference % 3 >= 1;
    bool capitaliseWords = preference % 3 == 2;

    int length = GetWindowTextLengthW(edit);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SendMessageW(edit, kCapitaliseFirstMessage, capitaliseFirst, 0);
    SendMessageW(edit, kCapitaliseWordsMessage, capitaliseWords, 0);
    // True for an empty field or a caret before the first character; a selection that starts there
    // but has a length does not count.
    bool atStart = length == 0 || (start == 0 && end == 0);
    LPARAM flags = capitaliseFirst && atStart ? kSetCurrentModeShifted : kSetCurrentMode;
    SendMessageW(edit, EM_SETINPUTMODE, 0, mode | flags);
}

void COptions::SaveEditInputMode(HWND edit)
{
    if (!m_device.smartphone)
        return;
    LRESULT mode = SendMessageW(edit, EM_GETINPUTMODE, 0, 1);
    App.InputModeLast.SetValue(LOWORD(mode) == kPredictiveMode ? kLastModePredictive : 0);
}

bool COptions::TranslateRevKey(UINT* lastKey, UINT* outMessage, UINT message, WPARAM keyCode,
                               LPARAM, bool filterOn) const
{
    // Presses are remembered even with the filter off, so lastKey is up to date when it is turned
    // on.
    if (message == WM_KEYDOWN) {
        *lastKey = static_cast<UINT>(keyCode);
        *outMessage = WM_KEYDOWN;
        return false;
    }
    if (!filterOn)
        return false;
    // After a press of A, the release of B is reported as a press of B, while the release of A
    // stays a release.
    if (message == WM_KEYUP && IsRevKeyOn() && keyCode != *lastKey) {
        *outMessage = WM_KEYDOWN;
        return true;
    }
    *outMessage = message;
    return false;
}
