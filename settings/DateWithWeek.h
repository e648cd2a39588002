#pragma once

// FormatDate with the week label and the options' week rule and first day.
int FormatDateWithWeek(double date, const wchar_t* picture, wchar_t* out, int size, bool appendWeek,
                       bool weekAfter);
