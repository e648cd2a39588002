/*
 * Builds the note page: style sheet B, then a centred note table, with the page picture behind it
 * when one is set.
 */
#include "HTML Preview Control/HtmlPreviewDialog.h"


namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlNotePreview";

} // namespace

bool HtmlItemPreview::ShowNotePreview(const wchar_t* noteText)
{
    return ShowItemPage(kSource, __LINE__, [&] { BuildNotePage(noteText); });
}

void HtmlItemPreview::BuildNotePage(const wchar_t* noteText)
{
    BeginPage(true);
    if (pagePicture[0]) {
        const std::wstring path = HtmlText(pagePicture);
        // The path's length serves as size hint: the format minus its three-character %ls plus the
        // path always fits, however long the path.
        viewer.Append(static_cast<int>(path.size()), L"</head><body background=\"file://%ls\">",
                      path.c_str());
        viewer.Append(0, L"<div align=\"center\">");
    } else {
        viewer.Append(0, L"</head><body><div align=\"center\">");
    }
    AppendNoteTable(noteText, false);
    viewer.Append(0, L"</div></body></html>");
}
