/*
 * Shows the calls exchanged with one contact and exports them by mail. Opening or reloading the
 * dialog runs LoadAndShow, which fills the shared summary and entries through LoadCallLog and
 * hands them to the preview. The export command reuses the same data: it writes an HTML file to a
 * fixed path and then attaches that file to a new message. LoadCallLog appends to the entries it
 * is given, so its callers clear them first. The worker methods log an exception and throw it on,
 * and the dialog's handlers stop it there.
 */
#include <devicecompat.h>

#include "Dialogs/previews/CCallLogDialog.h"

#include "Dialogs/previews/CallLogRecords.h"
#include "Dialogs/previews/ContactCard.h"
#include "Dialogs/previews/PreviewDialogSetup.h"
#include "Dialogs/previews/PreviewDialogStyle.h"
#include "HTML Preview Control/HtmlPreviewDialog.h"
#include "HTML Preview Control/PreviewLog.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/DateText.h"
#include "core/FileHelpers.h"
#include "core/LanguageModule.h"
#include "core/LogFile.h"
#include "core/ProgramModule.h"
#include "core/WaitCursor.h"
#include "integration/AboutTexts.h"
#include "pim/ContactItem.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/previews/PreviewIds.h"

#include <cemapi.h>

#include <cwchar>
#include <iterator>
#include <memory>

namespace {

constexpr const wchar_t* kSource = L".\\Dialogs\\CCallLogDialog";
// The name is fixed, so each export replaces the one before it.
constexpr const wchar_t* kExportFileName = L"CrvCallLogExport.htm";
constexpr int kHeaderIcon = 239;

// The phone library, loaded for one read of the call log.
class PhoneLibrary {
public:
    // When the library cannot be loaded, the three function pointers keep their null defaults.
    // IsComplete therefore covers a missing library as well as a missing function.
    PhoneLibrary() : m_module(LoadLibraryW(L"phone.dll"))
    {
        if (!m_module)
            return;
        open = Find<PFN_PhoneOpenCallLog>("PhoneOpenCallLog");
        close = Find<PFN_PhoneCloseCallLog>("PhoneCloseCallLog");
        get = Find<PFN_PhoneGetCallLogEntry>("PhoneGetCallLogEntry");
    }
    ~PhoneLibrary()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // A copy would hold the same module handle and free the library a second time.
    PhoneLibrary(const PhoneLibrary&) = delete;
    PhoneLibrary& operator=(const PhoneLibrary&) = delete;

    bool IsComplete() const { return open && close && get; }

    // These point into the loaded library and must not be called once this object is gone.
    PFN_PhoneOpenCallLog open = nullptr;
    PFN_PhoneCloseCallLog close = nullptr;
    PFN_PhoneGetCallLogEntry get = nullptr;

private:
    template <class Function> Function Find(const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    HMODULE m_module;
};

// The phone library allocates these texts with each record and leaves freeing them to the caller.
// Setting them to null makes a second call harmless.
void FreeRecordTexts(CALLLOGENTRY& record)
{
    for (LPWSTR* text : {&record.pszNumber, &record.pszName, &record.pszNameType, &record.pszNote}) {
        if (*text)
            LocalFree(*text);
        *text = nullptr;
    }
}

// Returns the complete menu bar or null; a half-made pair is destroyed first. Once appended with
// MF_POPUP, the popup belongs to the bar and goes when the bar is destroyed.
HMENU BuildMenu()
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    if (!bar || !popup) {
        if (bar)
            DestroyMenu(bar);
        if (popup)
            DestroyMenu(popup);
        return nullptr;
    }
    // The left soft key has nothing to do here.
    AppendMenuW(bar, MF_STRING | MF_GRAYED, 0, L"");
    AppendMenuW(popup, MF_STRING, CCallLogDialog::kCmdExport, GetResString(IDS_PREVIEW_EXPORT));
    AppendMenuW(popup, MF_STRING, CCallLogDialog::kCmdClose, GetResString(IDS_CANCEL));
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(IDS_MENU));
    return bar;
}

} // namespace

// Blocks until the dialog ends. Results 1 and 2 count as a normal end, and the dialog's own close
// commands give 1.
bool CCallLogDialog::Show(HWND parent, CEOID contactOid)
{
    CCallLogDialog dialog;
    dialog.m_contactOid = contactOid;
    std::unique_ptr<HtmlItemPreview> preview(new (std::nothrow) HtmlItemPreview);
    if (!preview)
        return false;
    dialog.m_preview = preview.get();
    const std::wstring title = GetResString(IDS_PREVIEW_CALL_LOG_TITLE);
    INT_PTR result = dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned,
                                    title.c_str(), TRUE, kHeaderIcon);
    // The preview is declared after the dialog and so is destroyed before it; clearing the pointer
    // keeps the dialog from holding a dead object.
    dialog.m_preview = nullptr;
    return result == 1 || result == 2;
}

// The size is in characters and must be at least 1. A path that does not fit is cut, and the last
// character is set to null because _snwprintf does not end a text that fills its buffer.
void CCallLogDialog::GetExportPath(wchar_t* path, int size)
{
    wchar_t folder[MAX_PATH] = {};
    GetModuleFolder(folder, static_cast<int>(std::size(folder)));
    _snwprintf(path, size - 1, L"%ls\\%ls", folder, kExportFileName);
    path[size - 1] = 0;
}

BOOL CCallLogDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    try {
        m_summary = {};
        m_entries.clear();
        // This comes before LoadAndShow because m_control gets its value nowhere else in the
        // class, and LoadAndShow gives it the focus. If loading throws, the dialog still opens,
        // just without calls.
        SetUpPreviewDialog(*this, dialog, BuildMenu(), m_preview, m_control);
        WaitCursor wait;
        LoadAndShow();
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
    }
    return TRUE;
}

void CCallLogDialog::LoadAndShow()
{
    if (!LoadCallLog(m_hwnd, m_contactOid, m_summary, m_entries) || !m_preview)
        return;
    const PreviewDialogStyle style = PreviewDialogStyle::FromOptions();
    constexpr COLORREF kDefault = 0xFFFFFFFF;
    m_preview->SetupCallLogPreview(style.size, style.face, style.headerBold, style.textBold,
                                   style.noBold, nullptr, true, kDefault, kDefault, kDefault,
                                   kDefault, nullptr);
    m_preview->ShowCallLogPreview(m_summary, m_entries);
    if (m_control)
        SetFocus(m_control);
}

// The contact is opened first, then the phone is checked and the log opened; any of these failing
// returns false with the summary and entries untouched. Besides filling its output parameters, it
// marks the dialog as loaded.
bool CCallLogDialog::LoadCallLog(HWND window, CEOID contactOid, CallLogSummary& summary,
                                 std::vector<CallLogEntry>& entries)
{
    try {
        PimConnection connection = PimConnection::ConstructAndLogon(window);
        ContactItem contact;
        if (!contactOid || !contact.Open(&connection, window, contactOid, 0))
            return false;
        CDeviceInfo* device = GetDeviceInfo();
        if (!device || !device->HasPhone())
            return false;
        PhoneLibrary phone;
        HANDLE log = nullptr;
        if (!phone.IsComplete() || FAILED(phone.open(&log)))
            return false;
        const CallLogTexts texts = CallLogTexts::FromLocale();
        const wchar_t* fileAs = contact.GetPropText(PIMPR_FILEAS, true);
        CallLogTotals totals;
        CALLLOGENTRY record{};
        record.cbSize = sizeof record;
        while (SUCCEEDED(phone.get(log, &record))) {
            // Calls are matched by name, so a record without one is skipped. MakeCallLogEntry also
            // adds to the totals, which therefore cover only this contact's calls.
            if (record.pszName && IsCallFromContact(record.pszName, fileAs))
                entries.push_back(MakeCallLogEntry(record, texts, totals));
            // Texts are freed for skipped records as well, otherwise each of them would leak its
            // strings. The record is then cleared and its size set again, so that nothing from one
            // call carries over into the next.
            FreeRecordTexts(record);
            record = {};
            record.cbSize = sizeof record;
        }
        phone.close(log);
        summary.count = static_cast<int>(entries.size());
        wcsncpy(summary.contactName, fileAs, std::size(summary.contactName) - 1);
        // wcsncpy writes no ending null when the name fills the field.
        summary.contactName[std::size(summary.contactName) - 1] = 0;
        FormatCallDuration(totals.incoming, summary.incomingTotal,
                           static_cast<int>(std::size(summary.incomingTotal)));
        FormatCallDuration(totals.outgoing, summary.outgoingTotal,
                           static_cast<int>(std::size(summary.outgoingTotal)));
        // Set only after a complete read; ExportCallLog then uses the data at hand instead of
        // reading the log again.
        m_loaded = true;
        return true;
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception Thrown");
        throw;
    }
}

bool CCallLogDialog::BuildCallLogHtml(const CallLogSummary& summary,
                                      const std::vector<CallLogEntry>& entries)
{
    try {
        wchar_t now[kDateTimeChars];
        SYSTEMTIME local;
        GetLocalTime(&local);
        double date = 0;
        SystemTimeToVariantTime(&local, &date);
        FormatDateTime(date, now, kDateTimeChars);
        // The day order comes from the same test that CallLogTexts uses for the dates in the
        // entries. The page's sort script depends on the two being equal.
        const std::wstring page = BuildCallLogExportPage(summary, entries, GetWebPageAddress(0),
                                                         now, !DateOrderNotDayFirst(false));
        wchar_t path[MAX_PATH];
        GetExportPath(path, MAX_PATH);
        return ReplaceFileContents(path, ToWindows1252Html(page));
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception Thrown");
        throw;
    }
}

bool CCallLogDialog::ExportCallLog()
{
    try {
        if (!m_loaded) {
            m_summary = {};
            m_entries.clear();
            LoadCallLog(m_hwnd, m_contactOid, m_summary, m_entries);
        }
        // After a failed write an older export may still be at the path, so stopping here keeps it
        // from being mailed as the new one.
        if (!BuildCallLogHtml(m_summary, m_entries))
            return false;
        wchar_t path[MAX_PATH];
        GetExportPath(path, MAX_PATH);
        return MailExport(path);
    } catch (...) {
        LogPreviewException(kSource, __LINE__, L"Exception thrown.");
        throw;
    }
}

bool CCallLogDialog::MailExport(const wchar_t* path)
{
    wchar_t subject[256];
    _snwprintf(subject, 255, L"%ls - %ls (%ls)", GetProductName(),
               std::wstring(GetResString(IDS_PREVIEW_MAIL_SUBJECT)).c_str(), m_summary.contactName);
    subject[255] = 0;
    // The attachment list ends with a second null.
    std::wstring attachment = std::wstring(path) + L'\0';
    // The fields only point to the subject and the attachment list, so both locals must live until
    // MailComposeMessage returns. Without a file on disk the message opens with no attachment.
    MAILCOMPOSEFIELDS fields{};
    fields.cbSize = sizeof fields;
    fields.pszSubject = subject;
    fields.pszBody = L"";
    if (FileExists(path)) {
        fields.cAttachments = 1;
        fields.pszAttachments = attachment.c_str();
    }
    return SUCCEEDED(MailComposeMessage(&fields));
}

void CCallLogDialog::OnSetFocus(HWND)
{
    if (m_control)
        SetFocus(m_control);
}

void CCallLogDialog::Layout(HWND, RECT& free)
{
    FitPreviewControl(m_control, free);
}

void CCallLogDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    try {
        switch (id) {
        // The braces end the wait cursor with this case and keep the later labels from jumping
        // past its construction.
        case kCmdExport: {
            WaitCursor wait;
            ExportCallLog();
            break;
        }
        case IDOK:
        case IDCANCEL:
        case kCmdDialogOk:
        case kCmdClose:
            EndDialog(1);
            break;
        default:
            break;
        }
    } catch (...) {
        // Logged where it happened; the dialog stays usable.
    }
}

LRESULT CCallLogDialog::OnMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    try {
        switch (message) {
        case WM_PREVIEW_RELOAD: {
            // LoadCallLog appends, so without this clearing a reload would list every call twice.
            m_entries.clear();
            m_summary = {};
            WaitCursor wait;
            LoadAndShow();
            return 1;
        }
        case WM_PREVIEW_OPENITEM:
            DisplayContactCard(dialog, static_cast<CEOID>(lParam));
            return 1;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}
