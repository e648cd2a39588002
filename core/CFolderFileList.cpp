/*
 * Lists the names in a folder by searching it twice: the first pass counts the entries to size the
 * array, the second copies the names that the virtual Filter accepts. The list owns the array and
 * each name, all from LocalAlloc, and gives out pointers that last until the next scan, Clear or
 * destruction. The path methods join the stored folder, which ends in a backslash, with a name.
 */
#include "core/CFolderFileList.h"

#include <cwchar>
#include <string>

#include "core/TextCopy.h"

namespace {

// Calls the action with each entry the search text finds; the number found.
template <class Action> int ForEachEntry(const std::wstring& search, Action action)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(search.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int found = 0;
    do {
        // Counted before the action runs, so an entry at which the action stops the search is
        // included.
        ++found;
        if (!action(entry))
            break;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

} // namespace

CFolderFileList::~CFolderFileList()
{
    FreeNames();
}

bool CFolderFileList::Filter(const WIN32_FIND_DATAW&)
{
    return true;
}

bool CSubfolderList::Filter(const WIN32_FIND_DATAW& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void CFolderFileList::FreeNames()
{
    if (m_names) {
        // Goes through every slot allocated, not just the names kept; slots that were never filled
        // are null from the zeroed allocation.
        for (int i = 0; i < m_allocated; ++i)
            if (m_names[i])
                LocalFree(m_names[i]);
        LocalFree(m_names);
    }
    m_names = nullptr;
    m_count = 0;
    m_allocated = 0;
    m_folder[0] = 0;
}

void CFolderFileList::Clear()
{
    FreeNames();
}

// The old list goes first, so a failed scan leaves an empty one. For that reason the folder must
// not be this list's own GetFolder() text, which Clear empties.
int CFolderFileList::ScanFolder(const wchar_t* folder, const wchar_t* pattern)
{
    Clear();
    if (!folder)
        return 0;
    // The bound is one short of the buffer to leave room for the backslash added below. An empty
    // folder becomes "\", and testing the length first avoids reading before the buffer.
    int length = CopyTextBounded(m_folder, MAX_PATH - 1, folder);
    if (length == 0 || m_folder[length - 1] != L'\\') {
        m_folder[length] = L'\\';
        m_folder[length + 1] = 0;
    }
    std::wstring search = std::wstring(m_folder) + (pattern ? pattern : L"*.*");

    // This pass does not filter, so the count is an upper limit and the array may have unused
    // slots.
    int found = ForEachEntry(search, [](const WIN32_FIND_DATAW&) { return true; });
    if (found == 0)
        return 0;
    m_names = static_cast<wchar_t**>(LocalAlloc(LPTR, sizeof(wchar_t*) * found));
    if (!m_names)
        return 0;
    m_allocated = found;

    ForEachEntry(search, [this](const WIN32_FIND_DATAW& entry) {
        // The folder may have gained entries since the first pass; the array's size then ends the
        // search.
        if (m_count >= m_allocated)
            return false;
        if (!Filter(entry))
            return true;
        size_t nameLength = wcslen(entry.cFileName);
        // The extra character is zeroed by LPTR and terminates the name, as the copy below leaves
        // it out.
        auto* name = static_cast<wchar_t*>(LocalAlloc(LPTR, sizeof(wchar_t) * (nameLength + 1)));
        // A name that can't be copied is left out; the scan goes on.
        if (name) {
            wmemcpy(name, entry.cFileName, nameLength);
            m_names[m_count++] = name;
        }
        return true;
    });
    return m_count;
}

const wchar_t* CFolderFileList::GetName(int index) const
{
    if (!m_names || index < 0 || index >= m_count || !m_names[index])
        return L"";
    return m_names[index];
}

bool CFolderFileList::GetNameString(int index, RefString& name) const
{
    name.Assign(GetName(index));
    return true;
}

const wchar_t* CFolderFileList::GetFullPath(int index) const
{
    // One buffer for every list: the path is read at once by its caller.
    static thread_local wchar_t path[MAX_PATH];
    const wchar_t* name = GetName(index);
    if (!name[0])
        return L"";
    std::wstring full = std::wstring(m_folder) + name;
    CopyTextBounded(path, MAX_PATH, full.c_str());
    return path;
}

bool CFolderFileList::GetFullPathString(int index, RefString& path) const
{
    // For an index outside the list this gives the folder alone and still returns true, where
    // GetFullPath gives the empty text.
    path.Format(L"%s%s", m_folder, GetName(index));
    return true;
}
