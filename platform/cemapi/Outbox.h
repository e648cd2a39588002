#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarvel::cemapi {

// One composed message as the outbox keeps it.
struct OutboxMessage {
    std::wstring id; // the message's folder name in the outbox, "00001"
    FILETIME time{}; // UTC, when it was composed
    DWORD flags = 0;
    std::wstring account;
    std::wstring to;
    std::wstring cc;
    std::wstring bcc;
    std::wstring subject;
    std::wstring body;
    std::vector<std::wstring> attachments;      // the paths the program gave
    std::vector<std::wstring> attachmentCopies; // the files as the outbox kept them
};

// The outbox folder "outbox" of the device folder. Each message is a numbered
// folder holding "message.txt" (header lines "Name: value", a blank line, the
// body as given) and a copy of each attachment as it was when composed.
std::wstring OutboxFolder();

// Adds a message (its id and attachmentCopies are filled in). Several
// processes may add at once: each takes its number by creating its folder.
// The message file is written last, so a reader never sees half a message.
// An attachment that cannot be copied fails the whole message; nothing is
// left behind.
HRESULT AddToOutbox(OutboxMessage& message);

// Every complete message, oldest first.
bool ReadOutbox(std::vector<OutboxMessage>& messages);

// A message for a listing: its id and time, then one line per field that is
// set and the body, indented.
std::wstring DescribeOutboxMessage(const OutboxMessage& message);

} // namespace tarvel::cemapi
