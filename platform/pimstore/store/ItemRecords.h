#pragma once

#include "platform/pimstore/store/Recurrence.h"

#include "windbase.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

// What an item record holds besides the object model's own properties:
// the recurrence pattern, its exceptions and a meeting's recipients, each
// as a blob under a property of the store's own.
constexpr CEPROPID kRecurrenceProp = 0x7F010041;
constexpr CEPROPID kExceptionsProp = 0x7F020041;
constexpr CEPROPID kRecipientsProp = 0x7F030041;

// One occurrence of a series that was deleted or changed. overrides holds
// the changed properties (start, end, subject ...) as a property list.
struct OccurrenceException {
    double originalStart = 0;
    bool deleted = false;
    std::string overrides;
};
std::vector<OccurrenceException> DecodeExceptions(std::string_view bytes);
std::string EncodeExceptions(const std::vector<OccurrenceException>& exceptions);

struct Recipient {
    std::wstring name;
    std::wstring address;
};
std::vector<Recipient> DecodeRecipients(std::string_view bytes);
std::string EncodeRecipients(const std::vector<Recipient>& recipients);

// Notes are kept as the binary notes stream; a text note is a stream of a
// small header and the text, from which the text can be had again.
std::string NotesStreamOfText(std::wstring_view text);
std::optional<std::wstring> TextOfNotesStream(std::string_view stream);

// Item kinds (1 appointment, 2 contact, 3 task) and their databases.
int DatabaseOfKind(int kind);
int KindOfOid(CEOID oid);
CEOID KindBits(int kind);
inline CEOID RecordIdOf(CEOID oid)
{
    return oid & 0x3FFFFFFFu;
}

// Dates: the no-date value and FILETIME properties as OLE dates.
double GetDate(std::string_view record, CEPROPID tag, double fallback);
void SetDate(std::string& record, CEPROPID tag, double date);

// Whether a property may be written through IItem::SetProps on an item of
// the kind: E_INVALIDARG for a type the store does not hold, for the type
// of a known property given another type, and for the properties the store
// keeps itself.
HRESULT CheckWritableProp(int kind, CEPROPID tag);

} // namespace tarvel::pimstore
