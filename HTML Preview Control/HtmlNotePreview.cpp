#include "HTML Preview Control/HtmlPreviewDialog.h"

#include "HTML Preview Control/PreviewLog.h"

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlNotePreview";

} // namespace

bool HtmlItemPreview::ShowNotePreview(const wchar_t* noteText)
{
    bool shown = false;
    try {
        viewer.EnableShrink(true);
        viewer.EnableClearType(true);
        BuildNotePage(noteText);
        shown = viewer.ShowPage();
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
        throw;
    }
    if (viewer.GetControl())
        ShowWindow(viewer.GetControl(), SW_SHOWNORMAL);
    return shown;
}

void HtmlItemPreview::BuildNotePage(const wchar_t* noteText)
{
    BeginPage(true);
    if (pagePicture[0]) {
        const std::wstring path = HtmlText(pagePicture);
        viewer.Append(static_cast<int>(path.size()), L"</head><body background=\"file://%ls\">",
                      path.c_str());
        viewer.Append(0, L"<div align=\"center\">");
    } else {
        viewer.Append(0, L"</head><body><div align=\"center\">");
    }
    AppendNoteTable(noteText, false);
    viewer.Append(0, L"</div></body></html>");
}
