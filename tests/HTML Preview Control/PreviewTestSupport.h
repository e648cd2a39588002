#pragma once

// Shared by the tests of the previews and of the dialogs that show them: a
// device folder with a store, reading back what the HTML control was given,
// and tapping its links.

#include "controls/DlgBar.h"
#include "app/CApplication.h"
#include "core/LanguageModule.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <htmlctrl.h>
#include <pimstore.h>

#include <string>

namespace tarvel::test {

// The page text (DTMS_PAGE) or style sheet (DTMS_STYLESHEET) the control holds.
inline std::wstring ControlSource(HWND control, UINT which = DTMS_PAGE)
{
    DTM_SOURCE request{which, nullptr, 0};
    auto length = static_cast<size_t>(
        SendMessageW(control, DTM_EMU_GETSOURCE, 0, reinterpret_cast<LPARAM>(&request)));
    std::wstring text(length + 1, L'\0');
    request.pszText = text.data();
    request.cchText = static_cast<UINT>(text.size());
    SendMessageW(control, DTM_EMU_GETSOURCE, 0, reinterpret_cast<LPARAM>(&request));
    text.resize(length);
    return text;
}

// The page of the dialog's HTML control (id 10), once it is complete.
inline bool PageShown(HWND dialog, std::wstring& page)
{
    page = ControlSource(GetDlgItem(dialog, 10));
    return page.find(L"</html>") != std::wstring::npos;
}

// The title in a dialog's header bar.
inline std::wstring HeaderTitle(HWND dialog)
{
    wchar_t title[256] = {};
    GetWindowTextW(FindWindowExW(dialog, nullptr, kDlgBarClassName, nullptr), title, 256);
    return title;
}

inline int ControlLinkCount(HWND control)
{
    DTM_LINK link{-1, {}, FALSE};
    return static_cast<int>(SendMessageW(control, DTM_EMU_GETLINK, 0, reinterpret_cast<LPARAM>(&link)));
}

// Taps link number `index` (in page order) as a user would.
inline void TapLink(HWND control, int index)
{
    DTM_LINK link{index, {}, FALSE};
    SendMessageW(control, DTM_EMU_GETLINK, 0, reinterpret_cast<LPARAM>(&link));
    const LPARAM at = MAKELPARAM((link.rcBox.left + link.rcBox.right) / 2,
                                 (link.rcBox.top + link.rcBox.bottom) / 2);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(control, WM_LBUTTONUP, 0, at);
}

// Runs what was posted to this thread's windows for a while.
inline void Pump(DWORD forMs = 100)
{
    const DWORD begin = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - begin < forMs);
}

// A fresh device folder with its profile and settings, the English texts,
// and a logged-on connection to its store.
class PreviewDevice {
public:
    explicit PreviewDevice(const std::string& settings = "")
    {
        m_device.WriteProfile("Phone.CallPrompt=yes\n" + settings);
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(0x0409));
        m_loggedOn = connection.Logon(nullptr, false, nullptr, 0, nullptr);
    }
    ~PreviewDevice()
    {
        connection.Logoff();
        // The program's own connection logs on when a dialog first needs it;
        // the next test's device must not find it on this one's store.
        GetApp()->GetPimConnection().Logoff();
    }
    PreviewDevice(const PreviewDevice&) = delete;
    PreviewDevice& operator=(const PreviewDevice&) = delete;

    bool IsReady() const { return m_loggedOn; }
    std::wstring operator/(const std::wstring& name) const { return m_device / name; }

    CEOID SaveContact(const wchar_t* fileAs, const wchar_t* email = nullptr,
                      const wchar_t* note = nullptr)
    {
        ComPtr<IContact> contact(connection.CreateContact());
        if (!contact)
            return 0;
        contact->put_FileAs(Bstr(fileAs));
        if (note)
            contact->put_Body(Bstr(note));
        if (email) {
            ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
            CEPROPVAL value{};
            value.propid = PIMPR_EMAIL1_ADDRESS;
            value.val.lpwstr = const_cast<wchar_t*>(email);
            item->SetProps(0, 1, &value);
        }
        if (FAILED(contact->Save()))
            return 0;
        CEOID oid = 0;
        contact->get_Oid(&oid);
        return oid;
    }

    PimConnection connection;

private:
    DeviceFolderScope m_device;
    bool m_loggedOn = false;
};

} // namespace tarvel::test
