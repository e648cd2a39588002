#pragma once

#include <windows.h>

#include <string>

namespace tarvel::htmlview {

// A length as the page gave it: pixels, or a percentage of the width it sits in.
struct CssLength {
    enum class Unit { None, Px, Percent };
    Unit unit = Unit::None;
    float value = 0;

    bool IsSet() const { return unit != Unit::None; }
    // Pixels against a base width for percentages; fallback when unset.
    int Resolve(int base, int fallback) const;
};

enum class Display { Inline, Block, None, Table, TableSection, TableRow, TableCell };
enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Baseline, Top, Middle, Bottom };
enum class WhiteSpace { Normal, Pre, NoWrap };
enum class BackgroundRepeat { Repeat, RepeatX, RepeatY, NoRepeat };

// The resolved look of one element; text nodes use their parent's.
struct ComputedStyle {
    // Inherited.
    std::wstring fontFamily = L"Tahoma";
    float fontSize = 13; // pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    COLORREF color = RGB(0, 0, 0);
    TextAlign textAlign = TextAlign::Left;
    WhiteSpace whiteSpace = WhiteSpace::Normal;

    // Not inherited.
    Display display = Display::Inline;
    bool hasBackground = false;
    COLORREF background = RGB(255, 255, 255);
    DWORD backgroundImage = 0; // cookie of the picture, 0 for none
    BackgroundRepeat backgroundRepeat = BackgroundRepeat::Repeat;
    bool backgroundFullWidth = false; // "background-size:100%"
    VerticalAlign verticalAlign = VerticalAlign::Baseline;
    CssLength width;
    CssLength height;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int paddingTop = 0;
    int paddingRight = 0;
    int paddingBottom = 0;
    int paddingLeft = 0;

    // Links: the text colour while the link has the focus, when a rule gives one.
    bool hasFocusColor = false;
    COLORREF focusColor = RGB(0, 0, 0);

    // Resets what does not pass from parent to child.
    void ResetNonInherited();
};

} // namespace tarvel::htmlview
