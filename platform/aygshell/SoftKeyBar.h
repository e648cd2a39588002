#pragma once

#include "aygshell.h"

#include <map>
#include <set>

// Marks a dialog that SHInitDialog sized to the device screen: a bar created
// for it then takes its place at the bottom.
inline constexpr wchar_t kFullScreenDialogProp[] = L"Tarvel.FullScreenDialog";

// The soft-key menu bar: an owned pop-up strip at the bottom of the device
// screen, above its owner.
class SoftKeyBar {
public:
    // Where a key goes when this bar is the one for the window it was typed at.
    struct KeyRoute {
        bool toBar;   // the bar notifies its parent or acts on it
        bool deliver; // the window still receives the key itself
    };

    static BOOL Create(SHMENUBARINFO* info);
    // Makes the live bar `hwnd` of this thread what Create(info) would make,
    // keeping its window; false, with the bar as it was, when it cannot.
    static BOOL Reset(HWND hwnd, SHMENUBARINFO* info);
    // The bar created last for `parent`, or the last of all for null.
    static HWND Find(HWND parent);
    // The window the live bar `hwnd` serves; null for any other window.
    static HWND ParentOf(HWND hwnd);
    // The bar that takes the keys typed at `target`: the last live bar whose
    // owner is the top-level window of `target`.
    static SoftKeyBar* ForKeysOf(HWND target);
    // Shrinks `root` so that it ends where its bar begins.
    static void FitAbove(HWND root);
    static int Height();

    KeyRoute Route(UINT vk) const;
    HWND Window() const { return m_hwnd; }

    // Posted by the key look: wParam the key, lParam the modifiers.
    static constexpr UINT kKeyMessage = WM_USER + 100;

private:
    SoftKeyBar(HWND parent, HWND root, HMENU menu) : m_parent(parent), m_root(root), m_menu(menu) {}
    ~SoftKeyBar();

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PartingHook(int code, WPARAM wParam, LPARAM lParam);
    static void WatchPartings();
    // Takes the record's menu and flags, for a new bar or one reset.
    void Take(HMENU menu, const SHMENUBARINFO& info);
    // Brings the bar to where a new one would show: above the other bars,
    // and on a Smartphone or over a full-screen dialog with its owner above
    // it.
    void Place();
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnKey(UINT vk, UINT modifiers);
    void Activate(int index);
    void Paint(HDC dc);
    void PaintSipButton(HDC dc, const RECT& client) const;
    // 0 the left key, 1 the right, or kSipPart the input-panel button.
    int PartAt(int x) const;
    int SipButtonWidth() const;

    static constexpr int kSipPart = 2;

    HWND m_hwnd = nullptr;
    HWND m_parent;
    HWND m_root;
    HMENU m_menu;
    std::map<UINT, UINT> m_overrides; // key → SHMBOF_ flags
    std::set<UINT> m_held;
    bool m_sipButton = false;
    int m_pressedPart = -1;
    int m_depth = 0; // nested calls of the window procedure
    bool m_destroyed = false;
};
