#pragma once

#include <windows.h>

// The status icon collectors are shared with the item details dialog, which
// sits below the views.
#include "Dialogs/previews/ItemStatusIcons.h"

class AppointmentItem;
class PimItem;
class TaskItem;

// How every view draws an item: the colour of its texts (App.TextColors), the
// indicator bar at the left of appointment rows (App.IndicatorColors) and the
// status icons. The options and colours are read at every call, so a change
// shows at the next paint. A reference date of kNoDate means now.

// A colour that is not set and never painted.
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// The screen's horizontal DPI, read once for the process.
int GetScreenDpiX();
// A 96-DPI length at the screen's horizontal DPI.
int ScaleX(int pixels96);

bool IsSingleDayAppointment(const AppointmentItem* appointment);
// 0 free, 1 tentative, 2 busy, 3 out of office; Appt for anything else.
COLORREF GetBusyStatusColor(int busyStatus);
// The first of the item's categories that has a colour, the "_NoCategories_"
// colour for an item without categories, else kNoColor.
COLORREF GetCategoryColor(const PimItem* item);
// An appointment that ended earlier on the reference day is Appt.TodayPast
// whatever the options say; pastToday (optional) tells so.
COLORREF GetAppointmentTextColor(const AppointmentItem* appointment, double referenceDate,
                                 bool* pastToday = nullptr);
COLORREF GetAppointmentTimeColor(const AppointmentItem* appointment, double referenceDate);
COLORREF GetTaskTextColor(const TaskItem* task, double referenceDate);
COLORREF GetTaskDueColor(const TaskItem* task, double referenceDate);
// Birthdays and anniversaries: the "_Event_" category's colour, else
// Contact.Event.
COLORREF GetContactEventColor();

// The indicator bar's colour by App.IndicatorColors, kNoColor when off or
// when the appointment has none.
COLORREF GetIndicatorColor(const AppointmentItem* appointment);
bool IsIndicatorOn();
// The left margin an appointment row reserves for the bar, 0 when the bar is
// off; barWidth (optional) receives the bar's own width.
int GetIndicatorWidth(int* barWidth = nullptr);
// Draws the bar (over its own width in bar-only mode, else the whole margin)
// unless it has no colour, then moves the inclusive rectangle's left edge past
// the margin in every case.
void PaintIndicatorBar(const AppointmentItem* appointment, HDC dc, RECT* rect, bool barOnly);
