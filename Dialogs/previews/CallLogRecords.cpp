/*
 * Turns raw phone records into display entries, and those entries into one HTML page with its own
 * sort script. A caller takes one CallLogTexts for the whole read, passes it with each record to
 * MakeCallLogEntry, which also adds to the running totals, and formats those totals at the end.
 * BuildCallLogExportPage then builds the page as wide text, ToWindows1252Html turns it into bytes
 * and ReplaceFileContents stores them. The layout of the sort key and the date comparison in the
 * script must agree, so a change to one needs the other.
 */
#include <devicecompat.h>

#include "Dialogs/previews/CallLogRecords.h"

#include "HTML Preview Control/HtmlPreviewDialog.h"
#include "core/CImageCache.h"
#include "core/DateText.h"
#include "core/LanguageModule.h"
#include "Dialogs/editors/EditorIds.h"
#include "Dialogs/previews/PreviewIds.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>

namespace {

// The label beside the number of calls in the exported page.
constexpr UINT kStrCallCount = 19302;

// Positions in the icon strip, passed to GetStripBitmapId together with the icon size.
constexpr int kStripIncoming = 0;
constexpr int kStripOutgoing = 1;
constexpr int kStripNotConnected = 4;

// Makes every table of class "sortable" that has an id sort by the column
// whose header is clicked; a second click on the same header reverses.
constexpr const wchar_t* kSortScript = LR"js(
addEvent(window, "load", sortablesInit);
var SORT_COLUMN_INDEX;
function sortablesInit() {
  if (!document.getElementsByTagName) return;
  var tables = document.getElementsByTagName("table");
  for (var i = 0; i < tables.length; i++) {
    var t = tables[i];
    if ((" " + t.className + " ").indexOf("sortable") != -1 && t.id) tsMakeSortable(t);
  }
}
function tsMakeSortable(table) {
  if (!table.rows || table.rows.length == 0) return;
  var header = table.rows[0];
  for (var i = 0; i < header.cells.length; i++) {
    var cell = header.cells[i];
    var text = tsGetInnerText(cell);
    cell.innerHTML = '<a href="#" class="sortheader" onclick="tsResortTable(this, ' + i +
      ');return false;">' + text + '<span class="sortarrow"></span></a>';
  }
}
function tsGetInnerText(el) {
  if (typeof el == "string" || typeof el == "undefined") return el;
  if (el.innerText) return el.innerText;
  var text = "";
  var nodes = el.childNodes;
  for (var i = 0; i < nodes.length; i++) {
    if (nodes[i].nodeType == 1) text += tsGetInnerText(nodes[i]);
    else if (nodes[i].nodeType == 3) text += nodes[i].nodeValue;
  }
  return text;
}
function tsResortTable(link, column) {
  var arrow = null;
  for (var i = 0; i < link.childNodes.length; i++) {
    var n = link.childNodes[i];
    if (n.tagName && n.tagName.toLowerCase() == "span") arrow = n;
  }
  var table = getParent(link.parentNode, "TABLE");
  if (!table || table.rows.length <= 1) return;
  var sample = tsGetInnerText(table.rows[1].cells[column]);
  var compare = tsSortCaseInsensitive;
  if (sample.match(/^\d\d[\/\.:-]\d\d[\/\.:-]\d\d\d\d \d\d[\/\.:-]\d\d$/)) compare = tsSortDate;
  else if (sample.match(/^[\d\.]+$/)) compare = tsSortNumeric;
  SORT_COLUMN_INDEX = column;
  var rows = [];
  for (var j = 1; j < table.rows.length; j++) rows.push(table.rows[j]);
  rows.sort(compare);
  var mark;
  if (arrow.getAttribute("sortdir") == "down") {
    mark = "&uarr;";
    rows.reverse();
    arrow.setAttribute("sortdir", "up");
  } else {
    mark = "&darr;";
    arrow.setAttribute("sortdir", "down");
  }
  var body = table.tBodies[0];
  for (var k = 0; k < rows.length; k++)
    if ((" " + rows[k].className + " ").indexOf("sortbottom") == -1) body.appendChild(rows[k]);
  for (var k = 0; k < rows.length; k++)
    if ((" " + rows[k].className + " ").indexOf("sortbottom") != -1) body.appendChild(rows[k]);
  var spans = document.getElementsByTagName("span");
  for (var s = 0; s < spans.length; s++)
    if (spans[s].className == "sortarrow" && getParent(spans[s], "table") == table)
      spans[s].innerHTML = "";
  arrow.innerHTML = mark;
}
function getParent(el, tagName) {
  if (el == null) return null;
  if (el.nodeType == 1 && el.tagName.toLowerCase() == tagName.toLowerCase()) return el;
  return getParent(el.parentNode, tagName);
}
function tsSortNumeric(a, b) {
  var aa = parseFloat(tsGetInnerText(a.cells[SORT_COLUMN_INDEX]));
  if (isNaN(aa)) aa = 0;
  var bb = parseFloat(tsGetInnerText(b.cells[SORT_COLUMN_INDEX]));
  if (isNaN(bb)) bb = 0;
  return aa - bb;
}
function tsSortCaseInsensitive(a, b) {
  var aa = tsGetInnerText(a.cells[SORT_COLUMN_INDEX]).toLowerCase();
  var bb = tsGetInnerText(b.cells[SORT_COLUMN_INDEX]).toLowerCase();
  if (aa == bb) return 0;
  if (aa < bb) return -1;
  return 1;
}
function tsSortDefault(a, b) {
  var aa = tsGetInnerText(a.cells[SORT_COLUMN_INDEX]);
  var bb = tsGetInnerText(b.cells[SORT_COLUMN_INDEX]);
  if (aa == bb) return 0;
  if (aa < bb) return -1;
  return 1;
}
function addEvent(el, type, handler, capture) {
  if (el.addEventListener) { el.addEventListener(type, handler, capture); return true; }
  if (el.attachEvent) return el.attachEvent("on" + type, handler);
  return false;
}
)js";

// The date comparison turns "MM/DD/YYYY hh:mm" (or day first) into
// year, month, day, hour and minute and compares those as text.
constexpr const wchar_t* kSortDateMonthFirst =
    L"function tsSortDate(a,b){aa=tsGetInnerText(a.cells[SORT_COLUMN_INDEX]);"
    L"bb=tsGetInnerText(b.cells[SORT_COLUMN_INDEX]);"
    L"dt1=aa.substr(6,4)+aa.substr(0,2)+aa.substr(3,2)+aa.substr(11,2)+aa.substr(14,2);"
    L"dt2=bb.substr(6,4)+bb.substr(0,2)+bb.substr(3,2)+bb.substr(11,2)+bb.substr(14,2);"
    L"if(dt1==dt2)return 0;if(dt1<dt2)return-1;return 1;}";
// With the day first, "07/03/2024 09:05" becomes "202403070905", which sorts correctly as text.
// The fixed offsets need two-digit parts and separators of one character. The script checks that
// pattern on the first data row before it picks this comparison; otherwise it falls back to
// another one.
constexpr const wchar_t* kSortDateDayFirst =
    L"function tsSortDate(a,b){aa=tsGetInnerText(a.cells[SORT_COLUMN_INDEX]);"
    L"bb=tsGetInnerText(b.cells[SORT_COLUMN_INDEX]);"
    L"dt1=aa.substr(6,4)+aa.substr(3,2)+aa.substr(0,2)+aa.substr(11,2)+aa.substr(14,2);"
    L"dt2=bb.substr(6,4)+bb.substr(3,2)+bb.substr(0,2)+bb.substr(11,2)+bb.substr(14,2);"
    L"if(dt1==dt2)return 0;if(dt1<dt2)return-1;return 1;}";

// A FILETIME counts steps of 100 nanoseconds, so ten million make a second. The fraction is
// dropped from each time separately: a call from 10.9 to 12.1 seconds counts as 12 - 10 = 2.
LONGLONG FileTimeSeconds(const FILETIME& time)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<LONGLONG>(value.QuadPart / 10000000ULL);
}

// Takes the size from the array itself, so it works only on real arrays, not on pointers. Text
// that does not fit is cut, and the last character is always set to null because the formatter
// does not end a text that fills the field.
template <size_t N> void Put(wchar_t (&field)[N], const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // The runtime's formatter keeps the platform's meaning of a wide %s.
    _vsnwprintf(field, N - 1, format, args);
    va_end(args);
    field[N - 1] = 0;
}

// The number and its type may be missing from a record, and a null must not reach the %ls format.
const wchar_t* Text(const wchar_t* text)
{
    return text ? text : L"";
}

// The length returned by GetLocaleInfoW includes the ending null, so 0 means failure and 1 an
// empty text; both give the fallback. A value longer than maxChars fails as well. The buffer holds
// 16 characters, so maxChars may be at most 15.
std::wstring ReadLocaleText(LCTYPE type, const wchar_t* fallback, int maxChars)
{
    wchar_t buffer[16] = {};
    if (GetLocaleInfoW(DateUserLocale(), type, buffer, maxChars + 1) <= 1)
        return fallback;
    return buffer;
}

std::wstring Res(UINT id)
{
    return GetResString(id);
}

} // namespace

// Reads everything that stays the same from call to call, so that a long log does not look it up
// again for each record.
CallLogTexts CallLogTexts::FromLocale()
{
    CallLogTexts texts;
    texts.notConnected = Res(IDS_PREVIEW_NOT_CONNECTED);
    texts.missed = Res(IDS_PREVIEW_MISSED);
    texts.incoming = Res(IDS_PREVIEW_INCOMING);
    texts.outgoing = Res(IDS_PREVIEW_OUTGOING);
    texts.dateSeparator = ReadLocaleText(LOCALE_SDATE, L"/", 8);
    texts.timeSeparator = ReadLocaleText(LOCALE_STIME, L":", 8);
    texts.dayFirst = !DateOrderNotDayFirst(false);
    texts.iconSize = GetInlineIconSize();
    return texts;
}

// Hours are not wrapped into days: 3725 seconds give 01:02:05 and 90000 give 25:00:00. Negative
// input counts as zero. The size is in characters and must be at least 1.
void FormatCallDuration(LONGLONG seconds, wchar_t* out, int size)
{
    if (seconds < 0)
        seconds = 0;
    _snwprintf(out, size - 1, L"%02d:%02d:%02d", static_cast<int>(seconds / 3600),
               static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    out[size - 1] = 0;
}

// The whole names must be equal apart from case; a part of the name is not enough. A null on
// either side is no match.
bool IsCallFromContact(const wchar_t* callName, const wchar_t* fileAs)
{
    return callName && fileAs &&
           CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, callName, -1, fileAs, -1) ==
               CSTR_EQUAL;
}

// Adds the call's length to the matching total as a side effect, so each record must be passed
// only once per read. The texts must outlive the call, because the type label is used through a
// pointer into them.
CallLogEntry MakeCallLogEntry(const CALLLOGENTRY& record, const CallLogTexts& texts,
                              CallLogTotals& totals)
{
    CallLogEntry entry{};
    // A clock set back during a call would give a negative duration and
    // spoil the totals; such a call counts as lasting no time.
    LONGLONG seconds = FileTimeSeconds(record.ftEndTime) - FileTimeSeconds(record.ftStartTime);
    if (seconds < 0)
        seconds = 0;
    const bool outgoingBit = record.fOutgoing != 0;
    const wchar_t* type;
    switch (record.iom) {
    case IOM_INCOMING:
        type = texts.incoming.c_str();
        totals.incoming += seconds;
        break;
    case IOM_OUTGOING:
        type = texts.outgoing.c_str();
        totals.outgoing += seconds;
        break;
    // Missed calls land here: the outgoing flag picks the label, and their length is added to
    // neither total.
    default:
        type = outgoingBit ? texts.outgoing.c_str() : texts.incoming.c_str();
        break;
    }

    // The duration was taken from the unconverted times; only the displayed start is moved to
    // local time.
    FILETIME local{};
    FileTimeToLocalFileTime(&record.ftStartTime, &local);
    SYSTEMTIME start{};
    FileTimeToSystemTime(&local, &start);
    wchar_t date[32];
    const wchar_t* sep = texts.dateSeparator.c_str();
    if (texts.dayFirst)
        Put(date, L"%02d%ls%02d%ls%04d", start.wDay, sep, start.wMonth, sep, start.wYear);
    else
        Put(date, L"%02d%ls%02d%ls%04d", start.wMonth, sep, start.wDay, sep, start.wYear);
    wchar_t time[32];
    FormatFileTime(&local, TIME_NOSECONDS, time, static_cast<int>(std::size(time)));

    Put(entry.numberText, L"%ls  %ls", Text(record.pszNumber), Text(record.pszNameType));
    Put(entry.dateTime, L"%ls %ls", date, time);
    // Always a 24-hour time with two digits per part, such as "03/07/2024 09:05", while the time
    // in dateTime is left to FormatFileTime. The export shows this key because the script's date
    // comparison reads fixed positions.
    Put(entry.sortKey, L"%ls %02d%ls%02d", date, start.wHour, texts.timeSeparator.c_str(),
        start.wMinute);
    FormatCallDuration(seconds, entry.duration, static_cast<int>(std::size(entry.duration)));
    Put(entry.typeText, L"%ls", type);

    // A missed call counts as incoming unless the record carries the outgoing flag.
    const bool incomingCall =
        record.iom == IOM_INCOMING || (record.iom == IOM_MISSED && !outgoingBit);
    entry.directionIcon =
        GetStripBitmapId(incomingCall ? kStripIncoming : kStripOutgoing, texts.iconSize);
    // Incoming calls count as connected without a look at fConnected, and the flag decides only
    // after missed calls are sorted out. The entry starts zeroed, so a connected call keeps an
    // empty status text and no status icon.
    if (record.iom == IOM_INCOMING) {
        entry.connected = 1;
    } else if (record.iom == IOM_MISSED && !outgoingBit) {
        Put(entry.statusText, L"%ls", texts.missed.c_str());
    } else if (record.fConnected) {
        entry.connected = 1;
    } else {
        Put(entry.statusText, L"%ls", texts.notConnected.c_str());
    }
    if (!entry.connected)
        entry.statusIcon = GetStripBitmapId(kStripNotConnected, texts.iconSize);
    return entry;
}

// Builds the page in memory only; writing it is left to the caller. An empty list still gives a
// full page with the summary and the header row.
std::wstring BuildCallLogExportPage(const CallLogSummary& summary,
                                    const std::vector<CallLogEntry>& entries,
                                    const wchar_t* webPage, const wchar_t* exportedAt,
                                    bool dayFirst)
{
    std::wstring page;
    page += L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
            L"charset=windows-1252\"><title>Tarvel Call Log</title>";
    page += L"<script language=\"javascript\">";
    page += kSortScript;
    // The comparison must read dates in the order in which the sort keys were written. Read month
    // first, 07/03/2024 for 7 March would sort as 3 July.
    page += dayFirst ? kSortDateDayFirst : kSortDateMonthFirst;
    page += L"</script>";
    page += L"<style> body { background-repeat:no-repeat; background-size:100%; "
            L"background-color:#ffffff; color:#000000; font-family:Courier New; font-size:11pt;} "
            L"td {font-family:Courier New Condensed; font-size:11pt; font-weight:normal;} "
            L"a:font {font-family:Courier New; font-size:11pt;} a:link {color:#0000ff;} "
            L"a:visited {color:#0000ff;} </style>";
    page += L"</head><body><div align=\"center\">" +
            HtmlText(GetResString(IDS_PREVIEW_EXPORTED_BY)) + L"&nbsp<a href=\"" +
            HtmlText(webPage) + L"\">Corvane Tarvel</a>&nbsp(" + HtmlText(exportedAt) + L")</p>";
    page += L"<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr "
            L"valign=\"top\"><td><table border=\"0\" summary align=\"left\" cellspacing=\"0\" "
            L"cellpadding=\"0\" width=\"100%\">";
    page += L"<tr valign=\"top\"><td class=\"subject\" style=\"border-style:solid; "
            L"border-width:1px;\" bgcolor=\"#C0C0C0\"><p align=\"center\"><b>" +
            HtmlText(summary.contactName) +
            L"</b></p></td></tr><tr valign=\"top\"><td><table border=\"0\" width=\"100%\" "
            L"id=\"table1\"><tr><td width=\"200\">";
    page += HtmlText(GetResString(kStrCallCount)) + L":</td><td align=\"right\">" +
            std::to_wstring(summary.count) + L"</td></tr><tr><td width=\"200\">";
    page += HtmlText(GetResString(IDS_PREVIEW_INCOMING_TOTAL)) + L":</td><td align=\"right\">" +
            HtmlText(summary.incomingTotal) + L"</td></tr><tr><td width=\"200\">";
    page += HtmlText(GetResString(IDS_PREVIEW_OUTGOING_TOTAL)) + L":</td><td align=\"right\">" +
            HtmlText(summary.outgoingTotal);
    // The script makes a table sortable only when it has both this class and an id. The summary
    // table above has an id but not the class, so it stays fixed.
    page += L"</td></tr></table></td></tr></table></td></tr><tr><td><hr size=\"1\" /><div "
            L"align=\"left\"><table class=\"sortable\" border=\"1\" alignment=\"left\" "
            L"cellpadding=\"0\" width=\"100%\" id=\"table3\" cellspacing=\"0\">";
    page += L"<tr valign=\"top\">";
    // These cells must form the table's first row: the script turns row 0 into the sort links and
    // leaves it out of the sorting. The cells below follow the same column order.
    for (UINT id : {IDS_PREVIEW_COLUMN_TYPE, IDS_PREVIEW_COLUMN_NUMBER, IDS_EDITOR_COLUMN_DATE,
                    IDS_PREVIEW_COLUMN_DURATION})
        page += L"<td align=\"center\" valign=\"middle\" bgcolor=\"#C0C0C0\"><b>" +
                HtmlText(GetResString(id)) + L"</b></td>";
    page += L"</tr>";
    const std::wstring kCell = L"<td align=\"left\" valign=\"middle\">";
    for (const CallLogEntry& entry : entries) {
        page += L"<tr valign=\"top\">";
        page += kCell + HtmlText(entry.typeText) + L"</td>";
        page += kCell + HtmlText(entry.numberText) + L"</td>";
        page += kCell + HtmlText(entry.sortKey) + L"</td>";
        // A call that was not connected shows its status in red where the duration would be.
        if (entry.connected)
            page += kCell + HtmlText(entry.duration) + L"</td>";
        else
            page += kCell + L"<font color=\"#FF0000\">" + HtmlText(entry.statusText) +
                    L"</font></td>";
        page += L"</tr>";
    }
    page += L"</table></div></td></tr></table></body></html>";
    return page;
}

// ASCII is copied as it is, which keeps the markup and the script intact. Other characters become
// one byte where code page 1252 has them, such as 0x80 for the euro sign, and a numeric reference
// where it does not.
std::string ToWindows1252Html(const std::wstring& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        unsigned codePoint = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A surrogate pair is joined into one code point, so that it gives a single reference.
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as &#128512;. The extra
            // step of i skips the second half.
            codePoint = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c < 0xD800 || c > 0xDFFF) {
            char narrow = 0;
            BOOL lost = FALSE;
            // Without WC_NO_BEST_FIT_CHARS, Windows would quietly put a similar letter in place of
            // one the code page lacks, and the reference below would never be used.
            if (WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &c, 1, &narrow, 1, nullptr,
                                    &lost) == 1 &&
                !lost) {
                bytes += narrow;
                continue;
            }
        }
        bytes += "&#" + std::to_string(codePoint) + ";";
    }
    return bytes;
}

// Writes a temporary file beside the target and moves it over the target only when every byte was
// written. A failed write therefore leaves an earlier file as it was. Returns false for a null or
// empty path.
bool ReplaceFileContents(const wchar_t* path, const std::string& bytes)
{
    if (!path || !*path)
        return false;
    const std::wstring temporary = std::wstring(path) + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr) &&
                    written == bytes.size();
    // The file was opened without sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (!ok || !MoveFileExW(temporary.c_str(), path,
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Covers both a short write and a failed move, so no temporary file is left beside the
        // target.
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
