/*
 * Translates view ids to keys and language-module texts, and keys back to ids, by searching one
 * constant table from top to bottom.
 */
#include "Views/base/ViewIds.h"

#include <cwchar>

#include "core/LanguageModule.h"

namespace {

struct ViewIdRow {
    int id;
    const wchar_t* key;
    UINT titleId;
    UINT nameId;
};

// Year and calendar have rows, so their keys parse like the others, but both their string ids are
// 0.
constexpr ViewIdRow kViewIdTable[] = {
    {kViewAgenda, L"agenda", 1320, 1300},     {kViewToday, L"today", 1323, 1303},
    {kViewWeek, L"week", 1321, 1301},         {kViewHourWeek, L"hrweek", 1324, 1304},
    {kViewHourDay, L"hrday", 1325, 1305},     {kViewMonth, L"month", 1322, 1302},
    {kViewYear, L"year", 0, 0},               {kViewTasks, L"tasks", 1326, 1306},
    {kViewContacts, L"contacts", 1327, 1307}, {kViewNotes, L"notes", 1328, 1308},
    {kViewSearch, L"search", 1330, 1310},     {kViewCalendar, L"calendar", 0, 0},
};

// Null for an id without a row, kViewNone included; the callers below turn that into their
// fallback text.
const ViewIdRow* FindRow(int id)
{
    for (const ViewIdRow& row : kViewIdTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

}  // namespace

int ViewIdFromKey(const wchar_t* key)
{
    if (!key)
        return kViewNone;
    // Case is ignored, so L"HRDAY" matches the hrday row and gives 5.
    for (const ViewIdRow& row : kViewIdTable)
        if (_wcsicmp(row.key, key) == 0)
            return row.id;
    return kViewNone;
}

const wchar_t* ViewKeyFromId(int id)
{
    const ViewIdRow* row = FindRow(id);
    return row ? row->key : L"";
}

const wchar_t* ViewNameFromId(int id)
{
    const ViewIdRow* row = FindRow(id);
    return row ? GetResString(row->nameId) : L"<>";
}

const wchar_t* ViewTitleFromId(int id)
{
    const ViewIdRow* row = FindRow(id);
    return row ? GetResString(row->titleId) : L"<>";
}
