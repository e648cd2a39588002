/*
 * Turns a caller's MAILCOMPOSEFIELDS into an OutboxMessage stamped with the current UTC time and
 * hands it to AddToOutbox, whose result becomes the call's own.
 */
#include "platform/cemapi/Outbox.h"
#include "platform/devicefiles/RecordFile.h"

#include <cemapi.h>

namespace {

// Constructing a std::wstring from a null pointer is undefined, so absent fields become empty
// strings here.
std::wstring TextOrEmpty(LPCWSTR text)
{
    return text ? text : L"";
}

} // namespace

HRESULT WINAPI MailComposeMessage(MAILCOMPOSEFIELDS* pFields)
{
    if (!pFields || pFields->cbSize != sizeof(MAILCOMPOSEFIELDS))
        return E_INVALIDARG;
    if (pFields->cAttachments > 0 && !pFields->pszAttachments)
        return E_INVALIDARG;
    tarvel::cemapi::OutboxMessage message;
    message.time = tarvel::devfiles::UtcNow();
    message.flags = pFields->dwFlags;
    message.account = TextOrEmpty(pFields->pszAccount);
    message.to = TextOrEmpty(pFields->pszTo);
    message.cc = TextOrEmpty(pFields->pszCc);
    message.bcc = TextOrEmpty(pFields->pszBcc);
    message.subject = TextOrEmpty(pFields->pszSubject);
    message.body = TextOrEmpty(pFields->pszBody);
    LPCWSTR next = pFields->pszAttachments;
    for (DWORD i = 0; i < pFields->cAttachments; ++i) {
        // The paths lie back to back, each with its own terminator: after "a.txt" the next begins
        // 6 characters on. An empty one means the list ended before cAttachments.
        std::wstring path = next;
        if (path.empty())
            return E_INVALIDARG;
        message.attachments.push_back(path);
        next += path.size() + 1;
    }
    return tarvel::cemapi::AddToOutbox(message);
}
