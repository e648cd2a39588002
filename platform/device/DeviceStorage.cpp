// Storage cards: named by the profile, each kept in a host folder.
#include "deviceapi.h"
#include "deviceprofile.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <set>

namespace {

// The state behind one card search; its address is the handle given to the caller.
struct CardSearch {
    std::vector<StorageCardMapping> cards; // as the profile listed them when the search began
    // Index of the card that the next FindNextFlashCard call gives out.
    size_t next = 0;
};

// Guards the set and the position inside each search, so a search cannot be deleted while another
// thread advances it.
std::mutex g_searchLock;
// Owns the open searches and tells their handles from the host's own find handles. A handle is
// looked up here by address before it is ever dereferenced.
std::set<CardSearch*> g_searches;

void FillFindData(const StorageCardMapping& card, LPWIN32_FIND_DATAW data)
{
    std::memset(data, 0, sizeof *data);
    // The device marks storage cards as temporary folders.
    data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
    // At most 259 of the 260 characters are copied; the last stays zero from the memset and ends
    // the name.
    wcsncpy(data->cFileName, card.name.c_str(), MAX_PATH - 1);
}

// Compares only the first `length` characters of `a`, so a path's first part needs no copy. The
// lengths must match, so "Storage Card 2" is not taken for "Storage Card".
bool EqualsNoCase(const std::wstring& a, size_t length, const std::wstring& b)
{
    return length == b.size() &&
           CompareStringOrdinal(a.c_str(), static_cast<int>(length), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// "Storage Card", "\Storage Card" or "\Storage Card\sub" → the host path.
bool MapCardPath(const std::wstring& path, std::wstring& hostPath)
{
    size_t start = path.empty() || (path[0] != L'\\' && path[0] != L'/') ? 0 : 1;
    std::wstring rest = path.substr(start);
    size_t end = rest.find_first_of(L"\\/");
    size_t nameLength = end == std::wstring::npos ? rest.size() : end;
    for (const StorageCardMapping& card : GetDeviceProfile().cards) {
        if (EqualsNoCase(rest, nameLength, card.name)) {
            // For "\Storage Card\sub" the name ends at 12, and a card kept in C:\Card gives
            // "C:\Card\sub", then a closing backslash. A bare card name gives "C:\Card\".
            hostPath = card.folder + (end == std::wstring::npos ? L"" : rest.substr(end));
            if (hostPath.back() != L'\\' && hostPath.back() != L'/')
                hostPath += L'\\';
            return true;
        }
    }
    return false;
}

} // namespace

// The handle must be closed with DeviceFindClose, even after the last card was given out. A
// profile without cards fails with ERROR_NO_MORE_FILES and leaves nothing to close.
HANDLE WINAPI FindFirstFlashCard(LPWIN32_FIND_DATAW findData)
{
    if (!findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<CardSearch>();
    search->cards = GetDeviceProfile().cards;
    if (search->cards.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(search->cards[0], findData);
    // Card 0 has just been given out, so the search goes on from card 1.
    search->next = 1;
    std::lock_guard<std::mutex> lock(g_searchLock);
    CardSearch* handle = search.release();
    g_searches.insert(handle);
    return handle;
}

BOOL WINAPI FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW findData)
{
    std::lock_guard<std::mutex> lock(g_searchLock);
    auto found = g_searches.find(static_cast<CardSearch*>(find));
    // An unknown handle is reported ahead of a null `findData` when both are wrong.
    if (found == g_searches.end() || !findData) {
        SetLastError(found == g_searches.end() ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CardSearch* search = *found;
    if (search->next >= search->cards.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    FillFindData(search->cards[search->next++], findData);
    return TRUE;
}

// Closes both kinds of handle: a card search is freed here, and any other handle goes to the host
// once the lock has been released.
BOOL WINAPI DeviceFindClose(HANDLE find)
{
    {
        std::lock_guard<std::mutex> lock(g_searchLock);
        auto found = g_searches.find(static_cast<CardSearch*>(find));
        if (found != g_searches.end()) {
            delete *found;
            g_searches.erase(found);
            return TRUE;
        }
    }
    return ::FindClose(find);
}

HANDLE WINAPI DeviceFindFirstFileW(LPCWSTR path, LPWIN32_FIND_DATAW findData)
{
    std::wstring hostPath;
    // "\Storage Card\*.txt" maps to "C:\Card\*.txt\" and loses the added backslash before the
    // search. One that the caller wrote is kept.
    if (path && MapCardPath(path, hostPath)) {
        // The card's root maps with a closing backslash; a pattern must not end in one.
        if (hostPath.size() > 1 && hostPath.back() == L'\\' && path[wcslen(path) - 1] != L'\\')
            hostPath.pop_back();
        return ::FindFirstFileW(hostPath.c_str(), findData);
    }
    return ::FindFirstFileW(path, findData);
}

// For the card itself this gives the attributes of its host folder, without the temporary mark
// that FillFindData adds.
DWORD WINAPI DeviceGetFileAttributesW(LPCWSTR path)
{
    std::wstring hostPath;
    if (path && MapCardPath(path, hostPath))
        return ::GetFileAttributesW(hostPath.c_str());
    return ::GetFileAttributesW(path);
}

// The figures are those of the host volume that holds the card's folder; the profile has no part
// in them.
BOOL WINAPI DeviceGetDiskFreeSpaceExW(LPCWSTR path, PULARGE_INTEGER freeToCaller,
                                      PULARGE_INTEGER total, PULARGE_INTEGER totalFree)
{
    std::wstring hostPath;
    if (path && MapCardPath(path, hostPath))
        return ::GetDiskFreeSpaceExW(hostPath.c_str(), freeToCaller, total, totalFree);
    return ::GetDiskFreeSpaceExW(path, freeToCaller, total, totalFree);
}
