#pragma once

#include <windows.h>

#include <functional>

class EntryList;
class PimConnection;
class PimItemCache;

// The item kinds a search looks at (Search.Items bits).
enum SearchKind : int {
    kSearchAppointments = 1,
    kSearchTasks = 2,
    kSearchContacts = 4,
    kSearchAllKinds = 7,
};

// The longest search text, terminator included.
constexpr int kSearchTextChars = 64;
// Appointments and tasks looked at by one search, each.
constexpr int kSearchItemCap = 10000;
// The one buffer every text comparison of a search shares.
constexpr ULONG kSearchBufferBytes = 65536;

// The menu's commands.
constexpr UINT kSearchCmdStart = 14045;
constexpr UINT kSearchCmdClear = 14046;
constexpr UINT kSearchCmdContains = 14100;
constexpr UINT kSearchCmdBeginsWith = 14101;
constexpr UINT kSearchCmdAppointments = 14110;
constexpr UINT kSearchCmdTasks = 14111;
constexpr UINT kSearchCmdContacts = 14112;
constexpr UINT kSearchCmdAllKinds = 14113;
constexpr UINT kSearchCmdFutureOnly = 14114;

// What one search asks for.
struct SearchRequest {
    // Upper-cased, without trailing blanks.
    const wchar_t* text = nullptr;
    // kMatchContains or kMatchPrefix.
    int type = 0;
    int kinds = kSearchAllKinds;
    // Only appointments that start after now and tasks that begin after today;
    // changed occurrences of a series are always kept.
    bool futureOnly = false;
    double now = 0;
    int today = 0;
};

enum class SearchOutcome {
    kComplete,
    // Stopped part way: the hits found so far were kept, later kinds skipped.
    kStopped,
    kNoConnection,
};

// Asked before each hit is kept and after each item: false stops the search.
using SearchGoOn = std::function<bool()>;

// Walks the store's calendar, tasks and contacts folders through the
// connection (logged on) and appends every item whose texts hold the text to
// the hits (which own them) and an entry for it to the entries, in the order
// found. notes answers which contacts have notes (null: the connection).
// The buffer holds kSearchBufferBytes.
SearchOutcome RunItemSearch(PimConnection& connection, const SearchRequest& request, void* buffer,
                            PimItemCache& hits, EntryList& entries, const SearchGoOn& goOn,
                            PimConnection* notes);

// The text of the edit box as a search takes it: cut to its first 63
// characters and without trailing blanks, in place; its new length.
int TrimSearchText(wchar_t* text);

// The kinds item of the options menu that shows Search.Items; a value
// without any kind becomes all kinds.
UINT SearchKindsMenuId(int* kinds);
