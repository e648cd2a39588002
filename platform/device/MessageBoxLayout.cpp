// The device's message box is never wider than its screen: the text wraps to
// the screen's width in the system font. On a Pocket PC the buttons share one
// row below the text; a Smartphone's box covers the work area and shows its
// answers on the soft keys.

#include "MessageBoxParts.h"

#include "deviceapi.h"
#include "devicesoftkeys.h"

namespace {

// Drops each "&", so "&Try Again" becomes "Try Again". None of the answers' texts holds a literal
// ampersand that would be lost.
std::wstring Plain(const wchar_t* text)
{
    std::wstring plain;
    for (; *text; ++text)
        if (*text != L'&')
            plain += *text;
    return plain;
}

RECT WorkArea()
{
    RECT work{};
    // If the work area cannot be had, the box is laid out in the whole device screen.
    if (!DeviceSystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = GetDeviceScreenRect();
    return work;
}

// One width for all the buttons: the widest text plus 12 scaled units, at least 60 scaled units,
// but never more than a fair share of the row. With a room of 228, a gap of 6 and three answers
// the share is (228 - 2 * 6) / 3 = 72. It divides by the number of answers, so there has to be at
// least one.
int ButtonWidth(HDC dc, const std::vector<BoxAnswer>& answers, int room, int gap)
{
    int widest = DeviceScale(60);
    for (const BoxAnswer& answer : answers) {
        RECT r{};
        DrawTextW(dc, answer.text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        widest = r.right + DeviceScale(12) > widest ? r.right + DeviceScale(12) : widest;
    }
    const int count = static_cast<int>(answers.size());
    const int fair = (room - (count - 1) * gap) / count;
    return widest < fair ? widest : fair;
}

struct Measured {
    int textHeight;
    int lineHeight;
    int buttonWidth;
};

// Takes the text's wrapped height, the font's line height and the button width in one go, as all
// three need the same DC with the system font selected. The font must match the one SetFonts gives
// the controls, or the text would wrap differently from what was measured.
Measured Measure(HWND hwnd, const MessageBoxState& box, int textWidth, int room, int gap)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, DeviceGetStockObject(SYSTEM_FONT));
    RECT text{0, 0, textWidth, 0};
    // With DT_CALCRECT nothing is drawn: the text is broken at textWidth and the rectangle's
    // bottom grows to the height it needs.
    DrawTextW(dc, box.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const Measured measured{static_cast<int>(text.bottom), static_cast<int>(metrics.tmHeight),
                            ButtonWidth(dc, box.answers, room, gap)};
    // The DC gets its old font back before it is released.
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
    return measured;
}

// BoxTemplate names no font, so the controls are given theirs here by message.
void SetFonts(HWND hwnd, const MessageBoxState& box)
{
    HFONT font = static_cast<HFONT>(DeviceGetStockObject(SYSTEM_FONT));
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (box.icon)
        SendDlgItemMessageW(hwnd, kBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(box.icon), 0);
}

// The icon's side in pixels, small on a Smartphone. With no icon it is 0, which the layouts take
// as no icon column and no extra margin.
int IconSize(const MessageBoxState& box)
{
    if (!box.icon)
        return 0;
    return GetSystemMetrics(box.softKeys ? SM_CXSMICON : SM_CXICON);
}

// The Smartphone's box: the work area, the text beside the icon above the
// soft keys, scrolled when it is taller than its room.
void LayOutWithSoftKeys(HWND hwnd, MessageBoxState& box, const RECT& work)
{
    const int width = work.right - work.left;
    const int height = work.bottom - work.top;
    SetWindowPos(hwnd, nullptr, work.left, work.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(hwnd, &client);
    const int margin = DeviceScale(4);
    const int iconSize = IconSize(box);
    const int textLeft = margin + (iconSize ? iconSize + margin : 0);
    const int textWidth = client.right - textLeft - margin;
    const int strip = SoftKeyStripHeight();
    const Measured measured = Measure(hwnd, box, textWidth, client.right, margin);
    // Kept in the box's state, since the text's height may exceed the room it gets below.
    box.textHeight = measured.textHeight;
    box.lineHeight = measured.lineHeight;
    if (iconSize)
        MoveWindow(GetDlgItem(hwnd, kBoxIconId), margin, margin, iconSize, iconSize, FALSE);
    // The text gets all the room between the margins and above the strip, whatever its own height.
    MoveWindow(GetDlgItem(hwnd, kBoxTextId), textLeft, margin, textWidth,
               client.bottom - strip - 2 * margin, FALSE);
    MoveWindow(GetDlgItem(hwnd, kBoxSoftKeysId), 0, client.bottom - strip, client.right, strip,
               FALSE);
}

// The Pocket PC's box: as wide as the work area, as high as its text, with a
// row of buttons, in the middle of the work area.
void LayOutWithButtons(HWND hwnd, MessageBoxState& box, const RECT& work)
{
    RECT outer{}, client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    // The frame is what the window has beyond its client area, and it does not depend on the
    // window's present size. An outer width of 240 with a client width of 234 gives frameX = 6.
    const int frameX = (outer.right - outer.left) - client.right;
    const int frameY = (outer.bottom - outer.top) - client.bottom;
    const int width = (work.right - work.left) - frameX;
    const int margin = DeviceScale(6);
    const int iconSize = IconSize(box);
    const int textLeft = margin + (iconSize ? iconSize + margin : 0);
    const int textWidth = width - textLeft - margin;
    const int gap = margin;
    const Measured measured = Measure(hwnd, box, textWidth, width - 2 * margin, gap);
    box.textHeight = measured.textHeight;
    box.lineHeight = measured.lineHeight;

    const int buttonHeight = DeviceScale(23);
    const int count = static_cast<int>(box.answers.size());
    // The row of buttons starts below the text or the icon, whichever is taller.
    int bodyHeight = measured.textHeight > iconSize ? measured.textHeight : iconSize;
    // A text taller than the work area keeps its start and the buttons.
    const int most = (work.bottom - work.top) - frameY - 3 * margin - buttonHeight;
    // The three margins in "most" lie above the body, between body and buttons, and below the
    // buttons. With a work area 268 high, frameY 26, margin 6 and buttons of 23, the body may take
    // 268 - 26 - 18 - 23 = 201, and the whole box is then exactly 268 high.
    bodyHeight = bodyHeight < most ? bodyHeight : most;
    if (iconSize)
        MoveWindow(GetDlgItem(hwnd, kBoxIconId), margin, margin, iconSize, iconSize, FALSE);
    MoveWindow(GetDlgItem(hwnd, kBoxTextId), textLeft, margin, textWidth, bodyHeight, FALSE);
    const int top = margin + bodyHeight + margin;
    // Centers the row: for a width of 234 with three buttons of 60 and gaps of 6, x starts at (234
    // - 180 - 12) / 2 = 21. ButtonWidth was given the width less two margins, so the row keeps
    // clear of the edges.
    int x = (width - count * measured.buttonWidth - (count - 1) * gap) / 2;
    for (const BoxAnswer& answer : box.answers) {
        MoveWindow(GetDlgItem(hwnd, answer.id), x, top, measured.buttonWidth, buttonHeight, FALSE);
        x += measured.buttonWidth + gap;
    }
    const int height = top + buttonHeight + margin + frameY;
    const int y = work.top + ((work.bottom - work.top) - height) / 2;
    SetWindowPos(hwnd, nullptr, work.left, y, width + frameX, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// The order of the answers matters: it is the order of the buttons from left to right, the one
// DefaultAnswer counts in, and the one the soft keys take their texts from. The list is never
// empty, as an unknown type gets a lone OK, and the functions below rely on that.
std::vector<BoxAnswer> AnswersOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, L"&Abort"}, {IDRETRY, L"&Retry"}, {IDIGNORE, L"&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO:
        return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, L"&Retry"}, {IDCANCEL, L"Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, L"Cancel"}, {IDTRYAGAIN, L"&Try Again"}, {IDCONTINUE, L"&Continue"}};
    default:
        return {{IDOK, L"OK"}};
    }
}

bool HasAnswer(const MessageBoxState& box, int id)
{
    for (const BoxAnswer& answer : box.answers)
        if (answer.id == id)
            return true;
    return false;
}

// Cancel is looked for before No, so Yes/No/Cancel gives Cancel. Abort/Retry/Ignore has neither
// and more than one answer, so it gives 0.
int BackAnswer(const MessageBoxState& box)
{
    for (int id : {IDCANCEL, IDNO})
        if (HasAnswer(box, id))
            return id;
    return box.answers.size() == 1 ? box.answers[0].id : 0;
}

int DefaultAnswer(const MessageBoxState& box)
{
    // The default-button flags are multiples of MB_DEFBUTTON2, so the division gives a zero-based
    // index: MB_DEFBUTTON3 is 0x200 / 0x100 = 2. An index past the last answer, such as that one
    // for OK/Cancel, falls back to the first.
    const size_t index = (box.type & MB_DEFMASK) / MB_DEFBUTTON2;
    return box.answers[index < box.answers.size() ? index : 0].id;
}

std::wstring LeftSoftKey(const MessageBoxState& box)
{
    return Plain(box.answers[0].text);
}

std::wstring RightSoftKey(const MessageBoxState& box)
{
    switch (box.answers.size()) {
    case 1:
        return L"";
    case 2:
        return Plain(box.answers[1].text);
    default:
        return L"Menu";
    }
}

// The caption is set last, once the box is laid out: whoever finds a box by
// its caption finds it whole, its text included.
DialogTemplate BoxTemplate(const MessageBoxState& box)
{
    // Without these styles the Smartphone's box has no caption or border taking room from the
    // text.
    const DWORD frame = box.softKeys ? 0 : WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // This size and the 1 by 1 of the items are provisional; LayOutBox sets the real ones once the
    // windows exist.
    DialogTemplate dialog(WS_POPUP | frame, L"", 10, 10);
    if (box.icon)
        dialog.Add(DialogTemplate::kStatic, L"", kBoxIconId, 0, 0, 1, 1, SS_ICON);
    // The Smartphone's text is drawn by the box, which scrolls it.
    dialog.Add(DialogTemplate::kStatic, box.text, kBoxTextId, 0, 0, 1, 1,
               (box.softKeys ? SS_OWNERDRAW : SS_LEFT) | SS_NOPREFIX);
    if (box.softKeys) {
        const std::wstring keys = LeftSoftKey(box) + L"\t" + RightSoftKey(box);
        dialog.Add(DialogTemplate::kStatic, keys.c_str(), kBoxSoftKeysId, 0, 0, 1, 1, SS_OWNERDRAW);
        return dialog;
    }
    for (const BoxAnswer& answer : box.answers)
        dialog.Add(DialogTemplate::kButton, answer.text, static_cast<WORD>(answer.id), 0, 0, 1, 1,
                   WS_TABSTOP | BS_PUSHBUTTON);
    return dialog;
}

// Needs the dialog's controls to exist already, as they are found by their ids. Besides placing
// them it fills in the box's textHeight and lineHeight.
void LayOutBox(HWND hwnd, MessageBoxState& box)
{
    SetFonts(hwnd, box);
    const RECT work = WorkArea();
    if (box.softKeys)
        LayOutWithSoftKeys(hwnd, box, work);
    else
        LayOutWithButtons(hwnd, box, work);
}
