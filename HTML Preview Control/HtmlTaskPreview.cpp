#include "HTML Preview Control/HtmlPreviewDialog.h"

#include "HTML Preview Control/PreviewLog.h"
#include "HTML Preview Control/TextToHtml.h"

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlTaskPreview";

} // namespace

bool HtmlItemPreview::ShowTaskPreview(const TaskPageRecord& record)
{
    bool shown = false;
    try {
        viewer.EnableShrink(true);
        viewer.EnableClearType(true);
        BuildTaskPage(record);
        shown = viewer.ShowPage();
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
        throw;
    }
    if (viewer.GetControl())
        ShowWindow(viewer.GetControl(), SW_SHOWNORMAL);
    return shown;
}

void HtmlItemPreview::BuildTaskPage(const TaskPageRecord& record)
{
    BeginPage(false);
    // The page colour comes from the style sheet alone.
    AppendBodyWithFrame(false);
    if (record.subject && *record.subject) {
        std::wstring subject = record.subject;
        ConvertTextToHtml(subject, true, nullptr, viewer.HasPhoneLinks());
        viewer.Append(static_cast<int>(subject.size()),
                      L"<tr valign=\"top\"><td class=\"subject\">%ls</td></tr>", subject.c_str());
    }
    viewer.Append(0, L"</table></td>");
    AppendHeaderIcons(record.icons);
    viewer.Append(0, L"</tr></table>");
    viewer.Append(0, L"<hr size=\"1\" color=\"#%06x\" />", ColorToHtml(text));
    viewer.Append(0, L"<div align=\"left\"><table border=\"0\" alignment=\"left\" "
                     L"cellpadding=\"4\" cellspacing=\"0\">");
    for (const TaskPageRecord::Row& row : record.rows)
        AppendLabelledRow(row.label, row.text);
    AppendRecurrenceRow(record.recurrenceLabel, record.recurrenceText);
    viewer.Append(0, L"</table>");
    viewer.Append(0, L"</div>");
    AppendNoteTable(record.noteText, true);
    viewer.Append(0, L"</div></body></html>");
}
