/*
 * Builds two kinds of mail and hands them to the system's mail composer. The diagnostic mail
 * collects device, storage, item count, version and language details into one body, and the
 * options file is attached to it; the prepared mail consists of fixed texts. The Append helpers
 * add to the same body string, so the order of the calls is the order of the sections. Both
 * builders fill an AboutMail, which ComposeAboutMail then translates into the fields of
 * MailComposeMessage.
 */
#include <devicecompat.h>

#include "Dialogs/about/AboutMails.h"

#include <cemapi.h>

#include <cstdarg>
#include <cwchar>

#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CKeypadMap.h"
#include "core/DataFolders.h"
#include "core/FileHelpers.h"
#include "core/LanguageModule.h"
#include "core/RefString.h"
#include "integration/AboutTexts.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/about/AboutIds.h"

namespace {

constexpr int kMaxSubject = 255;
constexpr int kMaxStorageCards = 2;

enum MailString : UINT {
    kIdsContactsCount = IDS_ABOUT_CONTACTS_COUNT,
    kIdsCalendarCount = IDS_ABOUT_CALENDAR_COUNT,
    kIdsTasksCount = IDS_ABOUT_TASKS_COUNT,
    kIdsStoreHeading = IDS_ABOUT_STORE_HEADING,
    kIdsProgramVersion = IDS_ABOUT_PROGRAM_VERSION,
    kIdsUserComments = IDS_ABOUT_USER_COMMENTS,
    kIdsUserCommentsHint = IDS_ABOUT_USER_COMMENTS_HINT,
    kIdsDeviceHeading = IDS_ABOUT_DEVICE_HEADING,
    kIdsFolderHeading = IDS_ABOUT_FOLDER_HEADING,
    kIdsReportSubject = IDS_ABOUT_REPORT_SUBJECT,
    kIdsProblemHeading = IDS_ABOUT_PROBLEM_HEADING,
    kIdsFreeSpace = IDS_ABOUT_FREE_SPACE,
    kIdsTotalSpace = IDS_ABOUT_TOTAL_SPACE,
    kIdsStorageCard = IDS_ABOUT_STORAGE_CARD,
    kIdsMemoryHeading = IDS_ABOUT_MEMORY_HEADING,
    kIdsObjectStoreHeading = IDS_ABOUT_OBJECT_STORE_HEADING,
    kIdsLanguageModule = IDS_ABOUT_LANGUAGE_MODULE,
    kIdsPreparedSubject = IDS_ABOUT_PREPARED_SUBJECT,
    kIdsPreparedBody1 = IDS_ABOUT_PREPARED_BODY1,
    kIdsPreparedBody2 = IDS_ABOUT_PREPARED_BODY2,
    kIdsLanguageLine = IDS_ABOUT_LANGUAGE_LINE,
};

void AppendFormat(RefString& text, const wchar_t* picture, ...)
{
    // One call adds at most 1023 characters and the rest is cut off, so long text should be
    // appended directly or in several calls.
    wchar_t piece[1024];
    va_list args;
    va_start(args, picture);
    _vsnwprintf(piece, 1024, picture, args);
    va_end(args);
    // _vsnwprintf leaves the buffer unterminated when the text fills it, and Append needs the end
    // marked.
    piece[1023] = 0;
    text.Append(piece);
}

// A copy: a language-module text is only good until the next one is asked for.
RefString Res(UINT id)
{
    return RefString(GetResString(id));
}

void AppendHeading(RefString& body, UINT id)
{
    AppendFormat(body, L"%ls:\n", Res(id).c_str());
}

void AppendSizes(RefString& body, DWORD total, DWORD free)
{
    wchar_t size[32];
    // The buffer is used for both sizes, so the first line has to be appended before the second
    // size is formatted.
    FormatSize(total, size, 32);
    AppendFormat(body, L"  %ls: %ls\n", Res(kIdsTotalSpace).c_str(), size);
    FormatSize(free, size, 32);
    AppendFormat(body, L"  %ls: %ls\n", Res(kIdsFreeSpace).c_str(), size);
}

// Memory is counted in 32 bits like the storage sizes; more than 4 GB is
// reported as the most that fits.
DWORD Clamp32(SIZE_T bytes)
{
    return bytes > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes);
}

void AppendDevice(RefString& body, CDeviceInfo& device)
{
    AppendHeading(body, kIdsDeviceHeading);
    // Appended directly, so the summary escapes the length limit of AppendFormat and a percent
    // sign in it is not read as a format.
    body.Append(device.GetDeviceSummary());
    if (device.IsWM6())
        body.Append(L" (WM6)");
    body.Append(L"\n");

    AppendHeading(body, kIdsFolderHeading);
    AppendFormat(body, L"%ls\n", GetDataFolder(kProgramFolder));

    // Starting from zero keeps the printed sizes defined even if the query leaves them untouched.
    DWORD storeSize = 0, storeFree = 0;
    int percent = 0;
    GetStorageStatus(&storeSize, &storeFree, &percent);
    AppendHeading(body, kIdsObjectStoreHeading);
    AppendSizes(body, storeSize, storeFree);

    SIZE_T memoryTotal = 0, memoryFree = 0;
    GetMemoryStatus(&memoryTotal, &memoryFree, nullptr);
    AppendHeading(body, kIdsMemoryHeading);
    AppendSizes(body, Clamp32(memoryTotal), Clamp32(memoryFree));

    StorageCardInfo cards[kMaxStorageCards] = {};
    int count = GetStorageCards(cards, kMaxStorageCards);
    for (int i = 0; i < count; ++i) {
        // An entry without a name is passed over, but the cards after it are still listed.
        if (!cards[i].name[0])
            continue;
        AppendFormat(body, L"%ls (%ls)\n", Res(kIdsStorageCard).c_str(), cards[i].name);
        AppendSizes(body, cards[i].totalBytes, cards[i].freeBytes);
    }
}

void AppendStore(RefString& body, PimConnection& pim)
{
    // The counts start at 0, so a folder whose count is not filled in is reported as empty rather
    // than with a random number.
    int calendar = 0, tasks = 0, contacts = 0;
    pim.GetFolderInfo(kFolderCalendar, nullptr, &calendar);
    pim.GetFolderInfo(kFolderTasks, nullptr, &tasks);
    pim.GetFolderInfo(kFolderContacts, nullptr, &contacts);
    // Each Res makes its own copy, which lives until the statement ends. Passing GetResString
    // results directly would let a later lookup spoil an earlier text in the same call.
    AppendFormat(body, L"%ls\n%ls: %d\n%ls: %d\n%ls: %d\n", Res(kIdsStoreHeading).c_str(),
                 Res(kIdsCalendarCount).c_str(), calendar, Res(kIdsTasksCount).c_str(), tasks,
                 Res(kIdsContactsCount).c_str(), contacts);
    AppendFormat(body, L"%ls: %ls\n\n", Res(kIdsProgramVersion).c_str(), GetVersionText());
}

void AppendLanguages(RefString& body)
{
    LANGID systemUi = GetSystemDefaultUILanguage();
    LANGID userUi = GetUserDefaultUILanguage();
    LANGID userDefault = GetUserDefaultLangID();
    AppendFormat(body, L"%ls: %04x", Res(kIdsLanguageLine).c_str(), systemUi);
    // Two comparisons cover all three ids. If all are 0409 only that is printed; with 0409 for the
    // system and 0407 for both user ids the line reads 0409/0407/0407.
    if (systemUi != userUi || userUi != userDefault)
        AppendFormat(body, L"/%04x/%04x", userUi, userDefault);
    AppendFormat(body, L" (%ls)", Res(kIdsLanguageModule).c_str());
    AppendFormat(body, L" [%04x]\n\n", ReadLanguageId());
}

void AppendSwitches(RefString& body, CDeviceInfo& device)
{
    CKeypadMap* keypad = GetKeypadMap();
    // Each switch prints as 1 or 0, for example "S:0 HK:1 DK:0"; a missing keypad map counts as 0.
    AppendFormat(body, L"S:%d HK:%d DK:%d\n\n", IsUnsignedPromptPolicyOn() ? 1 : 0,
                 device.HasKeyboard() ? 1 : 0, keypad && keypad->IsTwoWayMap() ? 1 : 0);
}

void SetSubject(AboutMail& mail, const wchar_t* text)
{
    // A subject longer than 255 characters is cut there; wcsnlen also stops looking for the end at
    // that point.
    mail.subject = RefString(text, static_cast<int>(wcsnlen(text, kMaxSubject)));
}

} // namespace

void BuildDiagnosticMail(AboutMail& mail)
{
    CDeviceInfo* device = GetDeviceInfo();
    PimConnection* pim = GetPimConnection();
    COptions* options = GetOptions();
    // Without one of these services the mail stays exactly as the caller passed it, and no error
    // is returned.
    if (!device || !pim || !options)
        return;
    mail.to = GetWebPageAddress(kWebSupportMail);

    RefString subject;
    subject.Format(L"%ls %ls (%ls)", GetProductName(), Res(kIdsReportSubject).c_str(),
                   GetVersionText());
    SetSubject(mail, subject);

    RefString body;
    // The four line breaks end the heading and leave three empty lines below it, where the user
    // can describe the problem.
    AppendFormat(body, L"%ls:\n\n\n\n", Res(kIdsProblemHeading).c_str());
    AppendDevice(body, *device);
    AppendStore(body, *pim);
    AppendLanguages(body);
    AppendSwitches(body, *device);
    AppendFormat(body, L"%ls:\n%ls\n\n", Res(kIdsUserComments).c_str(),
                 Res(kIdsUserCommentsHint).c_str());
    mail.body = body;

    // Saving first brings the attached file up to date with the current options. The existence
    // test has to follow, so that a file first created by this save is attached as well.
    options->Save();
    const wchar_t* path = options->GetFilePath();
    mail.attachment = path && FileExists(path) ? path : L"";
}

void BuildPreparedMail(AboutMail& mail)
{
    // There is no recipient, which ComposeAboutMail passes on as a null address, leaving it to the
    // user to fill in.
    mail.to = L"";
    SetSubject(mail, Res(kIdsPreparedSubject));
    RefString body;
    AppendFormat(body, L"%ls\n\n%ls\n\n", Res(kIdsPreparedBody1).c_str(),
                 Res(kIdsPreparedBody2).c_str());
    mail.body = body;
    mail.attachment = L"";
}

HRESULT ComposeAboutMail(const AboutMail& mail)
{
    // The attachment list: each path with its terminator, and one more after
    // the last.
    wchar_t attachments[MAX_PATH + 1] = {};
    DWORD attachmentCount = 0;
    // The longest path accepted has MAX_PATH - 1 characters, which leaves room for the two
    // terminators; the zeroed buffer already supplies them. With a longer path the mail is
    // composed without its attachment.
    if (!mail.attachment.IsEmpty() && mail.attachment.Length() < MAX_PATH) {
        wcscpy(attachments, mail.attachment);
        attachmentCount = 1;
    }
    MAILCOMPOSEFIELDS fields = {};
    fields.cbSize = sizeof(fields);
    fields.pszTo = mail.to.IsEmpty() ? nullptr : mail.to.c_str();
    // The fields only point into the mail and the local buffer, so both must stay unchanged until
    // the call below returns.
    fields.pszSubject = mail.subject;
    fields.pszBody = mail.body;
    fields.cAttachments = attachmentCount;
    fields.pszAttachments = attachmentCount ? attachments : nullptr;
    return MailComposeMessage(&fields);
}
