/*
 * Edits the time status bar's hours and colours and paints a preview below the list. Layout
 * divides the free area and keeps the preview rectangle and the number of separator lines, which
 * OnPaint uses later. A row change first goes through the work hours rule and then, if it shows in
 * the bar, invalidates the window so that OnPaint draws the preview from the new values.
 */
#include "Dialogs/pages/TimeStatusPage.h"

#include "Dialogs/pages/CalendarOptionRules.h"
#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/ViewAccess.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/ScreenScaling.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIconTimeStatusBar = 279;

} // namespace

INT_PTR TimeStatusPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_TIME_STATUS_BAR, kIconTimeStatusBar);
}

int TimeStatusPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, TRUE, kMenuResetRow | kMenuResetAll);
    CalOptions& cal = GetOptions()->Cal;
    TimeStatColors& colors = GetColorScheme()->TimeStat;
    AddSettingRow(m_rows, cal.HrStatBegin, kRowHrStatBegin);
    AddSettingRow(m_rows, cal.HrStatEnd, kRowHrStatEnd);
    AddSettingRow(m_rows, cal.HrStatWorkBegin, kRowHrStatWorkBegin);
    AddSettingRow(m_rows, cal.HrStatWorkEnd, kRowHrStatWorkEnd);
    AddSettingRow(m_rows, cal.HrStatDivisions, kRowHrStatDivisions);
    AddColorRow(m_rows, colors.Border, kRowHrStatDivisions);
    AddColorRow(m_rows, colors.Bkgd, kRowTimeStatBkgd);
    AddColorRow(m_rows, colors.WorkHours, kRowTimeStatWorkHours);
    AddColorRow(m_rows, colors.Divisions, kRowTimeStatDivisions);
    AddSettingRow(m_rows, cal.HrStatColorMode, kRowHrStatColorMode);
    ShowPageRows(*this);
    return 0;
}

int TimeStatusPage::OnRowAction(int, DWORD, wchar_t)
{
    return 1;
}

void TimeStatusPage::OnRowChanged(int, DWORD id)
{
    // The rule may have altered a row other than the one edited, so the whole list is redrawn, not
    // just the changed row.
    if (KeepWorkHoursInside(GetOptions()->Cal, id))
        m_list.RedrawAll();
    if (ChangeShowsInTimeStatusPreview(id))
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

void TimeStatusPage::Layout(HWND, RECT& free)
{
    // The split depends on the vertical screen resolution, so it is computed anew at each layout
    // and not kept as fixed pixel sizes.
    const TimeStatusPageLayout layout = ComputeTimeStatusPageLayout(free, ScreenDpiY());
    RECT list = layout.list;
    m_list.Resize(&list);
    m_preview = layout.preview;
    m_separatorLines = layout.separatorLines;
}

void TimeStatusPage::PaintSeparator(HDC dc) const
{
    HWND list = m_list.GetWindow();
    if (!list)
        return;
    RECT rect;
    GetWindowRect(list, &rect);
    // GetWindowRect gives screen coordinates, but the device context draws in the dialog's client
    // area; the two points are the rectangle's corners.
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&rect), 2);
    OwnedBrush black(CreateSolidBrush(RGB(0, 0, 0)));
    if (!black.Get())
        return;
    // A window rectangle's bottom edge lies just outside the window, so the first line touches the
    // list without covering it. For a bottom of 200 and two lines, y is 200 and 201.
    for (int line = 0; line < m_separatorLines; ++line)
        FillRectInclusive(dc, {rect.left, rect.bottom + line, rect.right + 1, rect.bottom + line},
                          black.Get());
}

BOOL TimeStatusPage::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hwnd, &paint);
    // EndPaint belongs only to a BeginPaint that succeeded, so this exit skips it.
    if (!dc)
        return TRUE;
    PaintSeparator(dc);
    // The rectangle is empty before the first layout, and then only the separator is painted.
    if (!IsRectEmpty(&m_preview)) {
        if (ViewAccess* views = GetViewAccess())
            views->PaintTimeStatusPreview(dc, m_preview);
    }
    EndPaint(m_hwnd, &paint);
    return TRUE;
}
