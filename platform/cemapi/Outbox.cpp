/*
 * Keeps composed mail on disk, one numbered folder per message, holding copies of the attachments
 * and a text file of headers, a blank line and the body. AddToOutbox reserves a folder, copies the
 * attachments and writes the text file last, so that file's presence marks a complete message.
 * ReadOutbox goes through the folders in number order and parses the text back, and
 * DescribeOutboxMessage formats a message for display. On disk the copies are bare file names; in
 * memory, once added or read, they are full paths.
 */
#include "platform/cemapi/Outbox.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/DeviceSettings.h"
#include "platform/devicefiles/RecordFile.h"
#include "platform/devicefiles/TextFile.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace tarvel::cemapi {

namespace {

constexpr wchar_t kMessageFile[] = L"message.txt";

// Nine digits at most keep the value within a 32-bit unsigned long, so wcstoul cannot overflow on
// an accepted name.
bool IsMessageNumber(const std::wstring& name)
{
    return !name.empty() && name.size() <= 9 &&
           std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

std::vector<std::wstring> MessageFolders(const std::wstring& outbox)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((outbox + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsMessageNumber(found.cFileName))
            names.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // Sorted by value, since names grow past five digits: as text "100000" would come before
    // "99999". ReserveMessageFolder relies on the highest number being last.
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return wcstoul(a.c_str(), nullptr, 10) < wcstoul(b.c_str(), nullptr, 10);
    });
    return names;
}

std::wstring FileNameOf(const std::wstring& path)
{
    // The colon counts as a separator too, so "C:a.txt" gives "a.txt".
    size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// RemoveDirectoryW only removes an empty folder, so the files go first. Subfolders are not
// descended into; AddToOutbox creates none.
void RemoveMessageFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// Takes the next free number by creating its folder, which only one process can do.
bool ReserveMessageFolder(const std::wstring& outbox, std::wstring& id)
{
    std::vector<std::wstring> existing = MessageFolders(outbox);
    // Counts on from the highest number, leaving gaps unfilled: with 00001 and 00003 present the
    // first try is 00004.
    unsigned long next = existing.empty() ? 1 : wcstoul(existing.back().c_str(), nullptr, 10) + 1;
    for (int attempt = 0; attempt < 1000; ++attempt, ++next) {
        wchar_t name[16];
        swprintf(name, 16, L"%05lu", next);
        if (CreateDirectoryW((outbox + L"\\" + name).c_str(), nullptr)) {
            id = name;
            return true;
        }
        // An existing name means another process took the number after the listing, so the next
        // one is tried. Other errors would recur for each number, so they end the search.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

void AddHeader(std::wstring& text, const wchar_t* name, const std::wstring& value)
{
    text += name;
    text += L": ";
    text += devfiles::EscapeField(value);
    text += L"\n";
}

// Needs attachmentCopies to be as long as attachments, and still bare names. Each Attachment line
// is followed by its Copy line, which keeps the two lists parallel when read back.
std::wstring MessageText(const OutboxMessage& message)
{
    std::wstring text;
    AddHeader(text, L"Time", devfiles::FormatUtcTime(message.time));
    AddHeader(text, L"Flags", std::to_wstring(message.flags));
    AddHeader(text, L"Account", message.account);
    AddHeader(text, L"To", message.to);
    AddHeader(text, L"Cc", message.cc);
    AddHeader(text, L"Bcc", message.bcc);
    AddHeader(text, L"Subject", message.subject);
    for (size_t i = 0; i < message.attachments.size(); ++i) {
        AddHeader(text, L"Attachment", message.attachments[i]);
        AddHeader(text, L"Copy", message.attachmentCopies[i]);
    }
    text += L"\n";
    text += message.body;
    return text;
}

// Attachment and Copy append, in file order; a repeated header of another kind replaces the
// earlier value. Unknown names are ignored.
void ApplyHeader(OutboxMessage& message, const std::wstring& name, const std::wstring& value)
{
    if (name == L"Time")
        devfiles::ParseUtcTime(value, message.time);
    else if (name == L"Flags")
        message.flags = wcstoul(value.c_str(), nullptr, 10);
    else if (name == L"Account")
        message.account = value;
    else if (name == L"To")
        message.to = value;
    else if (name == L"Cc")
        message.cc = value;
    else if (name == L"Bcc")
        message.bcc = value;
    else if (name == L"Subject")
        message.subject = value;
    else if (name == L"Attachment")
        message.attachments.push_back(value);
    else if (name == L"Copy")
        message.attachmentCopies.push_back(value);
}

// Succeeds only on reaching the blank line that ends the headers; text that runs out before it is
// rejected. The body after it is taken verbatim, so it may hold blank lines itself.
bool ParseMessage(const std::wstring& text, OutboxMessage& message)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            return false;
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            message.body = text.substr(start);
            return true;
        }
        // The first separator splits the line, so a value may contain more: "Subject: Re: x" gives
        // "Subject" and "Re: x".
        size_t colon = line.find(L": ");
        if (colon == std::wstring::npos)
            return false;
        ApplyHeader(message, line.substr(0, colon),
                    devfiles::UnescapeField(line.substr(colon + 2)));
    }
    return false;
}

} // namespace

std::wstring OutboxFolder()
{
    return devfiles::DeviceFile(L"outbox");
}

// On success fills in the message's id and the full paths of its copies. A failed copy or write
// removes the reserved folder again.
HRESULT AddToOutbox(OutboxMessage& message)
{
    std::wstring outbox = OutboxFolder();
    if (!devfiles::EnsureFolder(outbox))
        return E_FAIL;
    // Checked before a folder is reserved, so a missing attachment leaves nothing to undo.
    for (const std::wstring& attachment : message.attachments) {
        if (!devfiles::IsExistingFile(attachment))
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    std::wstring id;
    if (!ReserveMessageFolder(outbox, id))
        return E_FAIL;
    std::wstring folder = outbox + L"\\" + id;

    message.id = id;
    message.attachmentCopies.clear();
    for (size_t i = 0; i < message.attachments.size(); ++i) {
        // Two attachments of the same name keep both files, and none takes
        // the place of the message file.
        std::wstring name = FileNameOf(message.attachments[i]);
        auto taken = [&](const std::wstring& candidate) {
            return devfiles::EqualsNoCase(candidate, kMessageFile) ||
                   std::any_of(message.attachmentCopies.begin(), message.attachmentCopies.end(),
                               [&](const std::wstring& used) {
                                   return devfiles::EqualsNoCase(used, candidate);
                               });
        };
        // Prefixes the attachment's position, counted from 1: a second "a.txt" in second place
        // becomes "2-a.txt".
        if (taken(name))
            name = std::to_wstring(i + 1) + L"-" + name;
        // TRUE makes the copy fail rather than overwrite an existing file.
        if (!CopyFileW(message.attachments[i].c_str(), (folder + L"\\" + name).c_str(), TRUE)) {
            // Saved first, because the calls in RemoveMessageFolder can change the last error.
            DWORD error = GetLastError();
            RemoveMessageFolder(folder);
            return HRESULT_FROM_WIN32(error);
        }
        message.attachmentCopies.push_back(name);
    }
    if (!devfiles::WriteTextFileAtomic(folder + L"\\" + kMessageFile, MessageText(message))) {
        RemoveMessageFolder(folder);
        return E_FAIL;
    }
    // Only after the file is written, since MessageText must store the bare names.
    for (std::wstring& copy : message.attachmentCopies)
        copy = folder + L"\\" + copy;
    return S_OK;
}

// A message that cannot be parsed stops the reading with false; those read before it stay in the
// list.
bool ReadOutbox(std::vector<OutboxMessage>& messages)
{
    messages.clear();
    std::wstring outbox = OutboxFolder();
    for (const std::wstring& id : MessageFolders(outbox)) {
        std::wstring folder = outbox + L"\\" + id;
        std::wstring text;
        // A folder without its message file is a message still being composed.
        if (!devfiles::ReadTextFile(folder + L"\\" + kMessageFile, text))
            continue;
        OutboxMessage message;
        message.id = id;
        if (!ParseMessage(text, message))
            return false;
        for (std::wstring& copy : message.attachmentCopies)
            copy = folder + L"\\" + copy;
        messages.push_back(std::move(message));
    }
    return true;
}

std::wstring DescribeOutboxMessage(const OutboxMessage& message)
{
    std::wstring text = message.id + L"  " + devfiles::FormatUtcTime(message.time) + L"\n";
    auto field = [&](const wchar_t* name, const std::wstring& value) {
        if (!value.empty())
            text += std::wstring(L"  ") + name + L": " + value + L"\n";
    };
    field(L"Account", message.account);
    if (message.flags != 0)
        field(L"Flags", std::to_wstring(message.flags));
    field(L"To", message.to);
    field(L"Cc", message.cc);
    field(L"Bcc", message.bcc);
    field(L"Subject", message.subject);
    for (size_t i = 0; i < message.attachments.size(); ++i) {
        field(L"Attachment", message.attachments[i]);
        if (i < message.attachmentCopies.size())
            field(L"  kept as", message.attachmentCopies[i]);
    }
    if (!message.body.empty()) {
        text += L"  Body:\n";
        size_t start = 0;
        while (start <= message.body.size()) {
            size_t end = message.body.find(L'\n', start);
            // Without a further newline, end is npos and the count is larger than what remains;
            // substr then stops at the end of the body.
            std::wstring line = message.body.substr(start, end - start);
            // Drops the carriage return of a CRLF line ending, which splitting at the newline
            // leaves behind.
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            text += L"    " + line + L"\n";
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    return text;
}

} // namespace tarvel::cemapi
