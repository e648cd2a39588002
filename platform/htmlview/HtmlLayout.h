#pragma once

#include "platform/htmlview/HtmlStyle.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tarvel::htmlview {

// One thing to draw, in page coordinates (0,0 is the page's top left corner).
struct DisplayItem {
    enum class Kind {
        Fill,       // rect in color
        Text,       // text in font and color on baseline; a background when hasBackground
        Image,      // the picture of cookie scaled into rect
        Background, // the picture of cookie laid over rect as repeat and fullWidth say
    };
    Kind kind = Kind::Fill;
    RECT rect{};
    COLORREF color = 0;
    int font = -1;
    int baseline = 0;
    std::wstring text;
    DWORD cookie = 0;
    int link = -1;
    bool hasBackground = false;
    COLORREF background = 0;
    BackgroundRepeat repeat = BackgroundRepeat::Repeat;
    bool fullWidth = false;
};

struct LinkLayout {
    std::vector<RECT> boxes; // the text and pictures of the link, in page order
    bool hasFocusColor = false;
    COLORREF focusColor = 0;
};

struct PageLayout {
    std::vector<DisplayItem> items; // in painting order
    std::vector<LinkLayout> links;  // by link index of the document
    int width = 0;                  // of the content, at least the width laid out for
    int height = 0;
    // The page's own background, from the body (or html) element.
    bool hasCanvasColor = false;
    COLORREF canvasColor = RGB(255, 255, 255);
    DWORD canvasImage = 0;
    BackgroundRepeat canvasRepeat = BackgroundRepeat::Repeat;
    bool canvasFullWidth = false;
};

} // namespace tarvel::htmlview
