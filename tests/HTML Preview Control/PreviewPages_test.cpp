/*
 * Has HtmlItemPreview build appointment, task, note and call log pages, and compares the HTML and
 * style sheet that reach the viewer's control with literal text. A page test makes a host window
 * with a viewer in it, fills a record, calls a Show method and reads the source back through
 * ControlSource, so it checks what the control was given. Style, pictures and phone links have to
 * be set before the Show call whose page is to have them. A few pages are compared whole; the rest
 * are searched for fragments, which leaves the markup between those open.
 */
#include <gtest/gtest.h>

#include "HTML Preview Control/HtmlPreviewDialog.h"
#include "core/CImageCache.h"
#include "tests/HTML Preview Control/PreviewTestSupport.h"

#include <string>
#include <vector>

using tarvel::test::ControlSource;
using tarvel::test::PreviewDevice;

namespace {

// Passed where the caller names no colour of its own. SetStyle then gives the system window
// colours for page and text, and 0x00FF0000, which is blue in a COLORREF, for headers and links.
constexpr COLORREF kDefault = 0xFFFFFFFF;
// Stops before the closing head tag because the pages differ from there on: the appointment page
// puts a bgcolor into its body tag, while the note and call log pages have a plain one.
constexpr wchar_t kHead[] =
    L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head><meta "
    L"http-equiv=\"Content-Type\" content=\"text/html; charset=unicode\"><title></title>";

// A preview whose viewer lives in a window of its own.
class PagePreview {
public:
    // Sets up the appointment style, which the task and call log tests use too; the note tests
    // replace it with SetupNotePreview. The colours are COLORREF values with red in the low byte,
    // so 0x000000FF comes out as #ff0000.
    PagePreview()
    {
        // Made without WS_VISIBLE, so nothing appears on the screen. The window has to exist
        // before the viewer is created, which takes it as parent.
        m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        preview.viewer.Create(m_parent, GetModuleHandleW(nullptr));
        // White page, red headers, black text, blue links, 9 pt, bold headers.
        preview.SetupApptPreview(9, L"Tahoma", true, false, false, nullptr, false, 0x00FFFFFF,
                                 0x000000FF, 0, 0x00FF0000, nullptr);
    }
    ~PagePreview()
    {
        // This body runs before the members are destroyed, so the host window goes first and the
        // preview after it. IsWindow is false for a null handle, which covers a window that could
        // not be created.
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
    }
    // A copy would hold the same window handle, and both destructors would try to destroy it.
    PagePreview(const PagePreview&) = delete;
    PagePreview& operator=(const PagePreview&) = delete;

    // Reads the control anew at each call, so a string kept from one page does not change when the
    // next is shown.
    std::wstring Page() const { return ControlSource(preview.viewer.GetControl()); }
    // The control keeps the sheet apart from the page text, which is why the whole-page
    // comparisons contain no style rules.
    std::wstring StyleSheet() const
    {
        return ControlSource(preview.viewer.GetControl(), DTMS_STYLESHEET);
    }

    // Public so that a test can change the style, the pictures and the phone switch between
    // construction and the Show call.
    HtmlItemPreview preview;

private:
    // Owned by this object from the constructor to the destructor.
    HWND m_parent = nullptr;
};

// An exact, case-sensitive search: spaces, tabs and attribute order in a fragment count as well.
bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

} // namespace

// Needs no window, because only the stored values and plain functions are looked at.
TEST(PreviewStyle, DefaultsAndColours)
{
    HtmlItemPreview preview;
    // Size 0, a null face and four times kDefault leave the style open. The result is false, yet
    // the fields hold usable defaults afterwards, so false must not be read as an unusable style.
    EXPECT_FALSE(preview.SetStyle(0, nullptr, false, false, false, nullptr, true, kDefault,
                                  kDefault, kDefault, kDefault));
    EXPECT_EQ(8, preview.size);
    EXPECT_STREQ(L"Tahoma", preview.face);
    // Asked of the system instead of written as numbers, since these two colours depend on the
    // settings of the machine.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), preview.background);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), preview.text);
    EXPECT_EQ(0x00FF0000u, preview.header);
    EXPECT_EQ(0x00FF0000u, preview.link);

    // COLORREF keeps blue in the high byte and HTML keeps red there, so the outer bytes change
    // places: 81, 4F, 25 becomes 25, 4F, 81. Three different bytes make a missing swap show.
    EXPECT_EQ(0x254F81u, ColorToHtml(0x00814F25));
    // 96 dpi is the base with 16 pixels. At 128 dpi plain scaling gives 16 * 128 / 96 = 21.3, so
    // neither cutting off nor rounding to the nearest number would reach the expected 22.
    EXPECT_EQ(16, InlineIconSizeForDpi(96));
    EXPECT_EQ(22, InlineIconSizeForDpi(128));

    // A page picture that does not exist leaves the colour in charge.
    EXPECT_FALSE(preview.SetPagePicture(L"\\nowhere\\picture.bmp", true));
    EXPECT_EQ(L'\0', preview.pagePicture[0]);
    // Unlike the page picture, a note picture is accepted with a path that has no file made for
    // it; a null path gives false.
    EXPECT_TRUE(preview.SetNotePicture(L"\\any\\path.bmp"));
    EXPECT_FALSE(preview.SetNotePicture(nullptr));
}

// Uses the same colours in both halves, so that a difference between the two sheets comes from the
// flags or from the kind of preview.
TEST(PreviewStyle, StyleSheetsPutEachColourAndWeightInItsPlace)
{
    PagePreview page;
    ApptPageRecord appointment;
    appointment.subject = L"Lunch";
    page.preview.ShowApptPreview(appointment);
    const std::wstring a = page.StyleSheet();
    // The tabs between the rules belong to the expected text, so a change of spacing fails here
    // just as a wrong colour does.
    for (const wchar_t* part :
         {L"body { background-color:#ffffff; color:#000000; font-family:Tahoma; font-size:9pt;} "
          L"\t\t\t\t  td {font-family:Tahoma; font-size:9pt; font-weight:normal;}",
          L"td.header {color:#ff0000; align:left; font-weight:bold;}",
          L"td.subject {color:#000000; align:left; font-weight:bold; width:5;}",
          L"a:link {color:#0000ff;} \t\t\t\t  a:visited {color:#0000ff;} \t\t\t\t  a:focus "
          L"{color:#ff0000;}",
          L"pre {font-family:Tahoma; font-size:9pt; color:#000000; font-weight:normal;}"})
        EXPECT_TRUE(Contains(a, part)) << part << L"\n" << a;

    // The three flags after the face are all turned over. The weights change places, with plain
    // cells bold and headers and subject normal, and a focused link goes from the header colour to
    // the text colour.
    page.preview.SetupNotePreview(9, L"Tahoma", false, true, true, nullptr, false, 0x00FFFFFF,
                                  0x000000FF, 0, 0x00FF0000, nullptr);
    page.preview.ShowNotePreview(L"note");
    const std::wstring b = page.StyleSheet();
    for (const wchar_t* part :
         {L"body { background-repeat:no-repeat; background-size:100%; background-color:#ffffff; "
          L"color:#000000;",
          L"td {font-family:Tahoma; font-size:9pt; font-weight:bold;}",
          L"td.header {color:#ff0000; align:left; font-weight:normal;}",
          L"td.subject {color:#000000; align:left; font-weight:normal; width:5;}",
          L"a:focus {color:#000000;}"})
        EXPECT_TRUE(Contains(b, part)) << part << L"\n" << b;
}

// Compared as a whole page, so a row, icon table or note block written for a field that was not
// set would fail here. The second table is written even when it has no rows.
TEST(AppointmentPage, ASubjectAloneGivesTheFrameTheRuleAndAnEmptyTable)
{
    PagePreview page;
    ApptPageRecord record;
    record.subject = L"Lunch & talk";
    EXPECT_TRUE(page.preview.ShowApptPreview(record));
    EXPECT_EQ(std::wstring(kHead) +
                  L"</head><body bgcolor=#ffffff><div align=\"center\"><table border=\"0\" "
                  L"width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr valign=\"top\"><td>"
                  L"<table border=\"0\" summary=\"\" align=\"left\" cellspacing=\"0\" "
                  L"cellpadding=\"4\"  width=\"100%\"><tr valign=\"top\"><td "
                  L"class=\"subject\">Lunch &amp; talk</td></tr></table></td></tr></table><hr "
                  L"size=\"1\" color=\"#000000\" /><div align=\"left\"><table border=\"0\" "
                  L"alignment=\"left\" cellpadding=\"4\" cellspacing=\"0\"></table></div></div>"
                  L"</body></html>",
              page.Page());
}

// Labels are given without a colon and the page adds it. A CR LF pair inside a text becomes one br
// tag, and angle brackets are escaped in header lines and names alike.
TEST(AppointmentPage, RowsAttendeesIconsAndNote)
{
    PagePreview page;
    // Has to come before the page is built, because the tel: link in the note is written into the
    // HTML at that moment.
    page.preview.viewer.SetPhoneLinks(true);
    ApptPageRecord record;
    record.subject = L"Review";
    record.headerLine2 = L"(Room <4>)";
    record.headerLine3 = L"9:00 AM-10:00 AM\r\nToday";
    record.reminderLabel = L"Reminder";
    record.reminderText = L"15 minutes";
    // A label whose text is empty loses its whole row, so the word must not turn up anywhere on
    // the page.
    record.categoriesLabel = L"Categories";
    record.categoriesText = L"";
    record.attendeesLabel = L"Attendees";
    // An entry without a name is skipped even though it has an address. A name with an address
    // becomes a contact: link, a name alone stays plain text, and the comma stands only between
    // those shown: Ann, then Bob.
    record.attendees = {{L"", L"ghost@example.com"},
                        {L"Ann <Lee>", L"ann@example.com"},
                        {L"Bob", L""}};
    record.showTimeAsLabel = L"Status";
    record.showTimeAsText = L"Busy";
    record.recurrenceLabel = L"Occurs";
    record.recurrenceText = L"Every week\r\nuntil May";
    record.noteText = L"call 0301234567";
    // Slot 2 stays unset and ends the list there. The two icons before it are shown in slot order,
    // each in a table row of its own.
    record.icons[0] = L"\\a.bmp";
    record.icons[1] = L"\\b.bmp";
    record.icons[3] = L"\\d.bmp"; // after the gap: never shown
    page.preview.ShowApptPreview(record);
    const std::wstring html = page.Page();

    for (const wchar_t* part : {
             L"<tr valign=\"top\"><td>(Room &lt;4&gt;)</td></tr>",
             L"<tr valign=\"top\"><td>9:00 AM-10:00 AM<br>Today</td></tr>",
             L"<td><table border=\"0\" align=\"right\"><tr><td class=\"icon\"><img alt=\"icon\" "
             L"src=\"file://\\a.bmp\" align=\"right\"/></td></tr><tr><td class=\"icon\"><img "
             L"alt=\"icon\" src=\"file://\\b.bmp\" align=\"right\"/></td></tr></table></td>",
             L"<tr valign=\"top\"><td class=\"header\">Reminder:</td><td>15 "
             L"minutes</td></tr><tr valign=\"top\"><td class=\"header\">Attendees:</td><td><a "
             L"href=\"contact:ann@example.com\">Ann &lt;Lee&gt;</a>, Bob</td></tr><tr "
             L"valign=\"top\"><td class=\"header\">Status:</td><td>Busy</td></tr><tr "
             L"valign=\"top\"><td class=\"header\">Occurs:</td><td>Every week<br>until "
             L"May</td></tr></table></div>",
             L"<hr size=\"1\" color=\"#000000\" /><table alignment=\"center\" border=\"0\" "
             L"width=\"98%\" cellpadding=\"4\"><tr valign=\"top\"><td><pre>call <a "
             L"href=\"tel:0301234567\">0301234567</a></pre></td></tr></table>",
         })
        EXPECT_TRUE(Contains(html, part)) << part << L"\n" << html;
    // Fragments only prove what is on the page, so what must be missing is searched for
    // separately.
    EXPECT_FALSE(Contains(html, L"d.bmp"));
    EXPECT_FALSE(Contains(html, L"Categories"));
    EXPECT_FALSE(Contains(html, L"ghost"));
}

TEST(AppointmentPage, LongTextsAreNotCutAndANotePictureReplacesTheRule)
{
    PagePreview page;
    // The path becomes the background of the table around the note text.
    page.preview.SetNotePicture(L"\\notes.bmp");
    // Text shortened on its way to the control would lose the closing pre tag here, or the address
    // that stands behind 3000 characters in the subject.
    const std::wstring note(10000, L'n');
    const std::wstring subject = std::wstring(3000, L's') + L" www.example.org";
    ApptPageRecord record;
    record.subject = subject.c_str();
    record.noteText = note.c_str();
    page.preview.ShowApptPreview(record);
    const std::wstring html = page.Page();
    EXPECT_TRUE(Contains(html, L"<pre>" + note + L"</pre>"));
    EXPECT_TRUE(Contains(html, L"<a href=\"http://www.example.org\">www.example.org</a></td></tr>"));
    EXPECT_TRUE(Contains(html, L"<table background=\"file://\\notes.bmp\" alignment=\"center\""));
    // The only rule is the one under the header block.
    EXPECT_EQ(html.find(L"<hr"), html.rfind(L"<hr"));
}

TEST(TaskPage, NoBackgroundAttributeAndRowsInTheirOrder)
{
    PagePreview page;
    TaskPageRecord record;
    record.subject = L"Report";
    // A row is dropped with its label when its text is empty, as here, or null, as for Categories.
    // Of the five rows Start, Due and Reminder remain, and the recurrence follows them.
    record.rows[0] = {L"Completed", L""};
    record.rows[1] = {L"Start", L"None"};
    record.rows[2] = {L"Due", L"Fri, Jan 18, 2008"};
    record.rows[3] = {L"Categories", nullptr};
    record.rows[4] = {L"Reminder", L"Thu, Jan 17, 2008 8:00 AM"};
    record.recurrenceLabel = L"Occurs";
    record.recurrenceText = L"Every day\r\nfrom Jan 1";
    page.preview.ShowTaskPreview(record);
    const std::wstring html = page.Page();
    EXPECT_TRUE(Contains(html, L"</head><body><div align=\"center\">"));
    // One unbroken fragment from the opening of the table to its end, so it fixes the order of the
    // rows and shows that nothing stands between them.
    EXPECT_TRUE(Contains(
        html, L"cellspacing=\"0\"><tr valign=\"top\"><td class=\"header\">Start:</td><td>None</td>"
              L"</tr><tr valign=\"top\"><td class=\"header\">Due:</td><td>Fri, Jan 18, "
              L"2008</td></tr><tr valign=\"top\"><td class=\"header\">Reminder:</td><td>Thu, Jan "
              L"17, 2008 8:00 AM</td></tr><tr valign=\"top\"><td "
              L"class=\"header\">Occurs:</td><td>Every day<br>from Jan 1</td></tr></table></div>"))
        << html;
    EXPECT_FALSE(Contains(html, L"Completed"));
    // The record has no note text, so no pre block may be written.
    EXPECT_FALSE(Contains(html, L"<pre>"));
}

TEST(NotePage, EmptyAndLinkedNotes)
{
    PagePreview page;
    page.preview.SetupNotePreview(8, nullptr, false, false, false, nullptr, true, kDefault,
                                  kDefault, kDefault, kDefault, nullptr);
    // A null note is valid input: it gives a complete page with an empty div and no pre block.
    page.preview.ShowNotePreview(nullptr);
    EXPECT_EQ(std::wstring(kHead) + L"</head><body><div align=\"center\"></div></body></html>",
              page.Page());

    // The phone switch decides about the number alone. The bracketed name is linked in both cases,
    // with its brackets outside the link.
    struct Case {
        bool phone;
        const wchar_t* expected;
    } cases[] = {
        {true, L"<pre>Ring <a href=\"tel:0301234567\">0301234567</a> or [<a "
               L"href=\"contact:Team Lead\">Team Lead</a>]</pre>"},
        {false, L"<pre>Ring 0301234567 or [<a href=\"contact:Team Lead\">Team Lead</a>]</pre>"},
    };
    for (const Case& c : cases) {
        // The switch takes effect when a page is built, so it is set before each Show call; the
        // new page then replaces the one from the case before.
        page.preview.viewer.SetPhoneLinks(c.phone);
        page.preview.ShowNotePreview(L"Ring 0301234567 or [Team Lead]");
        EXPECT_TRUE(Contains(page.Page(), c.expected)) << page.Page();
    }
}

TEST(CallLogPage, SummaryAndOneBlockPerCall)
{
    // Declared before the page, so it is destroyed after it.
    PreviewDevice device; // the texts of the summary rows
    PagePreview page;
    page.preview.viewer.SetPhoneLinks(true);
    CallLogSummary summary{};
    summary.count = 0;
    // The ampersand has to be escaped twice on the page, in the link target and in the visible
    // name.
    wcscpy(summary.contactName, L"Lee & Sons");
    wcscpy(summary.incomingTotal, L"00:00:00");
    wcscpy(summary.outgoingTotal, L"00:00:00");
    std::vector<CallLogEntry> entries;
    // A log without calls is not a failure: the page consists of the summary rows alone.
    EXPECT_TRUE(page.preview.ShowCallLogPreview(summary, entries));
    const std::wstring empty = page.Page();
    EXPECT_EQ(std::wstring(kHead) +
                  L"</head><body><table border=\"0\" width=\"100%\" cellspacing=\"0\" "
                  L"cellpadding=\"0\"><tr><td colspan=\"2\" align=\"center\" "
                  L"bgcolor=\"#C0C0C0\"><a href=\"contact:Lee &amp; Sons\"><b>Lee &amp; "
                  L"Sons</b></a></td></tr><tr><td>Calls:</td><td align=\"right\">0</td></tr>"
                  L"<tr><td>Incoming:</td><td align=\"right\">00:00:00</td></tr><tr><td>"
                  L"Outgoing:</td><td align=\"right\">00:00:00</td></tr></table></body></html>",
              empty);

    CallLogEntry connected{};
    // Only the digits go into the tel: link; the two spaces and the letter behind them follow it
    // as plain text.
    wcscpy(connected.numberText, L"0301234567  w");
    wcscpy(connected.dateTime, L"01/16/2008 9:05 AM");
    wcscpy(connected.duration, L"00:02:05");
    // This id belongs to the 16 pixel strip, but the page is expected to show the picture for
    // GetInlineIconSize, so the size in the entry must not decide which bitmap is used.
    connected.directionIcon = GetStripBitmapId(0, 16);
    // A connected call shows strip picture 2 and its duration. The other entry, where this stays
    // 0, shows its own status icon and status text in that place.
    connected.connected = 1;
    CallLogEntry missed{};
    // The brackets around the number are escaped and stay outside the link.
    wcscpy(missed.numberText, L"<0301234567>  m");
    wcscpy(missed.dateTime, L"01/17/2008 10:00 AM");
    wcscpy(missed.statusText, L"Missed");
    missed.directionIcon = GetStripBitmapId(0, 16);
    missed.statusIcon = GetStripBitmapId(4, 16);
    entries = {connected, missed};
    // The count is a field of its own, so it is set together with the entries.
    summary.count = 2;
    page.preview.ShowCallLogPreview(summary, entries);
    const std::wstring html = page.Page();
    const int size = GetInlineIconSize();
    // Ends after the height attribute and leaves the tag open, so a caller can append the
    // alignment and cell text or match the picture alone.
    auto picture = [size](UINT id) {
        return L"<img border=\"0\" src=\"res:" + std::to_wstring(id) + L"\" width=\"" +
               std::to_wstring(size) + L"\" height=\"" + std::to_wstring(size) + L"\"";
    };
    const std::vector<std::wstring> parts = {
             picture(GetStripBitmapId(0, size)),
             L"01/16/2008 9:05 AM<br/><a href=\"tel:0301234567\">0301234567</a>  w</td></tr>",
             picture(GetStripBitmapId(2, size)) +
                 L" align=\"middle\" alt=\"!\"></td><td align=\"left\" "
                 L"valign=\"middle\">00:02:05</td></tr>",
             L"&lt;<a href=\"tel:0301234567\">0301234567</a>&gt;  m",
             picture(GetStripBitmapId(4, size)) +
                 L" align=\"middle\" alt=\"!\"></td><td align=\"left\" "
                 L"valign=\"middle\">Missed</td></tr>",
    };
    for (const std::wstring& part : parts)
        EXPECT_TRUE(Contains(html, part)) << part << L"\n" << html;

    // The same entries are shown again, and neither number may keep its link, as the whole page is
    // searched.
    page.preview.viewer.SetPhoneLinks(false);
    page.preview.ShowCallLogPreview(summary, entries);
    EXPECT_FALSE(Contains(page.Page(), L"tel:"));
}
