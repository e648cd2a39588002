/*
 * Turns the caller's style settings into fields, and those fields into the style sheet and
 * document head that open a preview page. The public Setup methods all run through Setup to
 * SetStyle and SetNotePicture, which only store values and send nothing to the control. BeginPage
 * reads the fields when a page is built, so the style has to be set before that, and a later
 * change shows only once the page is built again. The small helpers convert colours, cut strings
 * to their buffers and escape text.
 */
#include "HTML Preview Control/HtmlPreviewDialog.h"

#include "HTML Preview Control/PreviewLog.h"
#include "HTML Preview Control/TextToHtml.h"
#include "core/FileHelpers.h"
#include "core/ScreenScaling.h"

#include <cwchar>
#include <iterator>

namespace {

constexpr const wchar_t* kSource = L".\\HTML Preview Control\\HtmlPreviewDialog";
// Size of the formatting buffer including the terminator, so a finished sheet holds at most 2047
// characters.
constexpr size_t kStyleSheetChars = 2048;
// Stands for "no colour given". RGB() leaves the top byte zero, so no colour made with it can
// equal this value.
constexpr COLORREF kNoColor = 0xFFFFFFFF;
// A COLORREF keeps blue in the third byte (0x00BBGGRR), so this is pure blue; ColorToHtml turns it
// into 0x0000FF.
constexpr COLORREF kBlue = 0x00FF0000;

// Rules are separated the way the control's own pages are: a blank, four tabs, two blanks.
constexpr const wchar_t* kStyleSheetA =
    L"body { %lsbackground-color:#%06x; color:#%06x; font-family:%ls; font-size:%dpt;} "
    L"\t\t\t\t  td {font-family:%ls; font-size:%dpt; font-weight:%ls;} "
    L"\t\t\t\t  td.header {color:#%06x; align:left; font-weight:%ls;} "
    L"\t\t\t\t  td.subject {color:#%06x; align:left; font-weight:%ls; width:5;} "
    L"\t\t\t\t  td.icon {align:right;} "
    L"\t\t\t\t  a:font {font-family:%ls; font-size:%dpt;} "
    L"\t\t\t\t  a:link {color:#%06x;} "
    L"\t\t\t\t  a:visited {color:#%06x;} "
    L"\t\t\t\t  a:focus {color:#%06x;} "
    L"\t\t\t\t  pre {font-family:%ls; font-size:%dpt; color:#%06x; font-weight:%ls;}";

// Differs from sheet A in its body rule, which always states the repeat mode and has a second slot
// for the background size. It therefore takes one argument more, and a change to its conversions
// must be matched in the second call in FormatStyleSheet.
constexpr const wchar_t* kStyleSheetB =
    L"body { background-repeat:%ls; %ls background-color:#%06x; color:#%06x; font-family:%ls; "
    L"font-size:%dpt;} "
    L"\t\t\t\t  td {font-family:%ls; font-size:%dpt; font-weight:%ls;} "
    L"\t\t\t\t  td.header {color:#%06x; align:left; font-weight:%ls;} "
    L"\t\t\t\t  td.subject {color:#%06x; align:left; font-weight:%ls; width:5;} "
    L"\t\t\t\t  td.icon {align:right;} "
    L"\t\t\t\t  a:font {font-family:%ls; font-size:%dpt;} "
    L"\t\t\t\t  a:link {color:#%06x;} "
    L"\t\t\t\t  a:visited {color:#%06x;} "
    L"\t\t\t\t  a:focus {color:#%06x;} "
    L"\t\t\t\t  pre {font-family:%ls; font-size:%dpt; color:#%06x; font-weight:%ls;}";

// The head element is left open, so the page that follows has to write </head> itself, as
// BuildNotePage does.
constexpr const wchar_t* kDocumentHead =
    L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head><meta "
    L"http-equiv=\"Content-Type\" content=\"text/html; charset=unicode\"><title></title>";

const wchar_t* Weight(bool bold)
{
    return bold ? L"bold" : L"normal";
}

// wcsncpy writes no terminator when the text fills the space, so the last element is set by hand.
// A 128-element buffer thus keeps at most 127 characters. The text must not be null and the
// capacity must be at least 1.
void CopyCut(wchar_t* out, size_t capacity, const wchar_t* text)
{
    wcsncpy(out, text, capacity - 1);
    out[capacity - 1] = 0;
}

} // namespace

// Swaps the red and blue bytes, since HTML wants red first: RGB(0x12, 0x34, 0x56) is stored as
// 0x00563412 and comes out as 0x123456.
DWORD ColorToHtml(COLORREF color)
{
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

int InlineIconSizeForDpi(int dpi)
{
    return dpi <= 96 ? 16 : 22;
}

int GetInlineIconSize()
{
    return InlineIconSizeForDpi(ScreenDpiX());
}

std::wstring HtmlText(const wchar_t* text)
{
    std::wstring escaped = text ? text : L"";
    EscapeHtml(escaped);
    return escaped;
}

// Starts with the same colours SetStyle falls back to. The system colours are read once here and
// stay as they are until SetStyle runs again.
HtmlPreviewDialog::HtmlPreviewDialog()
    : background(GetSysColor(COLOR_WINDOW)), header(kBlue), text(GetSysColor(COLOR_WINDOWTEXT)),
      link(kBlue)
{
}

// The page picture is set last and alone decides the result, so false means "no page picture"
// while the font, weights and colours have still been taken over. An exception is logged here and
// passed on to the caller.
bool HtmlPreviewDialog::SetStyle(int fontSize, const wchar_t* fontFace, bool headerIsBold, bool textIsBold,
                                 bool subjectNotBold, const wchar_t* pagePicturePath, bool tilePicture,
                                 COLORREF backgroundColor, COLORREF headerColor, COLORREF textColor,
                                 COLORREF linkColor)
{
    try {
        this->size = fontSize < 1 ? 8 : fontSize;
        CopyCut(this->face, std::size(this->face), fontFace && *fontFace ? fontFace : L"Tahoma");
        this->headerBold = headerIsBold;
        this->textBold = textIsBold;
        this->noBold = subjectNotBold;
        this->background = backgroundColor == kNoColor ? GetSysColor(COLOR_WINDOW) : backgroundColor;
        this->header = headerColor == kNoColor ? kBlue : headerColor;
        this->text = textColor == kNoColor ? GetSysColor(COLOR_WINDOWTEXT) : textColor;
        this->link = linkColor == kNoColor ? kBlue : linkColor;
        return SetPagePicture(pagePicturePath, tilePicture);
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
        throw;
    }
}

// On false only the path is emptied; the tile flag keeps its earlier value, and FormatStyleSheet
// reads that flag whether or not there is a picture.
bool HtmlPreviewDialog::SetPagePicture(const wchar_t* path, bool tilePicture)
{
    if (!path || !*path || !FileExists(path)) {
        pagePicture[0] = 0;
        return false;
    }
    CopyCut(pagePicture, std::size(pagePicture), path);
    this->tile = tilePicture;
    return true;
}

// Fills one of the two templates from the current fields. The arguments are matched to the
// conversions by position alone, so templates and calls must change together.
std::wstring HtmlPreviewDialog::FormatStyleSheet(bool sheetB) const
{
    std::wstring sheet(kStyleSheetChars, L'\0');
    const DWORD bg = ColorToHtml(background), fg = ColorToHtml(text), hd = ColorToHtml(header),
                ln = ColorToHtml(link);
    // The flag works in reverse and touches only the td.subject rule; headers and body text have
    // flags of their own.
    const wchar_t* subjectWeight = noBold ? L"normal" : L"bold";
    int n;
    if (!sheetB) {
        // The link colour goes in twice, for a:link and a:visited. The focus colour is the header
        // colour here, but the text colour in sheet B.
        n = _snwprintf(sheet.data(), kStyleSheetChars - 1, kStyleSheetA,
                       tile ? L"background-repeat:repeat; " : L"", bg, fg, face, size, face, size,
                       Weight(textBold), hd, Weight(headerBold), fg, subjectWeight, face, size, ln,
                       ln, hd, face, size, fg, Weight(textBold));
    } else {
        // Without tiling the picture is shown once and stretched to the full width; with tiling
        // the size slot stays empty.
        n = _snwprintf(sheet.data(), kStyleSheetChars - 1, kStyleSheetB,
                       tile ? L"repeat" : L"no-repeat", tile ? L"" : L"background-size:100%;", bg,
                       fg, face, size, face, size, Weight(textBold), hd, Weight(headerBold), fg,
                       subjectWeight, face, size, ln, ln, fg, face, size, fg, Weight(textBold));
    }
    // A negative count means the text did not fit. The buffer started as zeros and its last
    // element is never written, so the length can still be measured, and the cut sheet is used.
    if (n < 0 || static_cast<size_t>(n) >= kStyleSheetChars - 1)
        n = static_cast<int>(wcsnlen(sheet.data(), kStyleSheetChars - 1));
    sheet.resize(n);
    return sheet;
}

// Clearing comes first so that nothing of an earlier page is left in the control or the buffer.
// The style sheet goes to the control at once, while the head only enters the page buffer and
// waits for ShowPage.
void HtmlPreviewDialog::BeginPage(bool sheetB)
{
    viewer.Clear();
    viewer.SetStyleSheet(FormatStyleSheet(sheetB).c_str());
    // The head is passed as an argument, not as the format, so a percent sign in it could not be
    // taken for a conversion.
    viewer.Append(0, L"%ls", kDocumentHead);
}

// An empty but non-null path gives true and still leaves no picture, so test notePicture[0] rather
// than rely on the result.
bool HtmlItemPreview::SetNotePicture(const wchar_t* path)
{
    if (!path) {
        notePicture[0] = 0;
        return false;
    }
    CopyCut(notePicture, std::size(notePicture), path);
    return true;
}

// The result of SetStyle is dropped, so a missing page picture does not show in the return value;
// pagePicture[0] tells.
bool HtmlItemPreview::Setup(int fontSize, const wchar_t* fontFace, bool headerIsBold, bool textIsBold,
                            bool subjectNotBold, const wchar_t* pagePicturePath, bool tilePicture,
                            COLORREF backgroundColor, COLORREF headerColor, COLORREF textColor, COLORREF linkColor,
                            const wchar_t* notePicturePath)
{
    SetStyle(fontSize, fontFace, headerIsBold, textIsBold, subjectNotBold, pagePicturePath, tilePicture, backgroundColor, headerColor, textColor,
             linkColor);
    return SetNotePicture(notePicturePath);
}

// This and the three variants below store into the same fields, so one object holds one look and
// the last call wins.
bool HtmlItemPreview::SetupApptPreview(int fontSize, const wchar_t* fontFace, bool headerIsBold,
                                       bool textIsBold, bool subjectNotBold, const wchar_t* pagePicturePath,
                                       bool tilePicture, COLORREF backgroundColor, COLORREF headerColor,
                                       COLORREF textColor, COLORREF linkColor, const wchar_t* notePicturePath)
{
    return Setup(fontSize, fontFace, headerIsBold, textIsBold, subjectNotBold, pagePicturePath, tilePicture, backgroundColor, headerColor,
                 textColor, linkColor, notePicturePath);
}

bool HtmlItemPreview::SetupTaskPreview(int fontSize, const wchar_t* fontFace, bool headerIsBold,
                                       bool textIsBold, bool subjectNotBold, const wchar_t* pagePicturePath,
                                       bool tilePicture, COLORREF backgroundColor, COLORREF headerColor,
                                       COLORREF textColor, COLORREF linkColor, const wchar_t* notePicturePath)
{
    return Setup(fontSize, fontFace, headerIsBold, textIsBold, subjectNotBold, pagePicturePath, tilePicture, backgroundColor, headerColor,
                 textColor, linkColor, notePicturePath);
}

// The choice of sheet B is not made here but by BuildNotePage, when it calls BeginPage.
bool HtmlItemPreview::SetupNotePreview(int fontSize, const wchar_t* fontFace, bool headerIsBold,
                                       bool textIsBold, bool subjectNotBold, const wchar_t* pagePicturePath,
                                       bool tilePicture, COLORREF backgroundColor, COLORREF headerColor,
                                       COLORREF textColor, COLORREF linkColor, const wchar_t* notePicturePath)
{
    return Setup(fontSize, fontFace, headerIsBold, textIsBold, subjectNotBold, pagePicturePath, tilePicture, backgroundColor, headerColor,
                 textColor, linkColor, notePicturePath);
}

bool HtmlItemPreview::SetupCallLogPreview(int fontSize, const wchar_t* fontFace, bool headerIsBold,
                                          bool textIsBold, bool subjectNotBold, const wchar_t* pagePicturePath,
                                          bool tilePicture, COLORREF backgroundColor, COLORREF headerColor,
                                          COLORREF textColor, COLORREF linkColor,
                                          const wchar_t* notePicturePath)
{
    return Setup(fontSize, fontFace, headerIsBold, textIsBold, subjectNotBold, pagePicturePath, tilePicture, backgroundColor, headerColor,
                 textColor, linkColor, notePicturePath);
}
