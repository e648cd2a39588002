/*
 * Builds the style sheets and pages that the window tests show: two sheets printed from templates
 * and two pages, an appointment and a call log, pieced together as strings. The sheets take a flag
 * for the background picture, while the pages take nothing and come out the same on each call. The
 * tests count three links in each page and answer only picture sources beginning with res:, so
 * changes to anchors or images here have to keep to that.
 */
#include "tests/platform/htmlview/PreviewPages.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace tarvel::test {

namespace {

// Ends inside the head element; a page that starts with it has to close the head before opening
// its body.
constexpr wchar_t kHead[] =
    L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>"
    L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=unicode\"><title></title>";

// Prints into a fixed buffer of 4096 wide characters, terminator included, so a sheet has to stay
// below that. The arguments must match the format in number, order and type, %ls for a wide string
// and %06x or %d for an int, as nothing checks them at run time.
std::wstring Format(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(4096);
    va_list args;
    va_start(args, format);
    vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    return buffer.data();
}

} // namespace

std::wstring PreviewSheetA(bool tile)
{
    // Colours are printed as RRGGBB, unlike a COLORREF: 0x0000ff becomes #0000ff, which is blue.
    // With tile false the first %ls prints nothing and no repeat rule is given. The declaration
    // align:left, the selector a:font and the unitless width:5 are not standard CSS, so a parser
    // has to get past them to reach the rules behind them.
    return Format(
        L"body { %lsbackground-color:#%06x; color:#%06x; font-family:%ls; font-size:%dpt;} "
        L"\t\t\t\t  "
        L"td {font-family:%ls; font-size:%dpt; font-weight:%ls;} \t\t\t\t  "
        L"td.header {color:#%06x; align:left; font-weight:%ls;} \t\t\t\t  "
        L"td.subject {color:#%06x; align:left; font-weight:%ls; width:5;} \t\t\t\t  "
        L"td.icon {align:right;} \t\t\t\t  a:font {font-family:%ls; font-size:%dpt;} \t\t\t\t  "
        L"a:link {color:#%06x;} \t\t\t\t  a:visited {color:#%06x;} \t\t\t\t  a:focus "
        L"{color:#%06x;} \t\t\t\t  "
        L"pre {font-family:%ls; font-size:%dpt; color:#%06x; font-weight:%ls;}",
        tile ? L"background-repeat:repeat; " : L"", 0xffffff, 0x000000, L"Tahoma", 8, L"Tahoma", 8,
        L"normal", 0x0000ff, L"bold", 0x000000, L"bold", L"Tahoma", 8, 0x0000ff, 0x0000ff, 0x0000ff,
        L"Tahoma", 8, 0x000000, L"normal");
}

std::wstring PreviewSheetB(bool tile)
{
    // Here the repeat rule is given either way: tile yields repeat, otherwise no-repeat together
    // with a background size of 100%. The focus colour is black, where sheet A uses the link blue.
    return Format(
        L"body { background-repeat:%ls; %ls background-color:#%06x; color:#%06x; font-family:%ls; "
        L"font-size:%dpt;} \t\t\t\t  td {font-family:%ls; font-size:%dpt; font-weight:%ls;} "
        L"\t\t\t\t  "
        L"td.header {color:#%06x; align:left; font-weight:%ls;} \t\t\t\t  "
        L"td.subject {color:#%06x; align:left; font-weight:%ls; width:5;} \t\t\t\t  "
        L"td.icon {align:right;} \t\t\t\t  a:font {font-family:%ls; font-size:%dpt;} \t\t\t\t  "
        L"a:link {color:#%06x;} \t\t\t\t  a:visited {color:#%06x;} \t\t\t\t  a:focus "
        L"{color:#%06x;} \t\t\t\t  "
        L"pre {font-family:%ls; font-size:%dpt; color:#%06x; font-weight:%ls;}",
        tile ? L"repeat" : L"no-repeat", tile ? L"" : L"background-size:100%;", 0xffffff, 0x000000,
        L"Tahoma", 8, L"Tahoma", 8, L"normal", 0x0000ff, L"bold", 0x000000, L"bold", L"Tahoma", 8,
        0x0000ff, 0x0000ff, 0x000000, L"Tahoma", 8, 0x000000, L"normal");
}

std::wstring PreviewAppointmentPage()
{
    std::wstring page = kHead;
    page +=
        L"</head><body bgcolor=#fffff0><div align=\"center\"><table border=\"0\" width=\"100%\" "
        L"cellspacing=\"0\" cellpadding=\"0\"><tr valign=\"top\">";
    page +=
        L"<td><table border=\"0\" summary=\"\" align=\"left\" cellspacing=\"0\" cellpadding=\"4\"  "
        L"width=\"100%\">";
    page += L"<tr valign=\"top\"><td class=\"subject\" bgcolor=\"#2050a0\"><font color=\"#ffffff\">"
            L"Project review &amp; planning</font></td></tr>";
    page += L"<tr valign=\"top\"><td>Room 4.12</td></tr>";
    page += L"<tr valign=\"top\"><td>Tue 16/01/2008<br>10:00 - 11:30</td></tr>";
    page += L"</table></td>";
    page += L"<td><table border=\"0\" align=\"right\"><tr><td class=\"icon\"><img alt=\"icon\" "
            L"src=\"res:101\" align=\"right\"/></td></tr></table></td>";
    page += L"</tr></table>";
    page += L"<hr size=\"1\" color=\"#000000\" />";
    page += L"<div align=\"left\"><table border=\"0\" alignment=\"left\" cellpadding=\"4\" "
            L"cellspacing=\"0\">";
    page += L"<tr valign=\"top\"><td class=\"header\">Reminder:</td><td>15 minutes</td></tr>";
    page += L"<tr valign=\"top\"><td class=\"header\">Categories:</td><td>Business</td></tr>";
    page += L"<tr valign=\"top\"><td class=\"header\">Attendees:</td><td><a href=\"contact:Smith, "
            L"Anna\">Anna Smith</a>, Bo</td></tr>";
    page += L"<tr valign=\"top\"><td class=\"header\">Show time as:</td><td>Busy</td></tr>";
    page += L"</table>";
    page += L"</div>";
    page += L"<hr size=\"1\" color=\"#000000\" /><table alignment=\"center\" border=\"0\" "
            L"width=\"98%\" "
            L"cellpadding=\"4\">";
    // The opening sentence is far wider than a 240-pixel view, so this block shows how pre text is
    // fitted. The spaces before the agenda numbers count only because of pre. Two of the page's
    // three links are here, after the contact link in the table above.
    page += L"<tr valign=\"top\"><td><pre>Bring the figures for Q4. The quarterly numbers are in "
            L"the shared folder; please read "
            L"them before the meeting so that we can decide quickly.<br><br>Agenda:<br>  1. "
            L"Budget<br>  2. Staff"
            L"<br>  3. Dates<br><br>Call <a href=\"tel:+49 30 "
            L"1234567\">+49 30 1234567</a> first.<br><a href=\"http://www.example.org\">"
            L"www.example.org</a></pre></td></tr>";
    page += L"</table>";
    page += L"</div></body></html>";
    return page;
}

std::wstring PreviewCallLogPage()
{
    std::wstring page = kHead;
    page += L"</head><body>";
    page += L"<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">";
    page += L"<tr><td colspan=\"2\" align=\"center\" bgcolor=\"#C0C0C0\"><a href=\"contact:Smith, "
            L"Anna\"><b>Smith, Anna</b></a></td></tr>";
    page += L"<tr><td>Calls:</td><td align=\"right\">2</td></tr>";
    page += L"<tr><td>Incoming:</td><td align=\"right\">00:03:10</td></tr>";
    page += L"<tr><td>Outgoing:</td><td align=\"right\">00:00:00</td></tr>";
    // Each pass adds one link and two pictures, so two passes and the heading's contact link make
    // the three links the test expects. The row holding the rule has no end tag; the next tr has
    // to end it, as HTML allows.
    for (int call = 0; call < 2; ++call) {
        page += L"<tr><td colspan=\"2\"><hr size=\"1\" />";
        page += L"<tr><td align=\"center\"><img border=\"0\" src=\"res:201\" width=\"16\" "
                L"height=\"16\" "
                L"align=\"middle\" alt=\"!\"></td>";
        page +=
            L"<td align=\"left\" valign=\"middle\">1/16/2008 10:02<br/><a href=\"tel:0301234567\">"
            L"0301234567</a>  Mobile</td></tr>";
        page += L"<tr><td align=\"center\"><img border=\"0\" src=\"res:202\" width=\"16\" "
                L"height=\"16\" "
                L"align=\"middle\" alt=\"!\"></td>";
        page += L"<td align=\"left\" valign=\"middle\">00:03:10</td></tr>";
    }
    page += L"</table></body></html>";
    return page;
}

} // namespace tarvel::test
