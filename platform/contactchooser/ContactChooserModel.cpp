/*
 * Decides, without a window, which contacts are listed and what a scripted answer picks from them.
 * ListedContacts filters and sorts by the request, using ChoosesValue to tell whether a contact
 * needs a value. ApplyScript searches the list it is given in order, so among equal names the
 * first one wins.
 */
#include "platform/contactchooser/ContactChooserModel.h"

#include "platform/devicefiles/DeviceSettings.h"

#include <choosecontact.h>

#include <algorithm>

namespace tarvel::contactchooser {

using devfiles::EqualsNoCase;

// CCF_CHOOSECONTACTONLY outweighs any required properties, and without required properties there
// is no value to pick.
bool ChoosesValue(const ChooserRequest& request)
{
    return !(request.flags & CCF_CHOOSECONTACTONLY) && !request.required.empty();
}

std::vector<ChooserContact> ListedContacts(std::vector<ChooserContact> contacts,
                                           const ChooserRequest& request)
{
    // The filter flag can demand a value even where only a contact is picked; with no required
    // properties it has no effect.
    bool needValues = ChoosesValue(request) ||
                      (request.flags & CCF_FILTERREQUIREDPROPERTIES && !request.required.empty());
    std::erase_if(contacts, [&](const ChooserContact& contact) {
        if ((request.flags & CCF_CHOOSEPROPERTYONLY) && contact.oid != request.contact)
            return true;
        return needValues && contact.values.empty();
    });
    // The stable sort keeps contacts whose names compare equal in the order they came.
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const ChooserContact& a, const ChooserContact& b) {
                         return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.name.c_str(),
                                               -1, b.name.c_str(), -1) == CSTR_LESS_THAN;
                     });
    return contacts;
}

ScriptOutcome ApplyScript(const std::wstring& script, const std::vector<ChooserContact>& listed,
                          bool choosesValue, ChooserAnswer& answer)
{
    if (EqualsNoCase(script, L"cancel"))
        return ScriptOutcome::Cancelled;
    size_t bar = script.find(L'|');
    // Without a bar, find gives npos and substr takes the whole script. "Ann|555" gives the name
    // "Ann" and later the value "555".
    std::wstring name = script.substr(0, bar);
    auto contact = std::find_if(listed.begin(), listed.end(), [&](const ChooserContact& c) {
        return EqualsNoCase(c.name, name);
    });
    if (contact == listed.end())
        return ScriptOutcome::NoMatch;
    // The answer is filled before the value is looked up, so it counts only when the outcome is
    // Chosen.
    answer = ChooserAnswer{contact->oid, contact->name, false, {}};
    if (!choosesValue)
        return ScriptOutcome::Chosen;
    if (contact->values.empty())
        return ScriptOutcome::NoMatch;
    auto value = contact->values.begin();
    if (bar != std::wstring::npos) {
        std::wstring wanted = script.substr(bar + 1);
        value = std::find_if(contact->values.begin(), contact->values.end(),
                             [&](const ChooserValue& v) { return EqualsNoCase(v.text, wanted); });
        if (value == contact->values.end())
            return ScriptOutcome::NoMatch;
    }
    answer.hasValue = true;
    answer.value = *value;
    return ScriptOutcome::Chosen;
}

} // namespace tarvel::contactchooser
