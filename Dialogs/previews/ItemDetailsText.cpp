/*
 * Works out the header texts, string ids and icon size for the item details page from plain
 * values, with no window or store access. Dates are doubles whose whole part is the day, so days
 * are compared as integers, and the words come from the language module.
 */
#include "Dialogs/previews/ItemDetailsText.h"

#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/previews/PreviewIds.h"

#include <iterator>

namespace {

constexpr size_t kSubjectMax = 2047;

std::wstring LongDate(double date)
{
    wchar_t text[kShortDateChars * 2] = {};
    FormatLongDateShort(date, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring Time(double date)
{
    wchar_t text[kTimeChars] = {};
    FormatTime(date, text, false);
    return text;
}

std::wstring Res(UINT id)
{
    return GetResString(id);
}

} // namespace

std::wstring AppointmentTimeText(double start, double end, bool allDay, double now)
{
    const int startDay = WholeDay(start);
    const int endDay = WholeDay(end);
    std::wstring text;
    if (allDay) {
        text = Res(IDS_PREVIEW_ALL_DAY) + L"\r\n" + LongDate(start);
        // The end of an all-day appointment is the midnight after its last day. Start 100 and end
        // 101 is one day and shows one date; end 103 shows the dates of 100 and 102.
        if (endDay - startDay > 1)
            text += L"-" + LongDate(end - 1);
        return text;
    }
    if (startDay == endDay) {
        text = Time(start);
        // An appointment without length shows one time instead of a span.
        if (end != start)
            text += L"-" + Time(end);
        text += L"\r\n";
        const int today = WholeDay(now);
        if (startDay == today)
            text += Res(IDS_PREVIEW_TODAY);
        else if (startDay == today + 1)
            text += Res(IDS_PREVIEW_TOMORROW);
        else if (startDay == today - 1)
            text += Res(IDS_PREVIEW_YESTERDAY);
        else
            text += LongDate(start);
        return text;
    }
    return Time(start) + L" " + LongDate(start) + L" " + Res(IDS_PREVIEW_UNTIL) + L"\r\n" +
           Time(end) + L" " + LongDate(end);
}

std::wstring AppointmentSubjectText(const wchar_t* subject, bool hasAttendees,
                                    const wchar_t* meetingText)
{
    std::wstring text = subject && *subject ? subject : Res(IDS_NO_SUBJECT);
    if (hasAttendees && meetingText && *meetingText)
        text += std::wstring(L" (") + meetingText + L")";
    // Cut after the meeting text is added, so an overlong subject loses that text first.
    if (text.size() > kSubjectMax)
        text.resize(kSubjectMax);
    return text;
}

UINT ShowTimeAsStringId(int busyStatus)
{
    switch (busyStatus) {
    case 0:
        return 445;
    case 1:
        return 447;
    case 2:
        return 444;
    case 3:
        return 446;
    default:
        return 0;
    }
}

int HeaderIconSizeForDpi(int dpi)
{
    // Only exactly 128 and 131 give 22; 96 gives 16 and 192 gives 32.
    if (dpi == 128 || dpi == 131)
        return 22;
    return dpi > 131 ? 32 : 16;
}
