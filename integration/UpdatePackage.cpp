/*
 * Decides whether a downloaded package may be installed and, with the user's consent, starts the
 * platform installer on it. The offer stores the expected digest and signature under
 * g_expectedLock; when the download ends, OnUpdateDownloaded takes the path from the download
 * record and has VerifyUpdatePackage hash that file and compare it with the stored values. Both
 * have to be set before the download ends, because an unset digest or signature matches no file.
 */
#include <devicecompat.h>

#include "integration/UpdatePackage.h"

#include <bcrypt.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <mutex>

#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/ForegroundPopup.h"
#include "core/LanguageModule.h"
#include "integration/ProgramStart.h"
#include "integration/UpdateChecker.h"
#include "integration/UpdateSignature.h"
#include "integration/WebAccess.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// Two hexadecimal digits for each of the 32 digest bytes. The terminator is not counted, so a text
// buffer needs 65 characters.
constexpr int kDigestChars = 64;
constexpr wchar_t kInstaller[] = L"\\windows\\wceload.exe";
constexpr UINT kIdsInstallNow = 19012;
constexpr UINT kIdsDownloadFailed = 19013;
constexpr UINT kIdsPackageRejected = 19015;

// What the next package must match, set on the UI thread by the offer.
struct ExpectedPackage {
    wchar_t digest[kDigestChars + 1];
    BYTE signature[kMaxUpdateSignatureSize];
    // Zero stands for no signature, which VerifyDigestSignature refuses.
    DWORD signatureSize;
};
// Guards g_expected; each setter replaces only its own half under it.
std::mutex g_expectedLock;
ExpectedPackage g_expected;

bool IsWellFormedDigest(const wchar_t* digest)
{
    if (wcslen(digest) != kDigestChars)
        return false;
    for (const wchar_t* c = digest; *c; ++c)
        if (!iswxdigit(*c))
            return false;
    return true;
}

// Closes the CNG handles whatever way the hashing ends.
struct HashHandles {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~HashHandles()
    {
        // The hash object belongs to the provider, so it goes first. Null members mark what was
        // never opened.
        if (hash)
            BCryptDestroyHash(hash);
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};

// Hashes from the handle's current position, so the file must be freshly opened. A file of 20000
// bytes goes in as blocks of 8192, 8192 and 3616; the next read succeeds with zero bytes, which
// marks the end.
bool HashFile(HANDLE file, UCHAR (&digest)[32])
{
    HashHandles handles;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&handles.algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
        !BCRYPT_SUCCESS(
            BCryptCreateHash(handles.algorithm, &handles.hash, nullptr, 0, nullptr, 0, 0)))
        return false;
    UCHAR block[8192];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, block, sizeof block, &read, nullptr))
            return false;
        if (read == 0)
            break;
        if (!BCRYPT_SUCCESS(BCryptHashData(handles.hash, block, read, 0)))
            return false;
    }
    return BCRYPT_SUCCESS(BCryptFinishHash(handles.hash, digest, sizeof digest, 0));
}

bool HashPath(const wchar_t* path, UCHAR (&digest)[32])
{
    // Sharing for reading only keeps writers out while the bytes are hashed; the open fails if the
    // file is already open for writing elsewhere.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool hashed = HashFile(file, digest);
    CloseHandle(file);
    return hashed;
}

// The buffer must hold 65 characters. Each step writes two digits and a terminator that the next
// step overwrites: byte 5 with value 0x0A puts "0a" at positions 10 and 11.
void FormatDigest(const UCHAR (&digest)[32], wchar_t* hex)
{
    for (int i = 0; i < 32; ++i)
        _snwprintf(hex + 2 * i, 3, L"%02x", digest[i]);
    hex[kDigestChars] = 0;
}

bool MatchesExpected(const wchar_t* path)
{
    ExpectedPackage expected;
    {
        // Copied under the lock so that reading and hashing a large file does not hold it.
        std::lock_guard<std::mutex> guard(g_expectedLock);
        expected = g_expected;
    }
    UCHAR digest[32];
    if (!*expected.digest || !HashPath(path, digest))
        return false;
    wchar_t actual[kDigestChars + 1];
    FormatDigest(digest, actual);
    // The published digits may be upper case, while FormatDigest writes lower case.
    if (_wcsicmp(actual, expected.digest) != 0)
        return false;
    wchar_t key[kMaxUpdateKeyChars];
    GetUpdatePublicKey(key, kMaxUpdateKeyChars);
    // The signature is checked over the bytes just computed from the file, not over the published
    // text.
    return VerifyDigestSignature(digest, expected.signature, expected.signatureSize, key);
}

bool StartInstaller(const wchar_t* package)
{
    // Room for two quotes and the terminator around the path. The quotes keep a path with blanks
    // together as one argument.
    wchar_t commandLine[MAX_PATH + 3];
    _snwprintf(commandLine, ARRAYSIZE(commandLine), L"\"%s\"", package);
    commandLine[ARRAYSIZE(commandLine) - 1] = 0;
    return StartProgram(kInstaller, commandLine);
}

int Show(HWND owner, UINT id, UINT flags)
{
    return AppMessageBox(owner, GetResString(id), GetProductName(), flags);
}

} // namespace

void SetExpectedPackageDigest(const wchar_t* digest)
{
    std::lock_guard<std::mutex> guard(g_expectedLock);
    // Cleared first, so a null or malformed text leaves no digest from an earlier offer in force.
    g_expected.digest[0] = 0;
    if (digest && IsWellFormedDigest(digest))
        wcscpy(g_expected.digest, digest);
}

void SetExpectedPackageSignature(const BYTE* signature, DWORD size)
{
    std::lock_guard<std::mutex> guard(g_expectedLock);
    // A null or oversized signature leaves the size at zero; bytes of an earlier one may stay in
    // the array but are not used.
    g_expected.signatureSize = 0;
    if (signature && size <= kMaxUpdateSignatureSize) {
        memcpy(g_expected.signature, signature, size);
        g_expected.signatureSize = size;
    }
}

bool ComputeFileSha256(const wchar_t* path, wchar_t* hex, int size)
{
    UCHAR digest[32];
    if (!path || !hex || size <= kDigestChars || !HashPath(path, digest))
        return false;
    FormatDigest(digest, hex);
    return true;
}

bool VerifyUpdatePackage(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    // A file that cannot be opened or read counts as a mismatch too, and its deletion is
    // attempted.
    if (MatchesExpected(path))
        return true;
    DeleteFileW(path);
    return false;
}

void OnUpdateDownloaded(HWND mainWindow, WPARAM wParam, LPARAM lParam)
{
    DownloadState state;
    GetDownloadState(&state);
    HWND owner = FindForegroundPopup(mainWindow);
    if (!owner)
        owner = mainWindow;
    if (!wParam || !lParam) {
        // The offer turned the known update off when the download started;
        // it is still there to be had.
        GetOptions()->App.UpdatesAvailable.SetValue(1);
        // A cancelled download ends without a message, but its update has still been marked
        // available again.
        if (!state.cancel)
            Show(owner, kIdsDownloadFailed, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The path is empty when the record was cleared between the posting of the message and its
    // handling.
    if (!state.targetPath[0])
        return;
    if (!VerifyUpdatePackage(state.targetPath)) {
        Show(owner, kIdsPackageRejected, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (Show(owner, kIdsInstallNow, MB_YESNO | MB_ICONASTERISK) != IDYES)
        return;
    // The file may have changed while the question was open.
    if (!VerifyUpdatePackage(state.targetPath)) {
        Show(owner, kIdsPackageRejected, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    StartInstaller(state.targetPath);
}
