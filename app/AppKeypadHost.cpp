/*
 * Answers the keypad map's questions by forwarding them to the application's device record,
 * options and folders, so the map itself needs no knowledge of CApplication. Text answers are
 * copied into the caller's buffer, bounded by its size, and an option change is saved at once.
 */
#include "app/AppKeypadHost.h"

#include <memory>

#include "app/CApplication.h"
#include "core/TextCopy.h"

namespace {

ToggleSetting& OptionOf(COptions& options, KeypadMapHost::Option option)
{
    switch (option) {
    case KeypadMapHost::kRevKey:
        return options.App.RevKey;
    case KeypadMapHost::kPpcKeyMap:
        return options.App.PPCKeyMap;
    // Shares its branch with default, so a value outside the enumeration also lands on
    // MapEnglishOnly and the function has a reference to return in every case.
    case KeypadMapHost::kMapEnglishOnly:
    default:
        return options.App.MapEnglishOnly;
    }
}

}  // namespace

bool AppKeypadHost::IsPocketPC()
{
    return m_app->GetDeviceInfo().IsPocketPC();
}

bool AppKeypadHost::IsWM5()
{
    return m_app->GetDeviceInfo().IsWM5();
}

bool AppKeypadHost::OemInfoContains(const wchar_t* model)
{
    return m_app->GetDeviceInfo().OemInfoContains(model);
}

bool AppKeypadHost::IsSipShown()
{
    return m_app->GetDeviceInfo().IsSipShown();
}

bool AppKeypadHost::IsLandscapeScreen()
{
    // The leading :: picks the global function; without it the name would find this member and
    // recurse without end.
    return ::IsLandscapeScreen();
}

bool AppKeypadHost::HasKeyboard()
{
    return m_app->GetDeviceInfo().HasKeyboard();
}

void AppKeypadHost::GetDeviceSummary(wchar_t* out, int size)
{
    // The dump describes the device as it is now, not as it was at start-up.
    auto device = std::make_unique<CDeviceInfo>();
    // Copied out before the temporary record is destroyed at the return.
    CopyTextBounded(out, size, device->GetDeviceSummary());
}

bool AppKeypadHost::GetOption(Option option)
{
    return OptionOf(m_app->GetOptions(), option).IsOn();
}

void AppKeypadHost::SetOption(Option option, bool on)
{
    COptions& options = m_app->GetOptions();
    OptionOf(options, option).SetValue(on ? 1 : 0);
    options.Save();
}

void AppKeypadHost::GetProgramFolder(wchar_t* out, int size)
{
    CopyTextBounded(out, size, m_app->GetFolder(kProgramFolder));
}
