#pragma once

#include "platform/cemapi/Outbox.h"

#include <string>

namespace tarvel::deviceshell {

// Reads a "mailto:" address into the fields of a message: the addresses
// before "?" and every "to=" join the recipients (separated by ";"); "cc=",
// "bcc=", "subject=" and "body=" fill their fields. Percent-encoded bytes are
// UTF-8. False when the text is not a mailto address.
bool ParseMailtoUrl(const std::wstring& url, cemapi::OutboxMessage& message);

// Decodes %XX sequences (UTF-8 bytes); a "%" not followed by two hex digits stays as it is.
std::wstring PercentDecode(const std::wstring& text);

} // namespace tarvel::deviceshell
