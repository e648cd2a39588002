#pragma once

#include <windows.h>

#include "HTML Preview Control/HtmlViewer.h"
#include "HTML Preview Control/PreviewRecords.h"

#include <functional>
#include <string>
#include <vector>

// The look of one preview page and the frame every page starts with: the
// colours, a page picture, the font and the weights, turned into one of two
// style sheets and the document head. Lives for one dialog's modal run;
// destroying it destroys its viewer.
class HtmlPreviewDialog {
public:
    HtmlPreviewDialog();
    virtual ~HtmlPreviewDialog() = default;
    HtmlPreviewDialog(const HtmlPreviewDialog&) = delete;
    HtmlPreviewDialog& operator=(const HtmlPreviewDialog&) = delete;

    // A size below 1 becomes 8, no face "Tahoma", a colour of -1 its
    // default; then the page picture. The result is SetPagePicture's.
    bool SetStyle(int size, const wchar_t* face, bool headerBold, bool textBold, bool noBold,
                  const wchar_t* pagePicture, bool tile, COLORREF background, COLORREF header,
                  COLORREF text, COLORREF link);
    // False, and no picture, for a missing path or file.
    bool SetPagePicture(const wchar_t* path, bool tile);

    HtmlViewer viewer;
    COLORREF background;
    COLORREF header;
    COLORREF text;
    COLORREF link;
    wchar_t pagePicture[MAX_PATH] = {};
    bool tile = false;
    wchar_t face[128] = L"Tahoma";
    bool noBold = false;
    bool headerBold = false;
    bool textBold = false;
    int size = 8;

protected:
    // Clears the viewer, sets style sheet A (appointment and task pages) or
    // B (note and call-log pages) and appends the document head.
    void BeginPage(bool sheetB);
    // The style sheet text of this look.
    std::wstring FormatStyleSheet(bool sheetB) const;
};

// The preview of the program's item pages.
class HtmlItemPreview : public HtmlPreviewDialog {
public:
    // Keeps the path of the note table's background; false and none for a
    // missing path. The file is not tested.
    bool SetNotePicture(const wchar_t* path);

    // Each sets the style and the note picture; the note picture's result.
    bool SetupApptPreview(int size, const wchar_t* face, bool headerBold, bool textBold,
                          bool noBold, const wchar_t* pagePicture, bool tile, COLORREF background,
                          COLORREF header, COLORREF text, COLORREF link, const wchar_t* notePicture);
    bool SetupTaskPreview(int size, const wchar_t* face, bool headerBold, bool textBold,
                          bool noBold, const wchar_t* pagePicture, bool tile, COLORREF background,
                          COLORREF header, COLORREF text, COLORREF link, const wchar_t* notePicture);
    bool SetupNotePreview(int size, const wchar_t* face, bool headerBold, bool textBold,
                          bool noBold, const wchar_t* pagePicture, bool tile, COLORREF background,
                          COLORREF header, COLORREF text, COLORREF link, const wchar_t* notePicture);
    bool SetupCallLogPreview(int size, const wchar_t* face, bool headerBold, bool textBold,
                             bool noBold, const wchar_t* pagePicture, bool tile,
                             COLORREF background, COLORREF header, COLORREF text, COLORREF link,
                             const wchar_t* notePicture);

    // Build the page and show it; false when the page could not be built or shown.
    bool ShowApptPreview(const ApptPageRecord& record);
    bool ShowTaskPreview(const TaskPageRecord& record);
    bool ShowNotePreview(const wchar_t* noteText);
    bool ShowCallLogPreview(const CallLogSummary& summary, const std::vector<CallLogEntry>& entries);

    wchar_t notePicture[MAX_PATH] = {};

private:
    bool Setup(int size, const wchar_t* face, bool headerBold, bool textBold, bool noBold,
               const wchar_t* pagePicture, bool tile, COLORREF background, COLORREF header,
               COLORREF text, COLORREF link, const wchar_t* notePicture);
    void BuildApptPage(const ApptPageRecord& record);
    void BuildTaskPage(const TaskPageRecord& record);
    void BuildNotePage(const wchar_t* noteText);
    void BuildCallLogPage(const CallLogSummary& summary, const std::vector<CallLogEntry>& entries);

    // Enables shrinking and ClearType, builds the page with build and shows
    // it; an exception is logged under source and line and passed on.
    bool ShowItemPage(const wchar_t* source, int line, const std::function<void()>& build);

    // Shared by the appointment and task pages.
    void AppendBodyWithFrame(bool backgroundAttribute);
    // The item's subject as the first header row, when it has one.
    void AppendSubjectRow(const wchar_t* subject);
    // Closes the header's text column, adds its icons and the rule, and opens
    // the table of labelled rows.
    void EndHeader(const wchar_t* const* icons);
    // Closes the table of labelled rows and ends the page with the note.
    void EndRowsAndPage(const wchar_t* noteText);
    void AppendHeaderIcons(const wchar_t* const* icons);
    void AppendLabelledRow(const wchar_t* label, const wchar_t* text);
    void AppendRecurrenceRow(const wchar_t* label, const wchar_t* text);
    void AppendNoteTable(const wchar_t* noteText, bool ruleWithoutPicture);
};

// 0xRRGGBB of a COLORREF, for "#%06x".
DWORD ColorToHtml(COLORREF color);
// The pixel size of the "res:" pictures: 16 up to 96 DPI, else 22.
int GetInlineIconSize();
int InlineIconSizeForDpi(int dpi);

// The text escaped for the page, quotes included so that it may stand in
// an attribute; empty for null.
std::wstring HtmlText(const wchar_t* text);
