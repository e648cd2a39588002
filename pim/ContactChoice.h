#pragma once

#include <windows.h>

#include <pimstore.h>

// One run of the contact chooser: the request it is given and the texts it
// hands back, which are freed with the holder whether or not a contact was
// chosen.
class ContactChoice {
public:
    ContactChoice(HWND owner, DWORD flags)
    {
        m_choice.cbSize = sizeof m_choice;
        m_choice.hwndOwner = owner;
        m_choice.dwFlags = flags;
    }
    ~ContactChoice()
    {
        SysFreeString(m_choice.bstrContactName);
        SysFreeString(m_choice.bstrPropertyValueSelected);
    }
    ContactChoice(const ContactChoice&) = delete;
    ContactChoice& operator=(const ContactChoice&) = delete;

    // S_OK when a contact was chosen; a cancel answers S_FALSE.
    HRESULT Show() { return ChooseContact(&m_choice); }

    const CHOOSECONTACT& Get() const { return m_choice; }
    CHOOSECONTACT* operator->() { return &m_choice; }

private:
    CHOOSECONTACT m_choice{};
};
