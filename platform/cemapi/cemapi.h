#pragma once

// Messaging of the emulated device: composing an e-mail or a text message for
// the user to send. The device keeps every request in the outbox of its
// device folder; nothing is ever sent.

#include <windows.h>

typedef struct {
    DWORD cbSize;
    DWORD dwFlags;
    LPCWSTR pszTo; // recipients separated by ";"
    LPCWSTR pszCc;
    LPCWSTR pszBcc;
    LPCWSTR pszSubject;
    LPCWSTR pszBody;
    DWORD cAttachments;
    // cAttachments file paths, each ending with its null character, one after
    // the other (a second null after the last is customary).
    LPCWSTR pszAttachments;
    LPCWSTR pszAccount; // the account to send from, as "SMS"; null for the default one
    void* pvReserved;   // null
} MAILCOMPOSEFIELDS, *PMAILCOMPOSEFIELDS;

// Opens the compose form with the given fields. S_OK when the message was
// handed to the user; E_INVALIDARG for a bad record, HRESULT_FROM_WIN32 of
// ERROR_FILE_NOT_FOUND when an attachment does not exist.
HRESULT WINAPI MailComposeMessage(MAILCOMPOSEFIELDS* pFields);
