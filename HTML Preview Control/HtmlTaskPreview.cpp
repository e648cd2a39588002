/*
 * Builds the task page on style sheet A, from the subject and icons down through the labelled rows
 * to the note.
 */
#include "HTML Preview Control/HtmlPreviewDialog.h"

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlTaskPreview";

} // namespace

bool HtmlItemPreview::ShowTaskPreview(const TaskPageRecord& record)
{
    return ShowItemPage(kSource, __LINE__, [&] { BuildTaskPage(record); });
}

void HtmlItemPreview::BuildTaskPage(const TaskPageRecord& record)
{
    BeginPage(false);
    // The page colour comes from the style sheet alone.
    AppendBodyWithFrame(false);
    AppendSubjectRow(record.subject);
    // Opens the table that the rows below go into and EndRowsAndPage closes, so rows may be added
    // only between the two.
    EndHeader(record.icons);
    for (const TaskPageRecord::Row& row : record.rows)
        AppendLabelledRow(row.label, row.text);
    AppendRecurrenceRow(record.recurrenceLabel, record.recurrenceText);
    EndRowsAndPage(record.noteText);
}
