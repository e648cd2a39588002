#pragma once

#include <windows.h>

#include "Views/base/CViewManager.h"
#include "Views/contacts/CView_Contacts.h"
#include "core/CKeypadMap.h"

class PimConnection;

// A Contacts view on a window of the default device's screen, typing on a
// phone keypad (each digit stands for its letters): what the benchmarks time
// of the view without a running program. The application object must be
// made (GetApp) and the PIM connection registered first; the contact cache
// is loaded by Open.
namespace bench {

class ContactsViewRig {
public:
    ContactsViewRig();
    ~ContactsViewRig();
    ContactsViewRig(const ContactsViewRig&) = delete;
    ContactsViewRig& operator=(const ContactsViewRig&) = delete;

    // Loads the contact cache and opens the view; false with a message on
    // stderr. contacts receives the number loaded, loadMs the load's time.
    bool Open(PimConnection& connection, int* contacts = nullptr, double* loadMs = nullptr);

    // The load pass, the list told its rows and painted, in ms.
    double Fill();
    // Clears the typed keys and shows every contact again, painted.
    void ClearKeys(bool first);
    // One key typed into the list: the match over every contact, the list
    // refreshed and everything it changed painted, in ms.
    double TypeKey(wchar_t key);
    int Rows() const;

    CView_Contacts& View() { return m_view; }
    CKeypadMap& Keypad() { return m_keypad; }

private:
    class PhoneKeypad : public KeypadMapHost {
    public:
        bool IsPocketPC() override { return false; }
        bool IsWM5() override { return false; }
        bool OemInfoContains(const wchar_t*) override { return false; }
        bool IsSipShown() override { return false; }
        bool IsLandscapeScreen() override { return false; }
        bool HasKeyboard() override { return false; }
        void GetDeviceSummary(wchar_t* out, int size) override;
        bool GetOption(Option option) override { return option == kPpcKeyMap; }
        void SetOption(Option, bool) override {}
        void GetProgramFolder(wchar_t* out, int size) override;
    };

    PhoneKeypad m_host;
    CKeypadMap m_keypad;
    CViewManager m_manager;
    CView_Contacts m_view;
    HWND m_main = nullptr;
    bool m_active = false;
};

} // namespace bench
