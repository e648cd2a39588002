#pragma once

#include "core/CKeypadMap.h"

class CApplication;

// What the keypad map asks of the device record and the options, answered
// from the application's own.
class AppKeypadHost : public KeypadMapHost {
public:
    explicit AppKeypadHost(CApplication* app) : m_app(app) {}

    bool IsPocketPC() override;
    bool IsWM5() override;
    bool OemInfoContains(const wchar_t* model) override;
    bool IsSipShown() override;
    bool IsLandscapeScreen() override;
    bool HasKeyboard() override;
    void GetDeviceSummary(wchar_t* out, int size) override;
    bool GetOption(Option option) override;
    void SetOption(Option option, bool on) override;
    void GetProgramFolder(wchar_t* out, int size) override;

private:
    CApplication* m_app;
};
