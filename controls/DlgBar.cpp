/*
 * Creates, fills and paints the title strip of the full-screen dialogs. Height, separator lines,
 * font and colours are process-wide, while title and icons sit in a record attached to each
 * window. InitDlgBar has to run before CreateDlgBar, as the height is 0 until then.
 * SetDlgBarContent creates the record, so right-hand icons can be set only after it, and calling
 * it again drops them. On WM_PAINT the window procedure hands the record to PaintDlgBar, which
 * gets its positions from ComputeDlgBarLayout, a function of its arguments alone.
 */
#include "controls/DlgBar.h"

#include <devicecompat.h>

#include <new>

#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/GuardedCall.h"
#include "core/ScreenScaling.h"

namespace {

bool g_classRegistered = false;
int g_height = 0;
HFONT g_font = nullptr;
int g_lineCount = 1;
COLORREF g_colorLeft = RGB(0xFF, 0x96, 0x00);
COLORREF g_colorRight = RGB(0xFF, 0xE4, 0xC6);
COLORREF g_colorText = RGB(0x81, 0x4C, 0x00);

// Above this many dots per inch the bar gets a second separator line.
constexpr int kTwoLineDpi = 131;

// The limit itself still counts as low: 131 gives one line, 132 gives two.
int LineCountForDpi(int dpiY)
{
    return dpiY > kTwoLineDpi ? 2 : 1;
}

// Null until SetDlgBarContent has stored a record, so callers have to test the result.
DlgBarData* DataOf(HWND bar)
{
    return reinterpret_cast<DlgBarData*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
}

// Frees what the record owns; the right-hand icons and the image list stay with the caller.
void FreeData(DlgBarData* data)
{
    if (!data)
        return;
    if (data->title)
        LocalFree(data->title);
    if (data->smallIcon)
        DestroyIcon(data->smallIcon);
    if (data->largeIcon)
        DestroyIcon(data->largeIcon);
    delete data;
}

bool RegisterDlgBarClass(HINSTANCE instance)
{
    // A failed registration leaves the flag false, so the next bar tries again.
    if (g_classRegistered)
        return true;
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = GuardedWindowProc<DlgBarWndProc, L"DlgBarWndProc">;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kDlgBarClassName;
    g_classRegistered = RegisterClassW(&wc) != 0;
    return g_classRegistered;
}

// 96 gives 16, 128 and 131 give 22, 192 gives 32.
int IconSizeForDpi(int dpiX)
{
    if (dpiX == 128 || dpiX == 131)
        return 22;
    return dpiX > kTwoLineDpi ? 32 : 16;
}

} // namespace

// With 96 DPI, a screen 240 wide, height 22, one line, a left icon from a handle and two right
// icons in 16-pixel slots: the left icon is at (4, 2), since (22 - 1 - 16) / 2 = 2; the text runs
// from 4 + 16 + 5 = 25 to 240 - 5 = 235; the right icons start at 235 - 16 + 1 - 3 = 217 and, one
// slot and gap further left, at 198.
DlgBarLayout ComputeDlgBarLayout(int dpiX, int dpiY, int screenWidth, int headerHeight,
                                 int lineCount, bool hasIconHandle, bool hasImageList,
                                 int slotWidth, int rightCount)
{
    DlgBarLayout layout;
    layout.iconSize = IconSizeForDpi(dpiX);
    layout.background = {0, 0, screenWidth, headerHeight - 1};
    layout.text = layout.background;
    layout.text.bottom -= lineCount;

    int iconY = 0;
    if (hasIconHandle) {
        int x = ScaleForDpi(4, dpiY);
        iconY = (headerHeight - lineCount - layout.iconSize) / 2;
        layout.icon = {x, iconY};
        layout.text.left += layout.iconSize + x;
    } else if (hasImageList) {
        layout.icon = {0, 0};
        layout.text.left += layout.iconSize;
    }
    int margin = ScaleForDpi(5, dpiX);
    layout.text.left += margin;
    layout.text.right -= margin;

    // The positions go into a fixed array, so the count is limited before the loop writes to it.
    if (rightCount > DlgBarData::kMaxRightIcons)
        rightCount = DlgBarData::kMaxRightIcons;
    layout.rightCount = rightCount > 0 ? rightCount : 0;
    int gap = ScaleForDpi(3, dpiX);
    int x = layout.text.right - slotWidth + 1 - gap;
    // Placed from the right edge inwards, so the last icon is the rightmost and the order of the
    // array is kept on screen. They share the left icon's top, which is 0 unless that icon comes
    // from a handle.
    for (int i = layout.rightCount - 1; i >= 0; --i) {
        layout.rightIcons[i] = {x, iconY};
        x -= gap + slotWidth;
    }
    return layout;
}

// Leaves out the separator lines InitDlgBar adds: at 96 DPI 22 - 1 = 21 plus one line is 22, at
// 192 DPI 44 - 1 - 1 = 42 plus two lines is 44.
int DlgBarBaseHeight(int dpiY)
{
    return ScaleForDpi(22, dpiY) - (dpiY > kTwoLineDpi ? 1 : 0) - 1;
}

// Bars that exist already keep their window size until FitDlgBarToParent is called for them.
void InitDlgBar(int baseHeight, HFONT font)
{
    g_lineCount = LineCountForDpi(GetScreenDeviceCaps(LOGPIXELSY));
    g_height = baseHeight + g_lineCount;
    g_font = font;
}

int GetDlgBarHeight()
{
    return g_height;
}

int GetDlgBarLineCount()
{
    return g_lineCount;
}

void SetDlgBarColors(COLORREF left, COLORREF right, COLORREF text)
{
    g_colorLeft = left;
    g_colorRight = right;
    g_colorText = text;
}

HWND CreateDlgBar(HWND parent, const wchar_t* title, HINSTANCE instance, DWORD style, int x, int y)
{
    if (!RegisterDlgBarClass(instance))
        return nullptr;
    RECT parentRect = {};
    GetWindowRect(parent, &parentRect);
    int width = parentRect.right - parentRect.left + 1;
    HWND bar = CreateWindowExW(0, kDlgBarClassName, title ? title : L"",
                               style ? style : WS_CHILD | WS_VISIBLE, x, y, width, g_height, parent,
                               nullptr, instance, nullptr);
    // Moves the bar to the parent's top-left corner and sets its width again, so x, y and width
    // above do not last. When creation failed, the call does nothing and null is returned.
    FitDlgBarToParent(bar, parent);
    return bar;
}

void FitDlgBarToParent(HWND bar, HWND parent)
{
    if (!IsWindow(bar) || !IsWindow(parent))
        return;
    RECT client = {};
    GetClientRect(parent, &client);
    MoveWindow(bar, 0, 0, client.right - client.left + 1, g_height, TRUE);
}

void SetDlgBarContent(HWND bar, const wchar_t* title, int iconId, HINSTANCE module,
                      HIMAGELIST images, const BYTE* icoData, DWORD icoSize)
{
    if (!IsWindow(bar))
        return;
    // The old record is freed and its pointer cleared before the new one is allocated; if that
    // fails the window simply has no record and doesn't point to freed memory.
    FreeData(DataOf(bar));
    SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
    // The braces zero the members, so FreeData can run on a record that is only partly filled.
    auto* data = new (std::nothrow) DlgBarData{};
    if (!data)
        return;
    SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    if (title) {
        size_t length = wcslen(title);
        // Room beyond the title, as the record has always had.
        data->title = static_cast<wchar_t*>(LocalAlloc(LPTR, (length + 26) * sizeof(wchar_t)));
        // If the title's block can't be allocated the bar is still usable and draws an empty
        // title.
        if (data->title)
            wcscpy_s(data->title, length + 26, title);
    }
    data->iconId = iconId;
    data->module = module;
    data->imageList = images;
    // Both sizes are made once here, so painting only has to pick one.
    if (iconId == -1 && icoData && icoSize) {
        data->iconReader.LoadIconData(icoData, icoSize, 16, 24, true, &data->smallIcon);
        data->iconReader.LoadIconData(icoData, icoSize, 32, 24, true, &data->largeIcon);
    }
}

void SetDlgBarRightIcons(HWND bar, int slotWidth, int count, const HICON* icons)
{
    DlgBarData* data = IsWindow(bar) ? DataOf(bar) : nullptr;
    if (!data)
        return;
    // The item details dialog can offer more icons than the bar has slots;
    // the ones beyond them are not shown.
    if (count > DlgBarData::kMaxRightIcons)
        count = DlgBarData::kMaxRightIcons;
    if (count < 0 || !icons)
        count = 0;
    data->rightSlotWidth = slotWidth;
    data->rightCount = count;
    // Only the handles are copied, so the caller has to keep the icons alive as long as the bar
    // can paint them.
    for (int i = 0; i < count; ++i)
        data->rightIcons[i] = icons[i];
    data->hasRightIcons = TRUE;
}

// The pointer holds until the next SetDlgBarContent or the window's destruction, both of which
// free the record.
const DlgBarData* GetDlgBarData(HWND bar)
{
    return IsWindow(bar) ? DataOf(bar) : nullptr;
}

// The left icon comes from one of three places: the record's own icons for id -1, a resource of
// the module, or the image list when no handle was found.
void PaintDlgBar(HDC dc, DlgBarData* data)
{
    if (!dc || !data)
        return;
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    int iconSize = IconSizeForDpi(dpiX);

    HICON icon = nullptr;
    bool loaded = false;
    if (data->iconId == -1) {
        // Only the 32-pixel size takes the large icon; 16 and 22 both take the small one.
        icon = iconSize == 32 ? data->largeIcon : data->smallIcon;
    } else if (!data->imageList && data->iconId != 0) {
        // Loaded anew for each paint and not shared, so it must be destroyed after drawing; the
        // record's own icons must not be.
        icon = static_cast<HICON>(LoadImageW(data->module, MAKEINTRESOURCEW(data->iconId),
                                             IMAGE_ICON, iconSize, iconSize, 0));
        loaded = icon != nullptr;
    }
    bool fromList = !icon && data->imageList;
    DlgBarLayout layout = ComputeDlgBarLayout(
        dpiX, dpiY, GetSystemMetrics(SM_CXSCREEN), g_height, g_lineCount, icon != nullptr, fromList,
        data->rightSlotWidth, data->hasRightIcons ? data->rightCount : 0);

    FillGradientH(dc, layout.background, g_colorLeft, g_colorRight);
    {
        ScopedSelectObject pen(dc, GetStockObject(BLACK_PEN));
        // Lines stack upwards from the bottom edge. LineTo leaves out its end point, hence the
        // extra pixel on the right.
        for (int i = 0; i < g_lineCount; ++i) {
            int y = layout.background.bottom - i;
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, layout.background.right + 1, y);
        }
    }
    if (icon) {
        DrawIconEx(dc, layout.icon.x, layout.icon.y, icon, 0, 0, 0, nullptr, DI_NORMAL);
        if (loaded)
            DestroyIcon(icon);
    } else if (fromList) {
        ImageList_Draw(data->imageList, data->iconId, dc, 0, 0, ILD_TRANSPARENT);
    }

    ScopedSelectObject font(dc, g_font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, g_colorText);
    // The title is one line; the desktop centres it vertically only as such.
    DrawTextW(dc, data->title ? data->title : L"", -1, &layout.text,
              DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);

    for (int i = 0; i < layout.rightCount; ++i)
        if (data->rightIcons[i])
            DrawIconEx(dc, layout.rightIcons[i].x, layout.rightIcons[i].y, data->rightIcons[i], 0,
                       0, 0, nullptr, DI_NORMAL);
}

LRESULT CALLBACK DlgBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY: {
        DlgBarData* data = DataOf(window);
        // The pointer is cleared first, so a later message to this window can't reach the freed
        // record.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        FreeData(data);
        break;
    }
    case WM_PAINT: {
        DlgBarData* data = DataOf(window);
        // Without a record the default procedure handles the paint, which leaves the class's white
        // background.
        if (!data)
            break;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintDlgBar(dc, data);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
