#pragma once

#include <windows.h>

class AppointmentItem;

// The texts of the list rows and how one line of them is drawn.

// The extent of the text (all of it for a length of -1) in the selected font.
bool MeasureText(HDC dc, const wchar_t* text, SIZE* size, int length = -1);
// Drops characters from the end of the text until it fits the width or is
// empty; the new length.
int TrimTextToWidth(HDC dc, wchar_t* text, int width);

// The time text of an appointment row for the row's day: the start time, a
// range, "all day", or on a day inside a longer item the time it begins or
// ends at with the open end marked; search rows put the short date in front.
void FormatAppointmentTimeText(const AppointmentItem* appointment, double day, bool searchRow,
                               wchar_t* out, int size);
// "(location)" that fits the width in the font, the location cut at its end
// when it is too long.
void FormatLocationLine(HDC dc, const wchar_t* location, int width, HFONT font, wchar_t* out,
                        int size);
// The size of the kind icons of search rows at the DPI: 16, 22 at 128 or 131
// DPI, 32 above 131.
int SearchIconSize(int dpi);

// One line of text, left-aligned, vertically centred in the line at y,
// transparent, losing whole letters from its end until it fits between left
// and right (inclusive); the width it takes.
int DrawRowLine(HDC dc, const wchar_t* text, int left, int right, int y, int lineHeight, HFONT font,
                COLORREF color, UINT align = DT_LEFT);
