/*
 * Holds rules of the time status page that need no window: which hour setting follows another,
 * which rows affect the preview, and how the client area is divided.
 */
#include "Dialogs/pages/CalendarOptionRules.h"

#include "core/ScreenScaling.h"
#include "settings/COptions.h"

namespace {

constexpr int kPreviewBarHeight = 15;
constexpr int kPreviewMargin = 7;
constexpr int kThickSeparatorDpi = 144;

} // namespace

bool KeepWorkHoursInside(CalOptions& cal, DWORD changedRowId)
{
    const int first = cal.HrStatBegin.GetCurrentValue();
    const int last = cal.HrStatEnd.GetCurrentValue();
    const int workBegin = cal.HrStatWorkBegin.GetCurrentValue();
    const int workEnd = cal.HrStatWorkEnd.GetCurrentValue();
    // The changed row keeps its value and the other one moves: raising the first hour to 9 takes a
    // working begin of 8 to 9.
    switch (changedRowId) {
    case kRowHrStatBegin:
        if (workBegin < first)
            cal.HrStatWorkBegin.SetValue(first);
        return true;
    case kRowHrStatEnd:
        if (workEnd > last)
            cal.HrStatWorkEnd.SetValue(last);
        return true;
    case kRowHrStatWorkBegin:
        if (workBegin < first)
            cal.HrStatBegin.SetValue(workBegin);
        return true;
    case kRowHrStatWorkEnd:
        if (workEnd > last)
            cal.HrStatEnd.SetValue(workEnd);
        return true;
    default:
        return false;
    }
}

bool ChangeShowsInTimeStatusPreview(DWORD changedRowId)
{
    // A range test, so a new row that shows in the preview needs an id inside it.
    return changedRowId >= kRowHrStatBegin && changedRowId <= kRowTimeStatDivisions;
}

TimeStatusPageLayout ComputeTimeStatusPageLayout(const RECT& client, int dpiY)
{
    const int bar = ScaleForDpi(kPreviewBarHeight, dpiY);
    const int margin = ScaleForDpi(kPreviewMargin, dpiY);
    const int band = bar + 2 * margin;
    const int width = client.right - client.left;

    TimeStatusPageLayout layout{};
    layout.list = client;
    layout.list.bottom = client.bottom - band;
    // A client area shorter than the band gives an empty list, not an inverted one.
    if (layout.list.bottom < client.top)
        layout.list.bottom = client.top;
    const int top = layout.list.bottom + margin;
    // Unscaled, a client area 240 wide and 268 high has a band of 29: the list ends at 239 and the
    // preview covers rows 246 to 260, from 24 to 216 across.
    layout.preview = {client.left + width / 10, top, client.left + width * 9 / 10, top + bar - 1};
    layout.separatorLines = dpiY >= kThickSeparatorDpi ? 2 : 1;
    return layout;
}
