/*
 * Compares this program's build with a version record from the update server and, once the user
 * agrees, starts the package download. CheckForUpdates works on its caller's thread and records
 * the result in the options itself. ScheduleUpdateCheck copies the settings it needs for a thread,
 * which posts its outcome as WM_UPDATE_CHECKED for OnUpdateChecked to record. SetUpdateCheckLock
 * has to come first, as no check is scheduled without a lock. OfferUpdate takes a channel that is
 * already parsed and leads to StartPackageDownload.
 */
#include <devicecompat.h>

#include "integration/UpdateChecker.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <memory>

#include "core/AppMessages.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CriticalSectionLock.h"
#include "core/DataFolders.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"
#include "core/RefString.h"
#include "core/WaitCursor.h"
#include "integration/CVersionInfo.h"
#include "integration/RegistryText.h"
#include "integration/UpdateAddress.h"
#include "integration/UpdatePackage.h"
#include "integration/UpdateSignature.h"
#include "integration/WebAccess.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

constexpr wchar_t kProgramKey[] = L"Software\\Corvane\\Tarvel";
constexpr wchar_t kDefaultServer[] = L"https://www.corvane.com";
// The program's own update key: the public half of the key its maker signs
// update packages with.
constexpr wchar_t kProgramUpdateKey[] =
    L"MIIBojANBgkqhkiG9w0BAQEFAAOCAY8AMIIBigKCAYEAo8GALZV3APhy1e1kGzZoiF+W2LL3vBzm"
    L"ZTtDsfJreqtomHBB2VIYJc0pRkC+faBFKBZl8FvTHRDkoN0HJJN70SjUYJZWonU4XVAZPkYah6Mv"
    L"zGRPhQbMuYt1EbUy8xGmX9j97fqI6zr69qjZsr7SlawxoR428pefEkIFCz6T8UNZj46pg7oYtjtc"
    L"shkpgjn8WKmMWse36bV0Sv25RbQmUZkdb0Yp4VU6b4EEI85ELS1ugLptnD3VN4v6HGAfwkhXyMo4"
    L"RyVM2f7c4maOonjT/Pyg1NHDO+9OTm3/F4Q/JaKiD0ngswKIV0WQJbJMMUvhs5jL4G4luZkxrDdH"
    L"fEMZND4kIUB6q3AyI56fFaKYarub1PTuCrnvMEPeTsuVo4DOi6Gwv0AoiU1xHwBjUZOrHR16TMRd"
    L"bPG4Q6SB23N75ExA3WWRnnF/1df+haNm6GNzhkWTalFhvcWfC4jR6c8KxY7kzii/gSp7RislqeKI"
    L"W97XoGeQ2S/t4xnEaDWYjAj5AgMBAAE=";
constexpr DWORD kRecordSize = 10240;
constexpr wchar_t kSignatureSuffix[] = L".sig";

constexpr UINT kIdsAskAgain = 18999;
constexpr UINT kIdsAsk = 19000;
constexpr UINT kIdsNothingOffered = 19001;
constexpr UINT kIdsInstalledVersion = 19002;
constexpr UINT kIdsAvailableVersion = 19003;
constexpr UINT kIdsNote = 19004;
constexpr UINT kIdsNewer = 19005;
constexpr UINT kIdsNewMajor = 19006;
constexpr UINT kIdsDownloadStarts = 19007;
constexpr UINT kIdsLatest = 19008;
constexpr UINT kIdsNoRecord = 19009;
constexpr UINT kIdsBytesReceived = 19010;
constexpr UINT kIdsDownloading = 19011;
constexpr UINT kIdsDownloadFailed = 19013;

// What one check found. Only a check that read a record knows whether an
// update is available.
enum CheckOutcome : WPARAM { kNoNewerBuild = 0, kNewerBuild = 1, kNoRecord = 2 };

int Show(HWND owner, const wchar_t* text, UINT flags)
{
    return AppMessageBox(owner, text, GetProductName(), flags);
}

int ShowRes(HWND owner, UINT id, UINT flags)
{
    return Show(owner, GetResString(id), flags);
}

// The development channel takes precedence. Usn needs both the policy and an Ena of exactly 1;
// everything else falls to Rel, whether or not that channel is enabled. The result points into
// info and lives no longer than it.
VersionChannel* SelectChannel(CVersionInfo& info, bool development)
{
    if (development)
        return &info.Dev;
    if (IsUnsignedPromptPolicyOn() && info.Usn.Ena.GetValue() == 1)
        return &info.Usn;
    return &info.Rel;
}

// Reads, parses and compares. Touches no option, so that the scheduled check
// can run it off the UI thread.
CheckOutcome CompareWithRecord(HWND owner, CVersionInfo& info, bool silent, bool development)
{
    WaitCursor wait(!silent);
    wchar_t url[1024];
    FormatUpdateServerUrl(kVersionRecordPath, url, ARRAYSIZE(url));
    char record[kRecordSize];
    DWORD size = sizeof record;
    if (!IsUpdateAddressAllowed(url) ||
        !ReadUrlToBuffer(url, record, &size, false, IsUpdateAddressAllowed) || size == 0) {
        // Restored before the message box opens, so the user doesn't answer it under a wait
        // cursor.
        wait.Restore();
        if (!silent)
            ShowRes(owner, kIdsNoRecord, MB_OK | MB_ICONINFORMATION);
        return kNoRecord;
    }
    wait.Restore();
    if (!info.Fill(record, size))
        return kNoRecord;
    // The channels are parsed before SelectChannel and the build comparison read their fields.
    for (int i = 0; i < CVersionInfo::kChannelCount; ++i)
        info.Channel(i).Parse();
    VersionChannel* channel = SelectChannel(info, development);
    info.selected = channel;
    if (channel->Ena.GetValue() == 0) {
        if (!silent)
            ShowRes(owner, kIdsNothingOffered, MB_OK | MB_ICONINFORMATION);
    } else if (GetBuildNumber() < channel->build) {
        // Only build numbers are compared, not major or minor: build 120 against an offered 121 is
        // out of date, against 120 it is not.
        return kNewerBuild;
    }
    if (!silent)
        ShowRes(owner, kIdsLatest, MB_OK | MB_ICONINFORMATION);
    return kNoNewerBuild;
}

// Without a record the availability flag keeps its last known value. The date moves on all the
// same, so a check that failed also waits a full interval before the next scheduled one.
void RecordOutcome(AppOptions& options, WPARAM outcome)
{
    if (outcome == kNewerBuild || outcome == kNoNewerBuild)
        options.UpdatesAvailable.SetValue(outcome == kNewerBuild ? 1 : 0);
    options.UpdatesCheckLastDate.SetValue(DateNowUtc());
}

// Maps the stored choice to days: 3 gives 14, and a value outside 1 to 6 gives 7. Choice 0 means
// no scheduled checks and is handled in ScheduleUpdateCheck before this is called.
int IntervalDays(int choice)
{
    static const int kDays[] = {0, 1, 7, 14, 30, 60, 90};
    return choice >= 1 && choice <= 6 ? kDays[choice] : 7;
}

// Not owned here; scheduled threads use it through the copied pointer, so it must outlive them.
CRITICAL_SECTION* g_checkLock = nullptr;
// From the start of a scheduled check until the UI thread has its outcome:
// menus opened meanwhile start no second one.
std::atomic<bool> g_checkPending{false};

// What the scheduled check's thread gets: it reads no option itself.
struct ScheduledCheck {
    CRITICAL_SECTION* lock;
    bool development;
    HWND window;
};

// Ends the pending state when the thread ends without handing over an
// outcome, however it ends.
struct PendingUntilPosted {
    bool posted = false;
    PendingUntilPosted() = default;
    PendingUntilPosted(const PendingUntilPosted&) = delete;
    PendingUntilPosted& operator=(const PendingUntilPosted&) = delete;
    ~PendingUntilPosted()
    {
        // After a successful post the flag is left set, and OnUpdateChecked clears it.
        if (!posted)
            g_checkPending = false;
    }
};

DWORD WINAPI CheckUpdatesThread(LPVOID parameter)
{
    // Takes over the allocation that ScheduleUpdateCheck released to the thread, so every return
    // frees it.
    std::unique_ptr<ScheduledCheck> check(static_cast<ScheduledCheck*>(parameter));
    PendingUntilPosted pending;
    // Another check holds the lock: that one answers for both.
    CheckOutcome outcome;
    {
        // Only tries the lock and never waits for it. It is held for the fetch and comparison and
        // given up before the outcome is posted.
        TryCriticalSectionLock lock(check->lock);
        if (!lock.Owns())
            return 0;
        CVersionInfo info;
        outcome = CompareWithRecord(nullptr, info, true, check->development);
    }
    // The options are the UI thread's, which saves them: it records the
    // outcome.
    pending.posted = PostMessageW(check->window, WM_UPDATE_CHECKED, outcome, 0) != FALSE;
    return 0;
}

// The format must take exactly three ints. The buffer is ample for a version text: three ints of
// up to 11 characters and two dots make 35.
void AppendFormat(RefString& text, const wchar_t* format, int a, int b, int c)
{
    wchar_t buffer[64];
    _snwprintf(buffer, ARRAYSIZE(buffer), format, a, b, c);
    buffer[ARRAYSIZE(buffer) - 1] = 0;
    text.Append(buffer);
}

RefString BuildOfferText(const VersionChannel& channel)
{
    wchar_t line[512];
    // The resource text is itself a format and has to take the product name as its only argument.
    _snwprintf(line, ARRAYSIZE(line), GetResString(kIdsNewer), GetProductName());
    line[ARRAYSIZE(line) - 1] = 0;
    RefString text(line);
    text.Append(L"\n\n");
    text.Append(GetResString(kIdsInstalledVersion));
    text.Append(L" ");
    AppendFormat(text, L"%d.%d.%d", kVersionMajor, kVersionMinor, GetBuildNumber());
    text.Append(L"\n");
    text.Append(GetResString(kIdsAvailableVersion));
    text.Append(L" ");
    AppendFormat(text, L"%d.%d.%d", channel.major, channel.minor, channel.build);
    wchar_t day[kShortDateChars];
    FormatShortDate(channel.date, day, kShortDateChars);
    text.Append(L" (");
    text.Append(day);
    text.Append(L")\n");
    text.Append(GetResString(kIdsNote));
    text.Append(L" ");
    text.Append(channel.Note.GetText());
    return text;
}

// A text value of the program's key, or the fallback when it is not set;
// false only when there is no room for any text.
bool ReadProgramSetting(const wchar_t* name, const wchar_t* fallback, wchar_t* text, int size)
{
    if (!text || size <= 0)
        return false;
    HKEY key = nullptr;
    bool read = false;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProgramKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // A value that is present but empty counts as not set and gives way to the fallback.
        read = ReadRegText(key, name, text, size) && *text;
        RegCloseKey(key);
    }
    if (!read) {
        wcsncpy(text, fallback, static_cast<size_t>(size - 1));
        // wcsncpy adds no terminator when the fallback fills the space.
        text[size - 1] = 0;
    }
    return true;
}

// The package's address must be allowed, and its signature is read before
// the download starts: without one there is nothing to verify it against.
bool StartPackageDownload(const VersionChannel& channel)
{
    wchar_t url[1024];
    FormatUpdateAddress(channel.File.GetText(), url, ARRAYSIZE(url));
    wchar_t signatureUrl[1024 + ARRAYSIZE(kSignatureSuffix)];
    _snwprintf(signatureUrl, ARRAYSIZE(signatureUrl), L"%ls%ls", url, kSignatureSuffix);
    signatureUrl[ARRAYSIZE(signatureUrl) - 1] = 0;
    if (!IsUpdateAddressAllowed(url))
        return false;
    char signature[kMaxUpdateSignatureSize];
    DWORD size = sizeof signature;
    {
        WaitCursor wait(true);
        if (!ReadUrlToBuffer(signatureUrl, signature, &size, false, IsUpdateAddressAllowed))
            return false;
    }
    // Digest and signature are stored before the download starts, so that both are in place
    // whenever it ends.
    SetExpectedPackageDigest(channel.Sha256.GetText());
    SetExpectedPackageSignature(reinterpret_cast<const BYTE*>(signature), size);
    // True means only that the download has started; its end is reported to the main window as
    // WM_UPDATE_DOWNLOADED.
    return StartDownload(url, false, GetDataFolder(kUpdatesFolder), kUpdatePackageName,
                         GetMainWindowHandle(), WM_UPDATE_DOWNLOADED,
                         static_cast<DWORD>(channel.Size.GetValue()), IsUpdateAddressAllowed);
}

} // namespace

void GetUpdateServer(wchar_t* server, int size)
{
    if (!ReadProgramSetting(L"UpdateServer", kDefaultServer, server, size))
        return;
    // The paths on it begin with their own slash.
    size_t length = wcslen(server);
    if (length > 0 && server[length - 1] == L'/')
        server[length - 1] = 0;
}

void FormatUpdateServerUrl(const wchar_t* path, wchar_t* url, int size)
{
    if (!url || size <= 0)
        return;
    wchar_t server[512];
    GetUpdateServer(server, ARRAYSIZE(server));
    wchar_t address[1024];
    _snwprintf(address, ARRAYSIZE(address), L"%ls%ls", server, path ? path : L"");
    address[ARRAYSIZE(address) - 1] = 0;
    // A server setting without a scheme is completed here: "localhost:8080" becomes an https
    // address.
    FormatUpdateAddress(address, url, size);
}

void GetUpdatePublicKey(wchar_t* key, int size)
{
    ReadProgramSetting(L"UpdateKey", kProgramUpdateKey, key, size);
}

// Belongs on the UI thread, because it writes the options. Returns true only for a newer build;
// false covers a declined question, a null info, a failed fetch and an up-to-date program alike.
// Declining records nothing, so a scheduled check that is due stays due.
bool CheckForUpdates(HWND owner, CVersionInfo* info, bool silent)
{
    COptions& options = *GetOptions();
    if (!silent) {
        wchar_t question[512];
        _snwprintf(question, ARRAYSIZE(question),
                   GetResString(options.App.UpdatesAvailable.GetValue() ? kIdsAskAgain : kIdsAsk),
                   GetProductName());
        question[ARRAYSIZE(question) - 1] = 0;
        if (Show(owner, question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    if (!info)
        return false;
    CheckOutcome outcome =
        CompareWithRecord(owner, *info, silent, options.App.Development.GetValue() != 0);
    RecordOutcome(options.App, outcome);
    return outcome == kNewerBuild;
}

// Asks up to three questions, and refusing one ends the offer without touching the options. The
// first appears only when the major version rises, as from 2 to 3.
bool OfferUpdate(HWND owner, VersionChannel* channel)
{
    if (!channel)
        return false;
    RefString text;
    {
        WaitCursor wait(true);
        text = BuildOfferText(*channel);
    }
    if (kVersionMajor < channel->major &&
        ShowRes(owner, kIdsNewMajor, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return false;
    if (Show(owner, text.c_str() ? text.c_str() : L"", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (ShowRes(owner, kIdsDownloadStarts, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return false;
    bool started = StartPackageDownload(*channel);
    // While this flag is set, ScheduleUpdateCheck starts nothing. A started download clears it; a
    // failed start sets it, so the update stays marked as available.
    GetOptions()->App.UpdatesAvailable.SetValue(started ? 0 : 1);
    if (!started)
        ShowRes(owner, kIdsDownloadFailed, MB_OK | MB_ICONEXCLAMATION);
    return started;
}

// Passing null turns scheduled checks off.
void SetUpdateCheckLock(CRITICAL_SECTION* lock)
{
    g_checkLock = lock;
}

// Returns true only when a thread was started. The tests run from cheap state to options, and they
// read the options here so that the thread doesn't have to.
bool ScheduleUpdateCheck()
{
    HWND window = GetMainWindowHandle();
    if (!g_checkLock || !window || g_checkPending)
        return false;
    AppOptions& options = GetOptions()->App;
    int interval = options.UpdatesCheckInterval.GetValue();
    if (interval == 0 || options.UpdatesAvailable.GetValue())
        return false;
    // With the last check on day 100 and an interval of 7, day 107 is still too early and day 108
    // starts a check.
    if (options.UpdatesCheckLastDate.GetValue() + IntervalDays(interval) >= DateNowUtc())
        return false;
    auto check = std::make_unique<ScheduledCheck>(
        ScheduledCheck{g_checkLock, options.Development.GetValue() != 0, window});
    // Set before the thread exists: a quick thread could otherwise clear the flag first, and
    // setting it afterwards would block scheduled checks for good.
    g_checkPending = true;
    HANDLE thread =
        CreateThread(nullptr, 0, GuardedThreadEntry<CheckUpdatesThread, L"CheckUpdatesThread">,
                     check.get(), 0, nullptr);
    if (!thread) {
        g_checkPending = false;
        return false;
    }
    // The thread owns the record from here on. When creation failed, the unique_ptr still frees
    // it.
    check.release();
    CloseHandle(thread);
    return true;
}

// Completes a scheduled check on the UI thread. The flag is cleared whatever the outcome, so a
// check without a record doesn't block later ones.
void OnUpdateChecked(WPARAM outcome)
{
    g_checkPending = false;
    RecordOutcome(GetOptions()->App, outcome);
}

void DeleteUpdateCab()
{
    const wchar_t* folder = GetDataFolder(kUpdatesFolder);
    // Without a folder the path would shrink to the bare package name, so nothing is deleted. The
    // folder text must end in a separator, as the name is appended directly.
    if (!*folder)
        return;
    wchar_t path[MAX_PATH];
    _snwprintf(path, MAX_PATH, L"%s%s", folder, kUpdatePackageName);
    path[MAX_PATH - 1] = 0;
    DeleteFileW(path);
}

// When no download runs, the text is left empty and the result is false. Kind 0 gives the caption,
// and any other kind the number of bytes received so far.
bool GetAboutStatusText(int kind, wchar_t* text, int size)
{
    if (!text || size <= 0)
        return false;
    text[0] = 0;
    if (!IsDownloadRunning())
        return false;
    if (kind == 0) {
        wcsncpy(text, GetResString(kIdsDownloading), size - 1);
    } else {
        DownloadState state;
        GetDownloadState(&state);
        _snwprintf(text, size, GetResString(kIdsBytesReceived), static_cast<int>(state.bytesRead));
    }
    // Neither call above is certain to terminate a text that fills the buffer.
    text[size - 1] = 0;
    return true;
}
