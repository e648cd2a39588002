#pragma once

#include <pimstore.h>

#include <string>
#include <utility>
#include <vector>

#include "core/CKeypadMap.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"

namespace tarvel::test {

// A Pocket PC whose options ask for the built-in phone keypad map, so that
// a digit stands for its letters.
class KeypadHostForContacts : public KeypadMapHost {
public:
    bool IsPocketPC() override { return true; }
    bool IsWM5() override { return false; }
    bool OemInfoContains(const wchar_t*) override { return false; }
    bool IsSipShown() override { return false; }
    bool IsLandscapeScreen() override { return false; }
    bool HasKeyboard() override { return false; }
    void GetDeviceSummary(wchar_t* out, int size) override { wcsncpy(out, L"PocketPC", size); }
    bool GetOption(Option option) override { return option == kPpcKeyMap; }
    void SetOption(Option, bool) override {}
    void GetProgramFolder(wchar_t* out, int size) override { wcsncpy(out, L"", size); }
};

// Property tags of the contact fields the tests fill.
constexpr CEPROPID kTagFileAs = 0x0080001F;
constexpr CEPROPID kTagMobile = 0x0096001F;
constexpr CEPROPID kTagWorkPhone = 0x0097001F;
constexpr CEPROPID kTagEmail = 0x0090001F;
constexpr CEPROPID kTagWeb = 0x00A7001F;
constexpr CEPROPID kTagSms = 0x10A2001F;
constexpr CEPROPID kTagCompany = 0x008A001F;
constexpr CEPROPID kTagDefaultComm = 0x00F80013;
constexpr CEPROPID kTagRecordId = 0x10000066;

// A contact's properties: its file-as name (when given), (tag, text) pairs
// and its default communication field (when given).
inline std::vector<CEPROPVAL>
ContactValues(const wchar_t* fileAs, const std::vector<std::pair<CEPROPID, const wchar_t*>>& fields,
              CEPROPID defaultTag)
{
    std::vector<CEPROPVAL> values;
    auto text = [&](CEPROPID tag, const wchar_t* value) {
        CEPROPVAL v{};
        v.propid = tag;
        v.val.lpwstr = const_cast<wchar_t*>(value);
        values.push_back(v);
    };
    if (fileAs)
        text(kTagFileAs, fileAs);
    for (const auto& field : fields)
        text(field.first, field.second);
    if (defaultTag) {
        CEPROPVAL v{};
        v.propid = kTagDefaultComm;
        v.val.ulVal = defaultTag;
        values.push_back(v);
    }
    return values;
}

// Appends a contact to the cache as its database load does, visible.
inline ContactItem* AddContact(ContactCache& cache, DWORD recordId, const wchar_t* fileAs,
                               std::vector<std::pair<CEPROPID, const wchar_t*>> fields = {},
                               CEPROPID defaultTag = 0)
{
    std::vector<CEPROPVAL> values = ContactValues(fileAs, fields, defaultTag);
    CEPROPVAL id{};
    id.propid = kTagRecordId;
    id.val.ulVal = recordId;
    values.push_back(id);
    auto* contact = static_cast<ContactItem*>(cache.CreateItem(true));
    contact->LoadFromDbRecord(values.data(), static_cast<int>(values.size()));
    contact->State().visibility |= ContactItem::kVisibleBit;
    return contact;
}

// The file-as names of the current result at a level, in cache order.
inline std::wstring ResultNames(const ContactCache& cache, int level)
{
    std::wstring names;
    int count = 0;
    cache.GetNthContact(-1, true, level, &count);
    for (int i = 0; i < count; ++i) {
        if (!names.empty())
            names += L",";
        const wchar_t* name =
            cache.GetNthContact(i, true, level, nullptr)->GetPropText(kTagFileAs, true);
        names += name;
    }
    return names;
}

} // namespace tarvel::test
