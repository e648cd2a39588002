#pragma once

#include <windows.h>

// The switches, fonts and colours of an item list. A list view fills it from
// its options before every layout and the list copies it whole.
struct ListSettings {
    static constexpr int kDateFormatChars = 128;
    static constexpr int kFontCount = 5;
    static constexpr int kColorCount = 11;

    // Indexes of fonts[].
    enum Font : int { kFontText, kFontHeader, kFontDetail, kFontPast, kFontPastDetail };
    // Indexes of colors[], in the order of the colour scheme's list colours.
    enum Color : int {
        kColorDate,
        kColorDateHighlight,
        kColorHeader,
        kColorHeader2,
        kColorHeaderHighlight,
        kColorHeaderHighlight2,
        kColorHeaderBox,
        kColorBkgd,
        kColorHighlightBkgd,
        kColorHighlightBox,
        kColorSeparators,
    };

    int wrapAppointments = 0;
    int wrapTasks = 0;
    int dueLine = 0;
    // 0 normal rows; 1 every row compact; 2 compact rows for appointments that
    // ended before now and for completed tasks.
    int compressedMode = 0;
    int headerTimeBar = 0;
    int locationLine = 0;
    int indicatorMode = 0;
    int priorityColumn = 0;
    int noDateColumn = 0;
    int contactsMode = 0;
    int searchMode = 0;
    int plain = 0;
    wchar_t dateFormat[kDateFormatChars] = {};
    int maximumLines = 0;
    // The past fonts are for appointments that ended earlier today; either
    // may be null, and the text and detail fonts stand in then.
    HFONT fonts[kFontCount] = {};
    COLORREF colors[kColorCount] = {};
};

// What the list measures for its rows (pixels).
struct ListMetrics {
    int margin = 0;
    int textRight = 0;
    int rowRight = 0;
    int textWidth = 0;
    int paintY = 0;
    RECT client = {};
    double today = 0;
    double now = 0;
    int itemLineHeight = 0;
    int headerLineHeight = 0;
    int itemIconSize = 0;
    int itemIconStep = 0;
    int itemIconOffset = 0;
    int headerIconSize = 0;
    int headerIconStep = 0;
    int headerIconOffset = 0;
};

// The list as its row painters see it: its settings and metrics and the
// hidden multi-line edit that breaks subjects into lines, made for the paint.
struct ListPaintContext {
    const ListSettings* settings = nullptr;
    const ListMetrics* metrics = nullptr;
    HWND measureEdit = nullptr;
};
