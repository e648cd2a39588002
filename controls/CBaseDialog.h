#pragma once

#include <windows.h>
#include <aygshell.h>

// The dialog templates of the executable: every dialog runs over one of them
// and creates its controls in code.
constexpr UINT kDialogTemplateCaptioned = 350;
constexpr UINT kDialogTemplatePlain = 351; // the letter index and the view launcher

// The base of the program's modal dialogs. It runs the modal loop, binds the
// dialog window to the object, turns dialog messages into calls of its
// handler slots, keeps the optional header bar at the top, builds the
// soft-key bar and ends the dialog when the Back key comes up. UI thread only.
class CBaseDialog {
public:
    CBaseDialog();
    virtual ~CBaseDialog() = default;
    CBaseDialog(const CBaseDialog&) = delete;
    CBaseDialog& operator=(const CBaseDialog&) = delete;

    // The handler slots, in their fixed order. Slots with a result give what
    // the dialog procedure returns.
    virtual INT_PTR DoModal(HWND parent, HINSTANCE instance, UINT templateId,
                            const wchar_t* headerTitle, BOOL header, int headerIconId);
    virtual BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags);
    virtual void OnSize(HWND dialog, UINT type, int width, int height);
    virtual void Layout(HWND dialog, RECT& free);
    virtual void OnKillFocus(HWND gaining);
    virtual void OnSetFocus(HWND losing);
    virtual LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId, UINT code);
    virtual void OnTimer(HWND dialog, UINT_PTR id);
    virtual void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key);
    virtual void OnCommand(HWND dialog, UINT id, HWND control, UINT code);
    virtual void OnSettingChange(HWND dialog, WPARAM wParam, LPARAM lParam);
    virtual void OnDestroy(HWND dialog);
    virtual void OnClose(HWND dialog);
    virtual void OnActivate(HWND dialog, UINT state, HWND other, BOOL minimized);
    // kind 0 to 6: WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
    virtual HBRUSH OnCtlColor(HWND dialog, HDC dc, HWND control, int kind);
    virtual LRESULT OnGetDlgCode(HWND dialog, LPARAM lParam);
    virtual void OnDrawItem(HWND dialog, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnKeyDown(UINT key, LPARAM keyData);
    virtual void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu);
    virtual BOOL OnPaint();
    virtual LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // Replaces the soft-key bar. Without the keep flag a Pocket PC's bar has
    // no input-panel button; a null instance means the executable's module.
    HWND CreateMenuBar(HWND parent, HINSTANCE resources, UINT_PTR menu, BOOL keepSipButton,
                       DWORD flags);
    HWND CreateMenuBarEx(SHMENUBARINFO* info);
    // Sends the override for the first key and each further non-zero key;
    // nothing without a bar.
    void OverrideSoftKeys(UINT key1, UINT key2, UINT key3, UINT key4, UINT key5, WORD mask,
                          WORD bits);
    // The header's row of right-hand icons, repainted; nothing without a header.
    void SetHeaderIcons(int slotWidth, int count, const HICON* icons);
    void EndDialog(INT_PTR result);

    HWND GetDialogWindow() const { return m_hwnd; }
    HWND GetMenuBar() const { return m_menuBar; }
    HWND GetHeaderWindow() const { return m_header; }

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    HWND m_hwnd = nullptr;
    SHACTIVATEINFO m_activateInfo = {};
    HWND m_menuBar = nullptr;
    UINT m_templateId = 0;
    HINSTANCE m_instance = nullptr;
    const wchar_t* m_headerTitle = nullptr;
    BOOL m_hasHeader = FALSE;
    int m_headerIconId = 0;
    HWND m_header = nullptr;

private:
    INT_PTR Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
