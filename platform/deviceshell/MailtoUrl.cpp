/*
 * Takes a mailto address apart into the fields of an outbox message. The text is first cut at "?",
 * "&" and "=", and only then are the pieces decoded, so an encoded separator stays part of its
 * value: "body=a%26b" gives the body "a&b". Recipients are added to what the message already
 * holds, while a repeated subject or body replaces the earlier one.
 */
#include "platform/deviceshell/MailtoUrl.h"

#include "platform/devicefiles/DeviceSettings.h"
#include "platform/devicefiles/TextFile.h"

namespace tarvel::deviceshell {

namespace {

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Joins without stray separators: "a" and then "b" give "a;b", and an empty piece, as in
// "mailto:?to=b", adds nothing.
void AddRecipients(std::wstring& list, const std::wstring& addresses)
{
    if (addresses.empty())
        return;
    if (!list.empty())
        list += L";";
    list += addresses;
}

} // namespace

std::wstring PercentDecode(const std::wstring& text)
{
    // Runs of plain characters and decoded bytes are collected as UTF-8 so
    // that a character encoded as several %XX bytes comes back whole.
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes byte 65, the letter A, while "%4" at
        // the end stays as typed.
        if (text[i] == L'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += devfiles::ToUtf8(std::wstring(1, text[i]));
        }
    }
    return devfiles::FromUtf8(bytes);
}

bool ParseMailtoUrl(const std::wstring& url, cemapi::OutboxMessage& message)
{
    const std::wstring scheme = L"mailto:";
    if (url.size() < scheme.size() || !devfiles::EqualsNoCase(url.substr(0, scheme.size()), scheme))
        return false;
    std::wstring rest = url.substr(scheme.size());
    size_t question = rest.find(L'?');
    // Without a "?" the count is npos and substr takes the whole rest.
    AddRecipients(message.to, PercentDecode(rest.substr(0, question)));
    if (question == std::wstring::npos)
        return true;
    std::wstring query = rest.substr(question + 1);
    size_t start = 0;
    // Equality is allowed because a trailing "&" leaves start at the end of the query, where
    // substr still yields an empty pair.
    while (start <= query.size()) {
        size_t amp = query.find(L'&', start);
        // For the last pair amp is npos; the count is then far too large and substr cuts it to
        // what is left.
        std::wstring pair = query.substr(start, amp - start);
        size_t equals = pair.find(L'=');
        std::wstring name = pair.substr(0, equals);
        std::wstring value =
            equals == std::wstring::npos ? L"" : PercentDecode(pair.substr(equals + 1));
        if (devfiles::EqualsNoCase(name, L"to"))
            AddRecipients(message.to, value);
        else if (devfiles::EqualsNoCase(name, L"cc"))
            AddRecipients(message.cc, value);
        else if (devfiles::EqualsNoCase(name, L"bcc"))
            AddRecipients(message.bcc, value);
        else if (devfiles::EqualsNoCase(name, L"subject"))
            message.subject = value;
        else if (devfiles::EqualsNoCase(name, L"body"))
            message.body = value;
        if (amp == std::wstring::npos)
            break;
        start = amp + 1;
    }
    return true;
}

} // namespace tarvel::deviceshell
