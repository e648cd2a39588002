#pragma once

// The contact chooser of the emulated device: a small dialog listing the
// contacts of the PIM store, from which the user picks a contact and, where
// asked, one value of it (an e-mail address, a phone number).

#include <windows.h>
#include <oleauto.h>

// CHOOSECONTACT flags.
#define CCF_RETURNCONTACTNAME 0x00000001        // return the contact's file-as name
#define CCF_CHOOSECONTACTONLY 0x00000002        // pick a contact, no value of it
#define CCF_CHOOSEPROPERTYONLY 0x00000004       // pick a value of the contact oidContactID
#define CCF_HIDENEW 0x00000008                  // no "new contact" entry (the device never has one)
#define CCF_FILTERREQUIREDPROPERTIES 0x00000010 // list only contacts having a required property
// Other bits are accepted and change nothing on the emulated device.

typedef struct {
    DWORD cbSize;
    HWND hwndOwner;
    DWORD dwFlags;
    LPCWSTR lpstrTitle;              // null: "Choose Contact"
    LPCWSTR lpstrChoosePropertyText; // the prompt over a contact's values; null: a default
    DWORD cRequiredProperties;
    const DWORD* rgpropidRequiredProperties; // property ids; the contact must have one of them
    // Out: what the user chose. The two texts are the caller's, freed with SysFreeString.
    DWORD propidSelected;           // the property the value came from
    BSTR bstrContactName;           // with CCF_RETURNCONTACTNAME
    BSTR bstrPropertyValueSelected; // when a value was chosen
    DWORD oidContactID;             // in with CCF_CHOOSEPROPERTYONLY; out always
} CHOOSECONTACT, *LPCHOOSECONTACT;

// S_OK when the user chose; HRESULT_FROM_WIN32(ERROR_CANCELLED) when they did
// not; E_INVALIDARG for a bad record. The store of the device folder is read
// anew for each call.
HRESULT WINAPI ChooseContact(LPCHOOSECONTACT lpcc);
