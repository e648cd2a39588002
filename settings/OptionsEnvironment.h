#pragma once

#include <vector>

#include "core/RefString.h"

// The facts about the device that some options' defaults depend on. The
// application fills them from its device record; tests write their own.
// The defaults here are the emulated device's: a Pocket PC with a phone,
// 240x320 at 96 dots per inch.
struct OptionsDeviceFacts {
    bool smartphone = false; // the Smartphone edition, else the Pocket PC
    bool hasPhone = true;
    bool oemIsMoto = false; // the OEM text contains "Moto"
    int screenWidth = 240;  // pixels, as GetSystemMetrics gives them
    int screenHeight = 320;
    int dpiY = 96;     // the screen's LOGPIXELSY
    RefString summary; // the one-line description written as the file's "Device=" line
};

// A view the start-up view option offers: its id and its name.
struct OptionsViewChoice {
    int id;
    RefString name;
};

// What the options take from the rest of the program when they are defined:
// the device, the registered views, the installed fonts, the pictures found
// in the Images folder and the locale's date pictures.
struct OptionsEnvironment {
    OptionsDeviceFacts device;
    // Every registered view, switched on or not, in the view manager's order.
    std::vector<OptionsViewChoice> views;
    // The switched-on views' ids in display order joined by commas.
    RefString viewOrder;
    // The installed font faces in the order of the font family list, and the
    // face of the system font as the view font cache holds it.
    std::vector<RefString> fontFaces;
    RefString systemFontFace;
    // The first existing "noitems", "apptbkg" and "taskbkg" picture of the
    // Images folder, or empty.
    RefString noItemsPicture;
    RefString apptPreviewPicture;
    RefString taskPreviewPicture;
    // Date pictures: month and year (Week.TitleDate, Month.TitleDate), the
    // Week view's day boxes and the Agenda view's day headers.
    RefString monthYearPicture;
    RefString weekBoxPicture;
    RefString agendaDatePicture;
};
