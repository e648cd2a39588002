/*
 * Builds and shows the call history of one contact: a heading that links to the contact, three
 * rows of totals, then a block for each call in the order of the given vector. ShowCallLogPreview
 * does its own setup, logging and showing. BuildCallLogPage writes one two-column table from start
 * to end, so each row started with an icon cell has to be completed by the append that follows it.
 */
#include "HTML Preview Control/HtmlPreviewDialog.h"

#include "HTML Preview Control/PreviewLog.h"
#include "HTML Preview Control/TextToHtml.h"
#include "core/CImageCache.h"
#include "core/LanguageModule.h"

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlCallLogPreview";
constexpr UINT kStrCallCount = 19302;
constexpr UINT kStrIncomingTotal = 19303;
constexpr UINT kStrOutgoingTotal = 19304;
constexpr int kStripConnected = 2;

} // namespace

bool HtmlItemPreview::ShowCallLogPreview(const CallLogSummary& summary,
                                         const std::vector<CallLogEntry>& entries)
{
    // An exception is logged here and then passed on, so the caller still has to handle it.
    try {
        viewer.EnableShrink(true);
        viewer.EnableClearType(true);
        BuildCallLogPage(summary, entries);
        return viewer.ShowPage();
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
        throw;
    }
}

void HtmlItemPreview::BuildCallLogPage(const CallLogSummary& summary,
                                       const std::vector<CallLogEntry>& entries)
{
    BeginPage(true);
    if (pagePicture[0]) {
        const std::wstring path = HtmlText(pagePicture);
        viewer.Append(static_cast<int>(path.size()), L"</head><body background=\"file://%ls\">",
                      path.c_str());
    } else {
        viewer.Append(0, L"</head><body>");
    }
    // The text is a format string, so a literal percent sign has to be doubled even when no
    // arguments follow.
    viewer.Append(0, L"<table border=\"0\" width=\"100%%\" cellspacing=\"0\" cellpadding=\"0\">");
    const std::wstring name = HtmlText(summary.contactName);
    // The name goes in twice, as link target and as visible text, so the hint is doubled: 10
    // escaped characters give 20.
    viewer.Append(static_cast<int>(2 * name.size()),
                  L"<tr><td colspan=\"2\" align=\"center\" bgcolor=\"#C0C0C0\"><a "
                  L"href=\"contact:%ls\"><b>%ls</b></a></td></tr>",
                  name.c_str(), name.c_str());
    // The temporary string lives until the whole call has ended, so its pointer stays valid while
    // Append formats the row.
    viewer.Append(0, L"<tr><td>%ls:</td><td align=\"right\">%d</td></tr>",
                  HtmlText(GetResString(kStrCallCount)).c_str(), summary.count);
    viewer.Append(0, L"<tr><td>%ls:</td><td align=\"right\">%ls</td></tr>",
                  HtmlText(GetResString(kStrIncomingTotal)).c_str(),
                  HtmlText(summary.incomingTotal).c_str());
    viewer.Append(0, L"<tr><td>%ls:</td><td align=\"right\">%ls</td></tr>",
                  HtmlText(GetResString(kStrOutgoingTotal)).c_str(),
                  HtmlText(summary.outgoingTotal).c_str());

    const int iconSize = GetInlineIconSize();
    // Starts a row and closes just its icon cell; the caller must append the text cell and the end
    // of the row. Prefix and number are joined into the picture's address, so "res:" and 12 give
    // "res:12", and the size is passed twice to keep the icon square.
    constexpr const wchar_t* kPictureRow =
        L"<tr><td align=\"center\"><img border=\"0\" src=\"%ls%d\" width=\"%d\" height=\"%d\" "
        L"align=\"middle\" alt=\"!\"></td>";
    for (const CallLogEntry& entry : entries) {
        // The number is escaped before the phone recogniser sees it, and only
        // a device with a phone links it.
        std::wstring number = HtmlText(entry.numberText);
        if (viewer.HasPhoneLinks()) {
            LinkRanges ranges;
            LinkPhoneNumbers(number, true, nullptr, ranges);
        }
        viewer.Append(0, L"<tr><td colspan=\"2\"><hr size=\"1\" />");
        viewer.Append(0, kPictureRow, L"res:", static_cast<int>(entry.directionIcon), iconSize, iconSize);
        const std::wstring when = HtmlText(entry.dateTime);
        viewer.Append(static_cast<int>(when.size() + number.size()),
                      L"<td align=\"left\" valign=\"middle\">%ls<br/>%ls</td></tr>", when.c_str(),
                      number.c_str());
        // A connected call shows its duration beside a picture chosen for the icon size; any other
        // call shows its own status icon and status text.
        if (entry.connected) {
            const UINT picture = GetStripBitmapId(kStripConnected, iconSize);
            // An id of 0 means there is no picture to name; the empty cell then keeps the duration
            // in the second column.
            if (picture)
                viewer.Append(0, kPictureRow, L"res:", static_cast<int>(picture), iconSize, iconSize);
            else
                viewer.Append(0, L"<tr><td></td>");
            viewer.Append(0, L"<td align=\"left\" valign=\"middle\">%ls</td></tr>",
                          HtmlText(entry.duration).c_str());
        } else {
            viewer.Append(0, kPictureRow, L"res:", static_cast<int>(entry.statusIcon), iconSize, iconSize);
            viewer.Append(0, L"<td align=\"left\" valign=\"middle\">%ls</td></tr>",
                          HtmlText(entry.statusText).c_str());
        }
    }
    viewer.Append(0, L"</table></body></html>");
}
