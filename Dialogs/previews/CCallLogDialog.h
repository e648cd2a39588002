#pragma once

#include <windows.h>

#include <pimstore.h>

#include "HTML Preview Control/PreviewRecords.h"
#include "controls/CBaseDialog.h"
#include "Dialogs/previews/PreviewIds.h"

#include <vector>

class HtmlItemPreview;

// The calls exchanged with one contact, read from the phone's call log and
// shown as a page; its menu exports them as a sortable HTML file and mails it.
class CCallLogDialog : public CBaseDialog {
public:
    static constexpr UINT kCmdExport = IDM_PREVIEW_EXPORT;
    static constexpr UINT kCmdClose = IDM_PREVIEW_CLOSE;

    CCallLogDialog() = default;

    // Runs the dialog for the contact; true when it ended normally.
    static bool Show(HWND parent, CEOID contactOid);

    // Reads the contact's calls into the summary and the entries; false on a
    // device without a phone, for an unknown contact or an unreadable log.
    bool LoadCallLog(HWND window, CEOID contactOid, CallLogSummary& summary,
                     std::vector<CallLogEntry>& entries);
    // Writes the export file; false when it could not be written whole.
    bool BuildCallLogHtml(const CallLogSummary& summary, const std::vector<CallLogEntry>& entries);
    // Loads when the first read failed, writes the export file and mails it.
    bool ExportCallLog();

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    const CallLogSummary& GetSummary() const { return m_summary; }
    const std::vector<CallLogEntry>& GetEntries() const { return m_entries; }
    HWND GetControl() const { return m_control; }
    // The export file in the program's folder.
    static void GetExportPath(wchar_t* path, int size);

private:
    void LoadAndShow();
    bool MailExport(const wchar_t* path);

    CEOID m_contactOid = 0;
    HWND m_control = nullptr;
    CallLogSummary m_summary = {};
    std::vector<CallLogEntry> m_entries;
    bool m_loaded = false;
    HtmlItemPreview* m_preview = nullptr;
};
