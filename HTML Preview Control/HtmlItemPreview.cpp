/*
 * Supplies the building blocks from which an item page is put together, and the routine that runs
 * a page's builder and shows the result. The blocks share the viewer they append to and rely on
 * order: AppendBodyWithFrame opens the page frame and the header table, EndHeader closes that
 * table and opens the one for labelled rows, and EndRowsAndPage closes what is left. Leaving one
 * out or swapping two would unbalance the markup. Optional rows and the note are skipped whole
 * when their text is null or empty.
 */
#include "HTML Preview Control/HtmlPreviewDialog.h"

#include "HTML Preview Control/PreviewLog.h"
#include "HTML Preview Control/TextToHtml.h"

// The parts the item pages share: showing a built page, the frame of the
// header block, its icons, the labelled rows and the note table. Every text that
// comes from an item is escaped before it enters the page, and each is
// appended with its own length as the size hint so that no long text is cut
// inside its markup.

namespace {

bool IsSet(const wchar_t* text)
{
    // The pointer is tested first, so a null text counts as empty and is not read.
    return text && *text;
}

} // namespace

// Source and line are the caller's and serve just the log entry, which thus names the page that
// failed. The exception goes on to the caller, and the control is then not shown.
bool HtmlItemPreview::ShowItemPage(const wchar_t* source, int line,
                                   const std::function<void()>& build)
{
    bool shown = false;
    try {
        viewer.EnableShrink(true);
        viewer.EnableClearType(true);
        build();
        shown = viewer.ShowPage();
    } catch (...) {
        LogPreviewException(source, line);
        throw;
    }
    // Depends on the control existing, not on the result of ShowPage, so the window is made
    // visible even when false is returned.
    if (viewer.GetControl())
        ShowWindow(viewer.GetControl(), SW_SHOWNORMAL);
    return shown;
}

// A page picture takes precedence over the background colour, which is written just when the
// caller asks for it. On return the outer division, the outer table with its first cell, and the
// inner header table are all still open.
void HtmlItemPreview::AppendBodyWithFrame(bool backgroundAttribute)
{
    constexpr const wchar_t* kFrame = L"<div align=\"center\"><table border=\"0\" width=\"100%%\" "
                                      L"cellspacing=\"0\" cellpadding=\"0\"><tr valign=\"top\">";
    if (pagePicture[0]) {
        const std::wstring path = HtmlText(pagePicture);
        viewer.Append(static_cast<int>(path.size()), L"</head><body background=\"file://%ls\">",
                      path.c_str());
    } else if (backgroundAttribute) {
        // Six digits with leading zeros keep dark colours valid: a value of 0xFF is written as
        // 0000ff.
        viewer.Append(0, L"</head><body bgcolor=#%06x>", ColorToHtml(background));
    } else {
        viewer.Append(0, L"</head><body>");
    }
    viewer.Append(0, kFrame);
    viewer.Append(0, L"<td><table border=\"0\" summary=\"\" align=\"left\" cellspacing=\"0\" "
                     L"cellpadding=\"4\"  width=\"100%%\">");
}

void HtmlItemPreview::AppendSubjectRow(const wchar_t* subject)
{
    if (!IsSet(subject))
        return;
    std::wstring html = subject;
    ConvertTextToHtml(html, true, nullptr, viewer.HasPhoneLinks());
    viewer.Append(static_cast<int>(html.size()),
                  L"<tr valign=\"top\"><td class=\"subject\">%ls</td></tr>", html.c_str());
}

void HtmlItemPreview::EndHeader(const wchar_t* const* icons)
{
    // Ends the header's text cell but not the outer row, because the icons go into a second cell
    // of that same row.
    viewer.Append(0, L"</table></td>");
    AppendHeaderIcons(icons);
    viewer.Append(0, L"</tr></table>");
    viewer.Append(0, L"<hr size=\"1\" color=\"#%06x\" />", ColorToHtml(text));
    viewer.Append(0, L"<div align=\"left\"><table border=\"0\" alignment=\"left\" "
                     L"cellpadding=\"4\" cellspacing=\"0\">");
}

void HtmlItemPreview::EndRowsAndPage(const wchar_t* noteText)
{
    viewer.Append(0, L"</table>");
    // Ends the left-aligned division from EndHeader; the note still falls inside the centred one,
    // which is closed last.
    viewer.Append(0, L"</div>");
    AppendNoteTable(noteText, true);
    viewer.Append(0, L"</div></body></html>");
}

// The array itself must not be null, as its first element is read at once. The list ends at the
// first unset path or after kPageIcons entries: with paths at 0, 1 and 3, two icons appear.
void HtmlItemPreview::AppendHeaderIcons(const wchar_t* const* icons)
{
    if (!IsSet(icons[0]))
        return;
    viewer.Append(0, L"<td><table border=\"0\" align=\"right\">");
    for (int i = 0; i < kPageIcons && IsSet(icons[i]); ++i) {
        const std::wstring path = HtmlText(icons[i]);
        viewer.Append(static_cast<int>(path.size()),
                      L"<tr><td class=\"icon\"><img alt=\"icon\" src=\"file://%ls\" "
                      L"align=\"right\"/></td></tr>",
                      path.c_str());
    }
    viewer.Append(0, L"</table></td>");
}

void HtmlItemPreview::AppendLabelledRow(const wchar_t* label, const wchar_t* value)
{
    if (!IsSet(value))
        return;
    const std::wstring labelHtml = HtmlText(label);
    const std::wstring textHtml = HtmlText(value);
    viewer.Append(static_cast<int>(labelHtml.size()),
                  L"<tr valign=\"top\"><td class=\"header\">%ls:</td>", labelHtml.c_str());
    viewer.Append(static_cast<int>(textHtml.size()), L"<td>%ls</td></tr>", textHtml.c_str());
}

void HtmlItemPreview::AppendRecurrenceRow(const wchar_t* label, const wchar_t* value)
{
    if (!IsSet(value))
        return;
    std::wstring recurrence = HtmlText(value);
    // Checked before anything is appended, so a text that fails to convert leaves no label without
    // a value.
    if (!LineBreaksToHtml(recurrence) || recurrence.empty())
        return;
    const std::wstring labelHtml = HtmlText(label);
    viewer.Append(static_cast<int>(labelHtml.size()),
                  L"<tr valign=\"top\"><td class=\"header\">%ls:</td>", labelHtml.c_str());
    viewer.Append(static_cast<int>(recurrence.size()), L"<td>%ls</td></tr>", recurrence.c_str());
}

void HtmlItemPreview::AppendNoteTable(const wchar_t* noteText, bool ruleWithoutPicture)
{
    if (!IsSet(noteText))
        return;
    std::wstring note = noteText;
    ConvertTextToHtml(note, true, nullptr, viewer.HasPhoneLinks());
    if (notePicture[0]) {
        const std::wstring path = HtmlText(notePicture);
        viewer.Append(static_cast<int>(path.size()),
                      L"<table background=\"file://%ls\" alignment=\"center\" border=\"0\" "
                      L"width=\"98%%\" cellpadding=\"4\">",
                      path.c_str());
    } else {
        // The rule separates the note from the rows above; a note with its own background picture
        // goes without it.
        if (ruleWithoutPicture)
            viewer.Append(0, L"<hr size=\"1\" color=\"#%06x\" />", ColorToHtml(text));
        viewer.Append(0, L"<table alignment=\"center\" border=\"0\" width=\"98%%\" "
                         L"cellpadding=\"4\">");
    }
    viewer.Append(static_cast<int>(note.size()), L"<tr valign=\"top\"><td><pre>%ls</pre></td></tr>",
                  note.c_str());
    viewer.Append(0, L"</table>");
}
