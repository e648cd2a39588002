#pragma once

#include <windows.h>

struct CalOptions;

// Row ids of the time status bar page.
constexpr DWORD kRowHrStatBegin = 1;
constexpr DWORD kRowHrStatEnd = 2;
constexpr DWORD kRowHrStatWorkBegin = 3;
constexpr DWORD kRowHrStatWorkEnd = 4;
constexpr DWORD kRowHrStatDivisions = 5; // also TimeStat.Border
constexpr DWORD kRowTimeStatBkgd = 6;
constexpr DWORD kRowTimeStatWorkHours = 7;
constexpr DWORD kRowTimeStatDivisions = 8;
constexpr DWORD kRowHrStatColorMode = 10;

// Keeps the working hours inside the hours the bar shows after the row's
// hour changed: a first hour past the working begin pulls the begin along, a
// working begin before the first hour pulls the first hour along, and the
// same for the ends. True when the row is one of the four hour rows.
bool KeepWorkHoursInside(CalOptions& cal, DWORD changedRowId);

// Whether a change of the row shows in the preview bar (ids 1 to 8).
bool ChangeShowsInTimeStatusPreview(DWORD changedRowId);

// Where the time status bar page puts its list and its preview bar in the
// client area: the preview band (bar and margins) takes the bottom.
struct TimeStatusPageLayout {
    RECT list;
    RECT preview; // inclusive, for PaintTimeStatusBar
    int separatorLines;
};
TimeStatusPageLayout ComputeTimeStatusPageLayout(const RECT& client, int dpiY);
