#include "tests/support/TestSupport.h"

#include <atomic>
#include <cwchar>
#include <vector>

namespace tarvel::test {

std::wstring ExeDir()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    size_t slash = dir.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : dir.substr(0, slash);
}

TempDir::TempDir()
{
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    for (;;) {
        wchar_t name[MAX_PATH + 64];
        swprintf(name, MAX_PATH + 64, L"%lstvltest-%lu-%u-%lu", base, GetCurrentProcessId(),
                 counter++, GetTickCount());
        if (CreateDirectoryW(name, nullptr)) {
            m_path = name;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        RemoveTree(m_path);
}

bool RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(file, buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    CloseHandle(file);
    return out;
}

StoreWriteBlocker::StoreWriteBlocker(const std::wstring& deviceFolder)
    : m_folder(deviceFolder + L"\\pim.vol.tmp")
{
    m_folderMade = CreateDirectoryW(m_folder.c_str(), nullptr) != FALSE;
    m_journal =
        CreateFileW((deviceFolder + L"\\pim.vol.journal").c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

StoreWriteBlocker::~StoreWriteBlocker()
{
    if (m_journal != INVALID_HANDLE_VALUE)
        CloseHandle(m_journal);
    if (m_folderMade)
        RemoveDirectoryW(m_folder.c_str());
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HWND FindShownOwned(HWND owner, const wchar_t* windowClass, DWORD threadId)
{
    struct Search {
        HWND owner;
        const wchar_t* windowClass;
        HWND found;
    } search{owner, windowClass, nullptr};
    WNDENUMPROC look = [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t name[64] = L"";
        GetClassNameW(window, name, 64);
        if ((!s->owner || GetWindow(window, GW_OWNER) == s->owner) && IsWindowVisible(window) &&
            lstrcmpiW(name, s->windowClass) == 0) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    };
    if (threadId)
        EnumThreadWindows(threadId, look, reinterpret_cast<LPARAM>(&search));
    else
        EnumWindows(look, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string IconFileBytes(const std::vector<int>& sizes)
{
    auto put = [](std::string& s, size_t at, unsigned v, int n) {
        for (int i = 0; i < n; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string file(6 + 16 * sizes.size(), '\0');
    put(file, 2, 1, 2);
    put(file, 4, static_cast<unsigned>(sizes.size()), 2);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int s = sizes[i];
        std::string image(40 + 4 * s * s + ((s + 31) / 32) * 4 * s, '\x40');
        put(image, 0, 40, 4);
        put(image, 4, s, 4);
        put(image, 8, 2 * s, 4);
        put(image, 12, 1, 2);
        put(image, 14, 32, 2);
        put(image, 16, 0, 24);
        put(file, 6 + 16 * i + 8, static_cast<unsigned>(image.size()), 4);
        put(file, 6 + 16 * i + 12, static_cast<unsigned>(file.size()), 4);
        file += image;
    }
    return file;
}

PimDialogAnswers::PimDialogAnswers(const wchar_t* answers)
{
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", answers);
}

PimDialogAnswers::~PimDialogAnswers()
{
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
}

} // namespace tarvel::test
