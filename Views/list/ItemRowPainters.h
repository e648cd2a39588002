#pragma once

#include <windows.h>

#include "Views/list/ListSettings.h"

class AppointmentItem;
class ContactItem;
class TaskGroup;
class TaskItem;
struct DayHeaderRecord;
struct ListEntry;

// The painters of one list row each. They keep no state: they read the list's
// settings and metrics, the entry and its item, and draw into the given
// context inside the row rectangle. The list selects the fonts it needs
// before each call; the painters restore nothing. Rectangles are inclusive.

void PaintAppointmentRow(const ListPaintContext& list, HDC dc, double day,
                         AppointmentItem* appointment, ListEntry* entry, const RECT& row,
                         const RECT& inner, const RECT& text);
// Sets the entry's completion box (and priority box with the priority column).
void PaintTaskRow(const ListPaintContext& list, HDC dc, double day, TaskItem* task,
                  ListEntry* entry, const RECT& row, const RECT& inner, const RECT& text);
// An anniversary row, or a two-line contact row in the contacts and search
// modes; nothing without a contact.
void PaintContactEntry(const ListPaintContext& list, HDC dc, double day, ContactItem* contact,
                       ListEntry* entry, const RECT& row, const RECT& inner, const RECT& text);
// The birthdays and anniversaries of the day, centred in the rectangle; the
// Week view draws its day cells' events with it too.
void PaintContactEventRow(HDC dc, ContactItem* contact, double day, const RECT& rect,
                          int categoryMaximum);
void PaintContactRow(const ListPaintContext& list, HDC dc, ContactItem* contact, const RECT& row);

// The headers also get their frame and text colours, whether they are
// selected and the width of the date column (0: no date text).
void PaintDateHeaderRow(const ListPaintContext& list, HDC dc, double day, DayHeaderRecord* header,
                        ListEntry* entry, const RECT& row, const RECT& inner, const RECT& text,
                        COLORREF frameColor, COLORREF textColor, bool selected,
                        int dateColumnWidth);
void PaintTaskGroupHeaderRow(const ListPaintContext& list, HDC dc, double day, TaskGroup* group,
                             ListEntry* entry, const RECT& row, const RECT& inner, const RECT& text,
                             COLORREF frameColor, COLORREF textColor, bool selected,
                             int dateColumnWidth);
