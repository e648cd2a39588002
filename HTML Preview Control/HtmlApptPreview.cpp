/*
 * Builds the page of one appointment and shows it through the page helpers shared by the item
 * previews. The page is written strictly from top to bottom, because the helpers leave tables open
 * for one another: the header rows must come between AppendBodyWithFrame and EndHeader, the
 * labelled rows between EndHeader and EndRowsAndPage. Fields that are null or empty add no row.
 */
#include "HTML Preview Control/HtmlPreviewDialog.h"

#include "HTML Preview Control/TextToHtml.h"

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlApptPreview";

bool IsSet(const wchar_t* text)
{
    return text && *text;
}

} // namespace

bool HtmlItemPreview::ShowApptPreview(const ApptPageRecord& record)
{
    // The lambda may hold the record by reference because ShowItemPage runs it before returning.
    return ShowItemPage(kSource, __LINE__, [&] { BuildApptPage(record); });
}

void HtmlItemPreview::BuildApptPage(const ApptPageRecord& record)
{
    BeginPage(false);
    AppendBodyWithFrame(true);
    AppendSubjectRow(record.subject);
    if (IsSet(record.headerLine2)) {
        std::wstring line = record.headerLine2;
        ConvertTextToHtml(line, true, nullptr, viewer.HasPhoneLinks());
        viewer.Append(static_cast<int>(line.size()), L"<tr valign=\"top\"><td>%ls</td></tr>",
                      line.c_str());
    }
    if (IsSet(record.headerLine3)) {
        std::wstring line = HtmlText(record.headerLine3);
        // Line breaks are converted after the escaping; the other way round, their markup would be
        // escaped too.
        LineBreaksToHtml(line);
        viewer.Append(static_cast<int>(line.size()), L"<tr valign=\"top\"><td>%ls</td></tr>",
                      line.c_str());
    }
    EndHeader(record.icons);
    AppendLabelledRow(record.reminderLabel, record.reminderText);
    AppendLabelledRow(record.categoriesLabel, record.categoriesText);

    // Set by the first attendee with a name, so a list without names leaves neither a label nor an
    // open row.
    bool opened = false;
    for (const AttendeeLink& attendee : record.attendees) {
        if (!IsSet(attendee.name))
            continue;
        if (!opened) {
            const std::wstring label = HtmlText(record.attendeesLabel);
            viewer.Append(static_cast<int>(label.size()),
                          L"<tr valign=\"top\"><td class=\"header\">%ls:</td>", label.c_str());
        }
        const std::wstring name = HtmlText(attendee.name);
        const std::wstring key = HtmlText(attendee.key);
        const int hint = static_cast<int>(name.size() + key.size());
        // The first name opens the cell and later ones follow a comma: "Ann", "" and "Bob" give
        // "Ann, Bob".
        const wchar_t* separator = opened ? L", " : L"<td>";
        if (!key.empty())
            viewer.Append(hint, L"%ls<a href=\"contact:%ls\">%ls</a>", separator, key.c_str(),
                          name.c_str());
        else
            viewer.Append(hint, L"%ls%ls", separator, name.c_str());
        opened = true;
    }
    if (opened)
        viewer.Append(0, L"</td></tr>");

    AppendLabelledRow(record.showTimeAsLabel, record.showTimeAsText);
    AppendRecurrenceRow(record.recurrenceLabel, record.recurrenceText);
    EndRowsAndPage(record.noteText);
}
