#include "controls/LetterSelector.h"

#include <devicecompat.h>

#include <cwchar>

#include "controls/SelectorMessages.h"
#include "controls/SelectorSupport.h"
#include "core/CFontCache.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/ScreenScaling.h"

namespace {

constexpr const wchar_t* kRingLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ#";
constexpr int kLetterPoints = 48;

} // namespace

LetterRing::LetterRing() : letters{}, position(letters), visibleCount(3)
{
    wcscpy(letters, kRingLetters);
}

wchar_t LetterRing::Selected() const
{
    const wchar_t* next = position + 1;
    return *next ? *next : letters[0];
}

void LetterRing::Next()
{
    ++position;
    if (*position == 0)
        position = letters;
}

void LetterRing::Previous()
{
    if (position == letters)
        position = letters + wcslen(letters) - 1;
    else
        --position;
}

bool LetterRing::Select(wchar_t letter)
{
    wchar_t* found = letter ? wcschr(letters, letter) : nullptr;
    if (!found)
        return false;
    position = found;
    Previous();
    return true;
}

LetterSelector::LetterSelector() = default;

LetterSelector::~LetterSelector()
{
    FreeFont();
}

void LetterSelector::Setup(HWND measureWindow, void* ownerData, wchar_t letter, SIZE* size)
{
    m_ownerData = ownerData;
    m_ring.Select(letter);
    m_margin = GetScaledMetrics().X(3);
    FreeFont();
    const SelectorSupport& support = GetSelectorSupport();
    m_font =
        support.createSystemFont
            ? support.createSystemFont(kLetterPoints, kFontStyleBoldAlways)
            : GetSystemFontCache()->CreateUncachedFont(kLetterPoints, kFontStyleBoldAlways, true);
    m_lineHeight = 0;
    if (HDC dc = GetDC(measureWindow)) {
        ScopedSelectObject font(dc, m_font);
        TEXTMETRICW tm = {};
        if (GetTextMetricsW(dc, &tm))
            m_lineHeight = tm.tmHeight + tm.tmInternalLeading;
        ReleaseDC(measureWindow, dc);
    }
    const int side = m_lineHeight + 2 * m_margin;
    m_width = m_height = side;
    m_controlRect = {0, 0, side - 1, side - 1};
    if (size)
        *size = {side, side};
}

HWND LetterSelector::Create(DWORD style, DWORD exStyle, int x, int y, int width, int height,
                            HWND parent, UINT id, HINSTANCE instance)
{
    if (!CreateWnd(L"TvlLetterSelect", L"", style, exStyle, x, y, width, height, parent, id,
                   instance, 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))))
        return nullptr;
    return m_hwnd;
}

wchar_t LetterSelector::GetLetter() const
{
    return m_ring.position ? m_ring.Selected() : 0;
}

void LetterSelector::FreeFont()
{
    if (m_font) {
        DeleteObject(m_font);
        m_font = nullptr;
    }
}

void LetterSelector::PostConfirmation()
{
    PostMessageW(GetParent(m_hwnd), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(m_hwnd), SELECTION_CONFIRMED),
                 reinterpret_cast<LPARAM>(m_hwnd));
}

void LetterSelector::OnDestroy()
{
    FreeFont();
}

void LetterSelector::OnPaint(CMemoryDC& dc, PAINTSTRUCT&)
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    CMemoryDC* buffer = dc.CreateBuffer(client.right, client.bottom);
    if (!buffer)
        return;
    HDC target = buffer->GetDC();
    FillRect(target, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (HIMAGELIST background = SelectorImage(0))
        TileImageList(target, client, background, 0);

    const wchar_t letter[2] = {GetLetter(), 0};
    // A white halo keeps the letter readable on any picture.
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    const POINT halo[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const POINT& offset : halo) {
        RECT r = client;
        OffsetRect(&r, offset.x, offset.y);
        DrawTextStyled(target, letter, 1, &r, format, m_font, RGB(255, 255, 255), CLR_INVALID,
                       TRANSPARENT, true, nullptr);
    }
    DrawTextStyled(target, letter, 1, &client, format, m_font, GetSysColor(COLOR_WINDOWTEXT),
                   CLR_INVALID, TRANSPARENT, true, nullptr);
    dc.Blit(0, 0);
}

void LetterSelector::OnMessage(UINT message, WPARAM, LPARAM)
{
    if (message == WM_SELECTOR_CONFIRM) {
        PostConfirmation();
        SetHandled(0);
    }
}

void LetterSelector::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kUpRepeatTimer:
        m_ring.Previous();
        InvalidateRect(m_hwnd, nullptr, FALSE);
        break;
    case kDownRepeatTimer:
        m_ring.Next();
        InvalidateRect(m_hwnd, nullptr, FALSE);
        break;
    case kConfirmTimer:
        KillTimer(m_hwnd, kConfirmTimer);
        PostMessageW(m_hwnd, WM_KEYUP, VK_RETURN, 0);
        break;
    default:
        return;
    }
    SetHandled(0);
}

void LetterSelector::OnGetDlgCode(LPARAM, WPARAM)
{
    SetHandled(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_DEFPUSHBUTTON |
               DLGC_WANTCHARS);
}

void LetterSelector::OnKeyDown(UINT virtualKey, LPARAM)
{
    QueryKeyState(virtualKey);
    // The keyboard's own repeats are ignored: the timers step while a key is held.
    if (virtualKey == VK_UP) {
        KillTimer(m_hwnd, kConfirmTimer);
        if (!m_upRepeat) {
            SetTimer(kUpRepeatTimer, kRepeatMs, nullptr);
            m_upRepeat = true;
            m_ring.Previous();
            InvalidateRect(m_hwnd, nullptr, FALSE);
        }
    } else if (virtualKey == VK_DOWN) {
        KillTimer(m_hwnd, kConfirmTimer);
        if (!m_downRepeat) {
            SetTimer(kDownRepeatTimer, kRepeatMs, nullptr);
            m_downRepeat = true;
            m_ring.Next();
            InvalidateRect(m_hwnd, nullptr, FALSE);
        }
    }
    SetHandled(1);
}

void LetterSelector::OnKeyUp(UINT virtualKey, LPARAM)
{
    if (virtualKey == VK_RETURN) {
        PostConfirmation();
    } else if (virtualKey == VK_UP && m_upRepeat) {
        KillTimer(m_hwnd, kUpRepeatTimer);
        m_upRepeat = false;
        SetTimer(kConfirmTimer, kConfirmMs, nullptr);
    } else if (virtualKey == VK_DOWN && m_downRepeat) {
        KillTimer(m_hwnd, kDownRepeatTimer);
        m_downRepeat = false;
        SetTimer(kConfirmTimer, kConfirmMs, nullptr);
    }
}
