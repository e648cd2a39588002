/*
 * Decides the colours of appointments, tasks and contact events and draws the indicator bar beside
 * an appointment. The options pick a mode, and the mode picks between the colour scheme and the
 * category table. kNoColor travels through the functions as "nothing found": text colours replace
 * it with a scheme colour, while the bar is simply not filled. Options, scheme and categories are
 * looked up on each call and nothing is stored here, so a change shows at the next paint.
 */
#include "Views/list/ItemStyle.h"

#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// The text colours and the indicator bar share these values; for the bar, 0 means off.
constexpr int kTextStandard = 0;
constexpr int kTextByBusyStatus = 1;
constexpr int kTextByCategory = 2;

// Values outside the choices are passed on as they are; the switches below treat them like the
// standard mode.
int TextColorMode()
{
    const COptions* options = GetOptions();
    return options ? options->App.TextColors.GetValue() : kTextStandard;
}

// A value the options file holds outside the choices turns the bar off.
int IndicatorMode()
{
    const COptions* options = GetOptions();
    const int mode = options ? options->App.IndicatorColors.GetValue() : 0;
    return mode == kTextByBusyStatus || mode == kTextByCategory ? mode : 0;
}

// Black stands in when there is no colour scheme, here and in the two helpers for the nested
// groups.
COLORREF SchemeColor(const ColorSetting CColorScheme::*member)
{
    const CColorScheme* scheme = GetColorScheme();
    return scheme ? (scheme->*member).GetValue() : RGB(0, 0, 0);
}

COLORREF ApptColor(const ColorSetting ApptColors::*member)
{
    const CColorScheme* scheme = GetColorScheme();
    return scheme ? (scheme->Appt.*member).GetValue() : RGB(0, 0, 0);
}

COLORREF TaskColor(const ColorSetting TaskColors::*member)
{
    const CColorScheme* scheme = GetColorScheme();
    return scheme ? (scheme->Task.*member).GetValue() : RGB(0, 0, 0);
}

double Reference(double referenceDate)
{
    return referenceDate == kNoDate ? DateNow() : referenceDate;
}

// True only on the day of the end itself: at 14:00 an appointment that ended at 12:00 today
// counts, one that ended yesterday does not, nor does one ending exactly now. The appointment must
// not be null.
bool EndedEarlierThatDay(const AppointmentItem* appointment, double referenceDate)
{
    const double reference = Reference(referenceDate);
    return appointment->end < reference && WholeDay(appointment->end) == WholeDay(reference);
}

} // namespace

int GetScreenDpiX()
{
    return ScreenDpiX();
}

int ScaleX(int pixels96)
{
    return ScaleForDpi(pixels96, GetScreenDpiX());
}

// Compares calendar days, not length: one hour across midnight is not a single day. Null gives
// false.
bool IsSingleDayAppointment(const AppointmentItem* appointment)
{
    return appointment && WholeDay(appointment->start) == WholeDay(appointment->end);
}

COLORREF GetBusyStatusColor(int busyStatus)
{
    switch (busyStatus) {
    case 0:
        return ApptColor(&ApptColors::Free);
    case 1:
        return ApptColor(&ApptColors::Tentative);
    case 2:
        return ApptColor(&ApptColors::Busy);
    case 3:
        return ApptColor(&ApptColors::OutOfOffice);
    default:
        return ApptColor(&ApptColors::Text);
    }
}

// The first category with a known colour wins, in the item's own order: if the first of three
// names is not in the table, the second decides.
COLORREF GetCategoryColor(const PimItem* item)
{
    const CategoryTable* categories = GetPimCategories();
    if (!item || !categories)
        return kNoColor;
    const CommaList6& names = item->Categories();
    // An item without categories has a colour of its own in the table, which differs from having
    // only unknown categories: that ends in kNoColor.
    if (names.GetCount() == 0)
        return categories->GetSpecialColor(CategoryTable::kSpecialNoCategories, kNoColor, nullptr);
    for (int i = 0; i < names.GetCount(); ++i) {
        const wchar_t* name = names.GetItem(i);
        if (!name || !*name)
            continue;
        const COLORREF color = categories->GetColorByName(name, kNoColor, nullptr);
        if (color != kNoColor)
            return color;
    }
    return kNoColor;
}

COLORREF GetAppointmentTextColor(const AppointmentItem* appointment, double referenceDate,
                                 bool* pastToday)
{
    // Set before the first return, so the caller never reads an old value.
    if (pastToday)
        *pastToday = false;
    if (!appointment)
        return ApptColor(&ApptColors::Text);
    // Checked before the mode, so an appointment over for today looks past in every colour mode.
    if (EndedEarlierThatDay(appointment, referenceDate)) {
        if (pastToday)
            *pastToday = true;
        return ApptColor(&ApptColors::TodayPast);
    }
    switch (TextColorMode()) {
    case kTextByBusyStatus:
        return GetBusyStatusColor(appointment->busyStatus);
    case kTextByCategory: {
        const COLORREF color = GetCategoryColor(appointment);
        return color != kNoColor ? color : ApptColor(&ApptColors::Text);
    }
    default:
        return ApptColor(&ApptColors::Text);
    }
}

COLORREF GetAppointmentTimeColor(const AppointmentItem* appointment, double referenceDate)
{
    if (appointment && EndedEarlierThatDay(appointment, referenceDate))
        return ApptColor(&ApptColors::TodayPast);
    return ApptColor(&ApptColors::Text);
}

COLORREF GetTaskTextColor(const TaskItem* task, double referenceDate)
{
    if (!task)
        return TaskColor(&TaskColors::Normal);
    switch (TextColorMode()) {
    case kTextByBusyStatus: {
        const int day = WholeDay(Reference(referenceDate));
        const bool undated = task->HasNoDueDate();
        // The order of these tests matters. With a start on day 105 and a due date on day 110, the
        // task is future on day 100, normal on day 107 and overdue on day 111; once complete it is
        // never overdue.
        if (!task->IsComplete() && !undated && WholeDay(task->due) < day)
            return TaskColor(&TaskColors::Overdue);
        if (task->IsComplete())
            return TaskColor(&TaskColors::Complete);
        // Without a start date the due date decides. A task with no due date skips this test and
        // is shown as undated, even if its start lies ahead.
        if (!undated && day < WholeDay(task->HasStartDate() ? task->start : task->due))
            return TaskColor(&TaskColors::Future);
        if (undated)
            return TaskColor(&TaskColors::Undated);
        return TaskColor(&TaskColors::Normal);
    }
    case kTextByCategory: {
        const COLORREF color = GetCategoryColor(task);
        return color != kNoColor ? color : TaskColor(&TaskColors::Normal);
    }
    default:
        return TaskColor(&TaskColors::Normal);
    }
}

COLORREF GetTaskDueColor(const TaskItem*, double)
{
    return TaskColor(&TaskColors::Normal);
}

COLORREF GetContactEventColor()
{
    const CategoryTable* categories = GetPimCategories();
    const COLORREF color =
        categories ? categories->GetSpecialColor(CategoryTable::kSpecialEvent, kNoColor, nullptr)
                   : kNoColor;
    return color != kNoColor ? color : SchemeColor(&CColorScheme::ContactEvent);
}

COLORREF GetIndicatorColor(const AppointmentItem* appointment)
{
    if (!appointment)
        return kNoColor;
    switch (IndicatorMode()) {
    case kTextByBusyStatus:
        return GetBusyStatusColor(appointment->busyStatus);
    case kTextByCategory:
        return GetCategoryColor(appointment);
    default:
        return kNoColor;
    }
}

bool IsIndicatorOn()
{
    return IndicatorMode() != 0;
}

// The bar takes its own width, and the margin adds a gap before the text: at 96 DPI the bar is 4
// pixels and the margin 6. Both are 0 when the indicator is off, so the text moves back to the
// edge.
int GetIndicatorWidth(int* barWidth)
{
    const bool on = IsIndicatorOn();
    if (barWidth)
        *barWidth = on ? ScaleX(2) + 2 : 0;
    return on ? 2 * ScaleX(2) + 2 : 0;
}

// Cuts the margin off the left of the rectangle, so the caller can draw its text in what remains.
void PaintIndicatorBar(const AppointmentItem* appointment, HDC dc, RECT* rect, bool barOnly)
{
    if (!rect)
        return;
    int barWidth = 0;
    const int margin = GetIndicatorWidth(&barWidth);
    if (margin == 0)
        return;
    const COLORREF color = GetIndicatorColor(appointment);
    if (color != kNoColor && dc) {
        const int width = barOnly ? barWidth : margin;
        // Edges are inclusive: a rectangle from left 0, top 10 to bottom 25 gives a 4 pixel bar
        // from 0 to 3 and 11 to 24. The black fill stays as a frame after the shrink, with the
        // colour from 1 to 2 and 12 to 23.
        RECT bar = {rect->left, rect->top + 1, rect->left + width - 1, rect->bottom - 1};
        if (bar.bottom >= bar.top) {
            FillRectInclusive(dc, bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&bar, -1, -1);
            if (bar.right >= bar.left && bar.bottom >= bar.top) {
                OwnedBrush brush(CreateSolidBrush(color));
                FillRectInclusive(dc, bar, brush.Get());
            }
        }
    }
    // Moved even when no colour was found, so that the texts of appointments with and without a
    // bar start at the same place.
    rect->left += margin;
}
