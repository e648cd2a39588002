#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What the contact chooser lists and answers, apart from its window.
namespace tarvel::contactchooser {

struct ChooserValue {
    DWORD propid = 0;
    std::wstring text;
};

// A contact as the chooser shows it: its file-as name and the values it has
// of the required properties, in the order of the request.
struct ChooserContact {
    DWORD oid = 0;
    std::wstring name;
    std::vector<ChooserValue> values;
};

struct ChooserRequest {
    DWORD flags = 0;
    std::vector<DWORD> required;
    DWORD contact = 0; // the one contact of CCF_CHOOSEPROPERTYONLY
};

struct ChooserAnswer {
    DWORD oid = 0;
    std::wstring name;
    bool hasValue = false;
    ChooserValue value;
};

// Whether the user picks a value after the contact.
bool ChoosesValue(const ChooserRequest& request);

// The contacts to list, by name (case ignored): the one contact of a
// choose-property-only request; only contacts with a value of a required
// property when a value is chosen or the request filters on them.
std::vector<ChooserContact> ListedContacts(std::vector<ChooserContact> contacts,
                                           const ChooserRequest& request);

// A scripted answer, for tests: "cancel", a contact's name, or a name and a
// value separated by "|" (both compared without regard to case). Without a
// value the contact's first one is taken when a value is chosen.
enum class ScriptOutcome { Chosen, Cancelled, NoMatch };
ScriptOutcome ApplyScript(const std::wstring& script, const std::vector<ChooserContact>& listed,
                          bool choosesValue, ChooserAnswer& answer);

} // namespace tarvel::contactchooser
