#pragma once

#include <windows.h>

class AppointmentItem;
class TaskItem;
struct ListEntry;

// One-line rows of an appointment or a task: time or multi-day marker and
// state icons on the left, the subject in the middle, further icons on the
// right. The caller has selected the font; the icon size is the row height
// less 2. The item lists draw their compact rows with them and the Week view
// every item line of its day cells.

// The rectangle's left edge moves past the indicator bar's margin. `now` is
// the reference for the colours and the past test.
void PaintCompactAppointmentRow(AppointmentItem* appointment, double day, HDC dc, RECT* rect,
                                int categoryMaximum, double now, int linkFlags, ListEntry* entry,
                                bool plain);
// With an entry, its completion box (and with Icon.Priority its priority
// box) is set to the icons drawn.
void PaintCompactTaskRow(TaskItem* task, double day, HDC dc, const RECT* rect, int categoryMaximum,
                         double now, bool priorityPlaceholder, int linkFlags, ListEntry* entry,
                         bool plain);
