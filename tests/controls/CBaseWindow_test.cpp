/*
 * Drives a recording subclass of CBaseWindow through real windows and compares the text its
 * overrides leave in g_log with the lines expected. Send stores the message number in the Recorder
 * and then sends it; the override formats its decoded arguments and hands the line to Slot, which
 * logs it and may claim the message with a result from the claims map. Posted messages reach the
 * same overrides through Pump, but without updating that number. The log, the foreign call
 * counter, the device traits and the menu hook are global, so the fixture resets or restores them
 * around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <deviceapi.h>

#include "controls/CBaseWindow.h"
#include "core/DeviceTraits.h"

namespace {

constexpr wchar_t kClass[] = L"TvlTestWindow";
constexpr wchar_t kForeignClass[] = L"TvlTestForeign";

// Everything the test windows and the stand-in shell saw, in order.
std::vector<std::string> g_log;

void Log(const std::string& line)
{
    g_log.push_back(line);
}

// Takes handle-sized integers, flags and characters alike and writes them as decimal numbers, so
// the character L'x' logs as 120.
std::string Str(long long v)
{
    return std::to_string(v);
}

// Drains this thread's queue at least once, even for 0 milliseconds. The elapsed time is an
// unsigned difference, which stays right when GetTickCount wraps round to zero.
void Pump(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Gives up the processor between passes so that timers can come due without a busy loop.
        Sleep(1);
    } while (GetTickCount() - start < milliseconds);
}

// Pumps until the log holds the line the number of times asked (a busy
// machine may hold a timer back), or the bound passes.
bool PumpUntilLogged(const std::string& line, int times, DWORD boundMs = 30000)
{
    DWORD start = GetTickCount();
    do {
        Pump(10);
        // Counts over the whole log, including lines written before the call, so a caller that
        // wants fresh lines has to clear g_log first.
        if (std::count(g_log.begin(), g_log.end(), line) >= times)
            return true;
    } while (GetTickCount() - start < boundMs);
    return false;
}

// A window of another class, whose procedure counts what reaches it and
// answers 77.
int g_foreignCalls = 0;
// The 77 belongs to WM_USER + 9 alone, so a sender that gets 77 back knows this procedure
// answered. The other two logged messages return 0, and the rest take default processing without
// leaving a line.
LRESULT CALLBACK ForeignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 9 || message == WM_DESTROY || message == WM_EXITMENULOOP) {
        ++g_foreignCalls;
        Log("foreign " + Str(message));
        return message == WM_USER + 9 ? 77 : 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateForeignWindow(HWND parent = nullptr)
{
    // Registering the same class name twice in one module fails, so success is remembered. After a
    // failure the flag stays false and the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ForeignProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kForeignClass;
        registered = RegisterClassW(&wc) != 0;
    }
    // A window with a parent has to be a WS_CHILD to live inside it. Neither style includes
    // WS_VISIBLE, so these windows stay hidden.
    return CreateWindowExW(0, kForeignClass, L"", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 100, 100,
                           parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A CBaseWindow whose overrides turn their arguments into one log line each. Where an argument
// can't be written as a fixed number, such as a window handle or a screen position, the override
// logs 1 or 0 for whether it matches the value worked out here.
class Recorder : public CBaseWindow {
public:
    // Messages whose slot claims them, with the result to return.
    std::map<UINT, LRESULT> claims;
    // The key Slot looks up in claims. It keeps its value until the next Send, so a message nested
    // inside a sent one, or posted later, is looked up under the number sent last.
    UINT current = 0;
    LPARAM createdWith = 0;

    // The title and the 42 are the values the creation test looks for afterwards, so changing them
    // here means changing that test too.
    bool Create(HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW)
    {
        return CreateWnd(kClass, L"Title", style, 0, 0, 0, 240, 200, parent, 5, nullptr, 42,
                         static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void SetDelayedArgument(LPARAM argument) { m_delayedActionArgument = argument; }
    // Moves the pen-down time back and leaves the point alone. Call it after PenDownAt, which sets
    // the time to now and would undo it.
    void PenDownAgo(DWORD milliseconds) { m_penDownTime = GetTickCount() - milliseconds; }
    void PenDownAt(int x, int y)
    {
        m_penDownX = x;
        m_penDownY = y;
        m_penDownTime = GetTickCount();
    }
    const SHRGINFO& Gesture() const { return m_gesture; }
    const SHACTIVATEINFO& ActivateInfo() const { return m_activateInfo; }

    // Bypasses Slot, so creation leaves no OnCreate line in the log. As a WM_CREATE result, -1
    // would make CreateWindowExW destroy the window and return null; the tests expect Create to
    // succeed all the same.
    void OnCreate(WindowCreateParams* params) override
    {
        createdWith = params->userValue;
        SetHandled(-1); // must not fail the creation
    }
    void OnDestroy() override { Slot("OnDestroy"); }
    void OnClose() override { Slot("OnClose"); }
    void OnActivate(UINT state, BOOL minimized, HWND) override
    {
        Slot("OnActivate " + Str(state) + " " + Str(minimized));
    }
    // Logs "dc" when the memory context wraps the very HDC in the paint record and reports itself
    // attached; otherwise the line ends in "?" and the paint test finds no match.
    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override
    {
        Slot(std::string("OnPaint ") + (dc.GetDC() == paint.hdc && dc.IsAttached() ? "dc" : "?"));
    }
    void OnDrawItem(WPARAM w, LPARAM l) override { Slot("OnDrawItem " + Str(w) + " " + Str(l)); }
    void OnMeasureItem(WPARAM w, LPARAM) override { Slot("OnMeasureItem " + Str(w)); }
    void OnCommand(UINT id, HWND control, UINT code) override
    {
        Slot("OnCommand " + Str(id) + " " + Str(code) + " " + Str(control == GetHwnd()));
    }
    void OnNotify(NMHDR*, HWND, UINT_PTR id, UINT code) override
    {
        Slot("OnNotify " + Str(id) + " " + Str(code));
    }
    // Logs just the 100 messages from WM_USER, written as offsets, and WM_APP. Others that arrive
    // here pass silently and can't upset tests that compare the whole log.
    void OnMessage(UINT message, WPARAM w, LPARAM) override
    {
        if (message >= WM_USER && message < WM_USER + 100)
            Slot("OnMessage " + Str(message - WM_USER) + " " + Str(w));
        else if (message == WM_APP)
            Slot("OnMessage app");
    }
    void OnTimer(UINT_PTR id) override { Slot("OnTimer " + Str(id)); }
    void OnDelayedAction(LPARAM argument) override { Slot("OnDelayedAction " + Str(argument)); }
    void OnSize(UINT type, int w, int h) override
    {
        Slot("OnSize " + Str(type) + " " + Str(w) + " " + Str(h));
    }
    // Converts the client point to the screen itself and logs 1 when both coordinates agree with
    // the pair the base class passed in.
    void OnMove(int x, int y, int sx, int sy) override
    {
        POINT p = {x, y};
        ClientToScreen(GetHwnd(), &p);
        Slot("OnMove " + Str(x) + " " + Str(y) + " " + Str(p.x == sx && p.y == sy));
    }
    // Logs the position from the message and the one in the scroll record separately, since the
    // two can differ: a thumb message may carry -2 while the bar stands at 20.
    void OnVScroll(HWND, UINT code, int position, SCROLLINFO& info) override
    {
        Slot("OnVScroll " + Str(code) + " " + Str(position) + " " + Str(info.nPos) + " " +
             Str(info.nMax));
    }
    void OnHScroll(HWND, UINT code, int position, SCROLLINFO&) override
    {
        Slot("OnHScroll " + Str(code) + " " + Str(position));
    }
    void OnInitMenuPopup(HMENU, UINT index, BOOL system) override
    {
        Slot("OnInitMenuPopup " + Str(index) + " " + Str(system));
    }
    void OnEnterMenuLoop(WPARAM w) override { Slot("OnEnterMenuLoop " + Str(w)); }
    void OnExitMenuLoop(WPARAM w) override { Slot("OnExitMenuLoop " + Str(w)); }
    void OnSettingChange(WPARAM w, LPARAM) override { Slot("OnSettingChange " + Str(w)); }
    // The expected kinds count from WM_CTLCOLORMSGBOX: that message, 0x132, gives 0 and
    // WM_CTLCOLORSTATIC, 0x138, gives 6.
    void OnCtlColor(HDC, HWND, int kind) override { Slot("OnCtlColor " + Str(kind)); }
    void OnGetDlgCode(LPARAM, WPARAM w) override { Slot("OnGetDlgCode " + Str(w)); }
    void OnHotKey(int id, UINT modifiers, UINT key) override
    {
        Slot("OnHotKey " + Str(id) + " " + Str(modifiers) + " " + Str(key));
    }
    void OnKeyDown(UINT key, LPARAM) override { Slot("OnKeyDown " + Str(key)); }
    void OnKeyUp(UINT key, LPARAM) override { Slot("OnKeyUp " + Str(key)); }
    void OnChar(wchar_t c, LPARAM) override { Slot("OnChar " + Str(c)); }
    void OnHelp() override { Slot("OnHelp"); }
    void OnPenDown(UINT keys, int x, int y, int sx, int sy) override
    {
        Slot("OnPenDown " + Pen(keys, x, y, sx, sy));
    }
    void OnPenUp(UINT keys, int x, int y, int sx, int sy) override
    {
        Slot("OnPenUp " + Pen(keys, x, y, sx, sy));
    }
    void OnPenMove(UINT keys, int x, int y, int sx, int sy) override
    {
        Slot("OnPenMove " + Pen(keys, x, y, sx, sy));
    }
    void OnCaptureChanged(LPARAM, WPARAM) override { Slot("OnCaptureChanged"); }
    void OnKillFocus(HWND) override { Slot("OnKillFocus"); }
    void OnSetFocus(HWND) override { Slot("OnSetFocus"); }
    // This slot takes lParam before wParam, the reverse of most others here. A message sent with
    // wParam 1 and lParam 2 therefore logs "2 1".
    void OnPrivate3FD(LPARAM l, WPARAM w) override
    {
        Slot("OnPrivate3FD " + Str(l) + " " + Str(w));
    }
    void OnPimItemDeletedLocal(LPARAM l, WPARAM w) override
    {
        Slot("OnPimItemDeletedLocal " + Str(l) + " " + Str(w));
    }
    // The line holds whether the window is this one, then the screen point, the client point and
    // the keyboard flag.
    void OnContextMenu(HWND window, int sx, int sy, int cx, int cy, BOOL keyboard) override
    {
        Slot("OnContextMenu " + Str(window == GetHwnd()) + " " + Str(sx) + " " + Str(sy) + " " +
             Str(cx) + " " + Str(cy) + " " + Str(keyboard));
    }

private:
    // Shared by the three pen slots. The closing 1 means that the screen pair equals the client
    // pair after conversion with ClientToScreen.
    std::string Pen(UINT keys, int x, int y, int sx, int sy)
    {
        POINT p = {x, y};
        ClientToScreen(GetHwnd(), &p);
        return Str(keys) + " " + Str(x) + " " + Str(y) + " " + Str(p.x == sx && p.y == sy);
    }
    // Logs first and claims second, so a line appears whether or not the message is claimed. Using
    // find keeps a claim with result 0 distinct from no claim; without an entry SetHandled isn't
    // called and the message stays unclaimed.
    void Slot(const std::string& line)
    {
        Log(line);
        auto claim = claims.find(current);
        if (claim != claims.end())
            SetHandled(claim->second);
    }
};

// Sends a message, noting which one the slots should claim.
LRESULT Send(Recorder& w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    // Has to be set before the send, because the slot runs inside SendMessageW and reads it there.
    w.current = message;
    return SendMessageW(w.GetHwnd(), message, wParam, lParam);
}

class CBaseWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_foreignCalls = 0;
        // Some tests switch the touch screen off, which would change the gesture results of later
        // tests if the old traits weren't put back.
        savedTraits = GetDeviceTraits();
    }
    void TearDown() override
    {
        SetDeviceTraits(savedTraits);
        // The hook is cleared rather than restored; left in place, it would add "hook" lines to
        // the logs of later tests.
        SetMenuPopupHook(nullptr);
    }
    DeviceTraits savedTraits;
};

TEST_F(CBaseWindowTest, CreatesAndBindsThroughTheUserData)
{
    Recorder first;
    ASSERT_TRUE(first.Create());
    HWND window = first.GetHwnd();
    // The stored pointer is read back as a Recorder pointer, which matches as long as the
    // CBaseWindow part sits at the very start of the object.
    EXPECT_EQ(&first, reinterpret_cast<Recorder*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    EXPECT_EQ(42, first.createdWith);
    // A window the object created itself counts as neither attached nor subclassed; those two
    // states belong to windows made elsewhere.
    EXPECT_FALSE(first.IsAttached());
    EXPECT_FALSE(first.IsSubclassed());
    EXPECT_FALSE(first.Create()); // one window per object
    // The title came through WM_NCCREATE, which arrives before binding.
    wchar_t title[16] = {};
    GetWindowTextW(window, title, 16);
    EXPECT_STREQ(L"Title", title);

    // The class is registered once: a second registration would fail.
    Recorder second;
    ASSERT_TRUE(second.Create());
    EXPECT_FALSE(second.IsSubclassed());

    // A window of the class made without an object gets default processing.
    HWND unbound = CreateWindowExW(0, kClass, L"plain", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, unbound);
    // The text change passes through the class's procedure while the user data holds no object, so
    // the new title shows that default processing took place.
    EXPECT_TRUE(SetWindowTextW(unbound, L"changed"));
    GetWindowTextW(unbound, title, 16);
    EXPECT_STREQ(L"changed", title);
    // No object is bound to this window, so nothing else would destroy it.
    DestroyWindow(unbound);
}

TEST_F(CBaseWindowTest, MessagesReachTheirSlotsWithDecodedArguments)
{
    Recorder w;
    ASSERT_TRUE(w.Create());
    HWND h = w.GetHwnd();
    // The sender's id, 33, also goes out as wParam below, so the expected line holds whichever of
    // the two the base class reads.
    NMHDR header = {h, 33, 44};
    // Each row is a raw message and the one line it should leave. Packed words must be split and
    // signed where needed: MAKELPARAM(-2, 30) carries 0xFFFE in its low word, and must come out as
    // width -2, not 65534. The hot key row has the modifiers 0x1000, or 4096, in the low word and
    // the key, 27, in the high word. WM_SYSCOLORCHANGE shares the OnDrawItem slot.
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* expected;
    } cases[] = {
        {WM_COMMAND, MAKEWPARAM(101, 7), reinterpret_cast<LPARAM>(h), "OnCommand 101 7 1"},
        {WM_NOTIFY, 33, reinterpret_cast<LPARAM>(&header), "OnNotify 33 44"},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(-2, 30), "OnSize 0 -2 30"},
        {WM_KEYDOWN, VK_F23, 0, "OnKeyDown 134"},
        {WM_KEYUP, VK_ESCAPE, 0, "OnKeyUp 27"},
        {WM_CHAR, L'x', 0, "OnChar 120"},
        {WM_HOTKEY, 3, MAKELPARAM(0x1000, VK_ESCAPE), "OnHotKey 3 4096 27"},
        {WM_CTLCOLORMSGBOX, 0, 0, "OnCtlColor 0"},
        {WM_CTLCOLORSTATIC, 0, 0, "OnCtlColor 6"},
        {WM_MEASUREITEM, 8, 0, "OnMeasureItem 8"},
        {WM_DRAWITEM, 9, 10, "OnDrawItem 9 10"},
        {WM_SYSCOLORCHANGE, 0, 0, "OnDrawItem 0 0"},
        {WM_GETDLGCODE, 5, 0, "OnGetDlgCode 5"},
        {WM_ENTERMENULOOP, 1, 0, "OnEnterMenuLoop 1"},
        {WM_HELP, 0, 0, "OnHelp"},
        {WM_CAPTURECHANGED, 0, 0, "OnCaptureChanged"},
        {kMessagePrivate3FD, 1, 2, "OnPrivate3FD 2 1"},
        {kMessagePimItemDeletedLocal, 1234, 9, "OnPimItemDeletedLocal 9 1234"},
        {WM_USER + 5, 6, 0, "OnMessage 5 6"},
        {WM_CLOSE, 0, 0, "OnClose"},
        {WM_MOVE, 0, MAKELPARAM(12, 34), "OnMove 12 34 1"},
        {WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0, "OnHScroll 0 0"},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10), "OnPenDown 1 5 10 1"},
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 11), "OnPenMove 1 6 11 1"},
        {WM_LBUTTONUP, 0, MAKELPARAM(7, 12), "OnPenUp 0 7 12 1"},
    };
    for (const Case& c : cases) {
        g_log.clear();
        w.claims[c.message] = 0; // claimed, so WM_CLOSE does not destroy the window
        Send(w, c.message, c.wParam, c.lParam);
        // Exactly one line shows that a message reached one logging slot and set off no other. The
        // assertion also guards the g_log[0] below.
        ASSERT_EQ(1u, g_log.size()) << c.expected;
        EXPECT_EQ(c.expected, g_log[0]);
    }
    EXPECT_TRUE(IsWindow(h));

    // The menu-popup hook runs before the slot.
    SetMenuPopupHook([] { Log("hook"); });
    g_log.clear();
    // The low word is the menu's index, 2, and the high word the system menu flag, 1.
    Send(w, WM_INITMENUPOPUP, 0, MAKELPARAM(2, 1));
    EXPECT_EQ((std::vector<std::string>{"hook", "OnInitMenuPopup 2 1"}), g_log);

    // The vertical bar's own record comes with the scroll message.
    ShowScrollBar(h, SB_VERT, TRUE);
    // Sets the range 0 to 50 and the position 20, the two numbers that end the expected line.
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_POS, 0, 50, 0, 20, 0};
    SetScrollInfo(h, SB_VERT, &info, FALSE);
    g_log.clear();
    // The high word 0xFFFE must be read as signed, giving -2. SB_THUMBTRACK is the 5 in front of
    // it.
    Send(w, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0xFFFE), 0);
    EXPECT_EQ("OnVScroll 5 -2 20 50", g_log.at(0));
}

TEST_F(CBaseWindowTest, HandledFlagDecidesBetweenResultAndDefault)
{
    HWND foreign = CreateForeignWindow();
    Recorder w;
    ASSERT_TRUE(w.Subclass(foreign));
    EXPECT_TRUE(w.IsAttached());
    EXPECT_TRUE(w.IsSubclassed());

    // Unclaimed: the previous procedure runs exactly once and answers.
    EXPECT_EQ(77, Send(w, WM_USER + 9));
    // The counter catches a second pass through the foreign procedure, which the returned 77 alone
    // wouldn't reveal.
    EXPECT_EQ(1, g_foreignCalls);
    // Claimed: the slot's result, and the previous procedure is not asked.
    w.claims[WM_USER + 9] = 1234;
    g_log.clear();
    EXPECT_EQ(1234, Send(w, WM_USER + 9));
    EXPECT_EQ(1, g_foreignCalls);
    // The low-memory message has no slot and goes straight on.
    g_log.clear();
    Send(w, WM_HIBERNATE);
    EXPECT_TRUE(g_log.empty());

    // The default runs before the exit-menu-loop slot, and its result wins.
    g_log.clear();
    // The claimed 55 differs from the 0 that ForeignProc returns for this message, so the result
    // shows which of the two won.
    w.claims[WM_EXITMENULOOP] = 55;
    EXPECT_EQ(0, Send(w, WM_EXITMENULOOP, 1));
    EXPECT_EQ((std::vector<std::string>{"foreign " + Str(WM_EXITMENULOOP), "OnExitMenuLoop 1"}),
              g_log);

    // Detaching puts the window's own procedure back.
    w.Detach();
    EXPECT_EQ(nullptr, w.GetHwnd());
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(ForeignProc), GetWindowLongPtrW(foreign, GWLP_WNDPROC));
    // The user data must be cleared as well, or the window would go on pointing at an object that
    // no longer serves it.
    EXPECT_EQ(0, GetWindowLongPtrW(foreign, GWLP_USERDATA));
    g_log.clear();
    EXPECT_EQ(77, SendMessageW(foreign, WM_USER + 9, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"foreign " + Str(WM_USER + 9)}), g_log);
    DestroyWindow(foreign);
}

TEST_F(CBaseWindowTest, AttachAndSubclassRefuseWhatTheyCannotBind)
{
    HWND a = CreateForeignWindow();
    HWND b = CreateForeignWindow();
    Recorder w;
    EXPECT_FALSE(w.Attach(nullptr));
    HWND dead = CreateForeignWindow();
    DestroyWindow(dead);
    // The handle isn't null, yet its window is gone, so a null check alone wouldn't refuse it.
    EXPECT_FALSE(w.Attach(dead));
    EXPECT_TRUE(w.Subclass(a));
    EXPECT_FALSE(w.Subclass(a)); // already subclassed
    EXPECT_FALSE(w.Attach(b));   // bound to another window
    // The two refused calls above must leave the first binding as it was.
    EXPECT_EQ(a, w.GetHwnd());
    {
        // The inner scope ends this object before b is checked, so its destructor has already run
        // by then.
        Recorder adopted;
        EXPECT_TRUE(adopted.Attach(b));
    }
    EXPECT_TRUE(IsWindow(b)); // an adopted window outlives its object
    w.Detach();
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(CBaseWindowTest, DestroyUnbindsAndTheDestructorDestroys)
{
    Recorder w;
    ASSERT_TRUE(w.Create());
    HWND window = w.GetHwnd();
    DestroyWindow(window);
    // Destroying the window from outside the object still reaches its slot, once, and clears the
    // stored handle.
    EXPECT_EQ((std::vector<std::string>{"OnDestroy"}), g_log);
    EXPECT_EQ(nullptr, w.GetHwnd());
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(w.Create()); // the object can bind again

    // Declared outside the block so that the handle can still be tested once the object is gone.
    HWND owned;
    {
        // Recorder declares no destructor, so the window comes down in the base class's part of
        // destruction. By then virtual calls no longer reach Recorder's overrides.
        Recorder temporary;
        ASSERT_TRUE(temporary.Create());
        owned = temporary.GetHwnd();
    }
    EXPECT_FALSE(IsWindow(owned));

    // A subclassed window's own procedure still sees its destroy message.
    HWND foreign = CreateForeignWindow();
    Recorder sub;
    ASSERT_TRUE(sub.Subclass(foreign));
    g_log.clear();
    DestroyWindow(foreign);
    // The order matters: the slot runs first, then the message goes on to the window's own
    // procedure.
    EXPECT_EQ((std::vector<std::string>{"OnDestroy", "foreign " + Str(WM_DESTROY)}), g_log);
    EXPECT_EQ(nullptr, sub.GetHwnd());
}

TEST_F(CBaseWindowTest, DelayedActionRunsOncePerTimer)
{
    Recorder w;
    ASSERT_TRUE(w.Create());
    w.SetDelayedArgument(9);
    // The reserved timer id leads to OnDelayedAction with the stored argument, so the argument is
    // set first. Both timers use 10 milliseconds, which makes the ticks of timer 7 a measure of
    // how often this one could have fired.
    w.SetTimer(CBaseWindow::kDelayedActionTimer, 10, nullptr);
    w.SetTimer(7, 10, nullptr);
    // The other timer fires twice at least: the delayed action's had its
    // chance to fire again by then.
    ASSERT_TRUE(PumpUntilLogged("OnTimer 7", 3));
    KillTimer(w.GetHwnd(), 7);
    int delayed = 0, other = 0;
    for (const std::string& line : g_log) {
        delayed += line == "OnDelayedAction 9";
        other += line == "OnTimer 7";
    }
    EXPECT_EQ(1, delayed);
    // More than three ticks may arrive before the pump returns, so this count has a lower bound
    // while the delayed action's is exact.
    EXPECT_GE(other, 3);
}

TEST_F(CBaseWindowTest, PaintHandsOverAnAttachedContextAndValidates)
{
    Recorder w;
    // The window has to be visible, because a hidden one gets no WM_PAINT.
    ASSERT_TRUE(w.Create(nullptr, WS_POPUP | WS_VISIBLE));
    InvalidateRect(w.GetHwnd(), nullptr, FALSE);
    UpdateWindow(w.GetHwnd());
    Pump(20);
    bool painted = false;
    // Searches the log instead of comparing it whole, since showing a window can log other
    // messages and paint more than once.
    for (const std::string& line : g_log)
        painted = painted || line == "OnPaint dc";
    EXPECT_TRUE(painted);
    RECT update;
    // An empty update region shows that the painting was completed; a region left invalid would
    // bring WM_PAINT back again and again.
    EXPECT_FALSE(GetUpdateRect(w.GetHwnd(), &update, FALSE));
}

TEST_F(CBaseWindowTest, ContextMenuFromKeyboardAndFromPen)
{
    Recorder w;
    ASSERT_TRUE(w.Create(nullptr, WS_POPUP));
    // A popup without a border has its client origin at the window's corner, here (100, 50). The
    // screen point (130, 70) thus becomes (30, 20) in client terms.
    SetWindowPos(w.GetHwnd(), nullptr, 100, 50, 240, 200, SWP_NOZORDER);
    g_log.clear();
    // A point of (-1, -1) marks a menu asked for from the keyboard. It must not be converted, so
    // the client pair stays -1 too.
    Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.GetHwnd()), MAKELPARAM(-1, -1));
    Send(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.GetHwnd()), MAKELPARAM(130, 70));
    EXPECT_EQ((std::vector<std::string>{"OnContextMenu 1 -1 -1 -1 -1 1",
                                        "OnContextMenu 1 130 70 30 20 0"}),
              g_log);
}

TEST_F(CBaseWindowTest, FlicksAcrossQuartersWithinTheTime)
{
    Recorder w;
    ASSERT_TRUE(w.Create(nullptr, WS_POPUP));
    SetWindowPos(w.GetHwnd(), nullptr, 0, 0, 240, 320, SWP_NOZORDER);
    // The expected codes are 1 for left, 2 for right, 3 for up, 4 for down and 0 for no flick. In
    // a width of 240 a quarter is 60, so a move from 5 to 230 runs from the left quarter to the
    // right one, while 100 to 120 stays in the middle. The same move begun 800 milliseconds ago is
    // too slow, and a start at x = 0 gives none. The last row goes far both ways and counts as
    // sideways.
    struct Case {
        int x0, y0, x, y;
        DWORD ago;
        int direction;
    } cases[] = {
        {5, 100, 230, 100, 0, 2},   {5, 100, 230, 100, 800, 0}, {0, 100, 230, 100, 0, 0},
        {230, 100, 5, 100, 0, 1},   {100, 5, 100, 300, 0, 4},   {100, 300, 100, 5, 0, 3},
        {100, 100, 120, 110, 0, 0}, {5, 0, 230, 300, 0, 2},
    };
    for (const Case& c : cases) {
        // The point goes first because this call also sets the time to now; the next one then
        // moves the time back.
        w.PenDownAt(c.x0, c.y0);
        w.PenDownAgo(c.ago);
        EXPECT_EQ(c.direction, w.GetFlickDirection(c.x, c.y))
            << c.x0 << "," << c.y0 << " -> " << c.x << "," << c.y;
    }
    // The pen-down point and time come from WM_LBUTTONDOWN.
    Send(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 100));
    EXPECT_EQ(2, w.GetFlickDirection(230, 100));
    // The same move that answered 2 just above gives 0 once the traits are off.
    SetDeviceTraits({false, false});
    EXPECT_EQ(0, w.GetFlickDirection(230, 100));
}

// A view that opens its context menu on a held pen and acts on a tap.
class TapView : public Recorder {
public:
    // Asks the gesture question inside the pen-down slot, so the slot doesn't return until the
    // answer is known. It logs directly, without Slot, and so leaves the message unclaimed.
    void OnPenDown(UINT, int x, int y, int, int) override
    {
        Log(RecognizeTapAndHold(x, y, SHRG_RETURNCMD) == GN_CONTEXTMENU ? "hold" : "tap");
    }
    // Keeps pen-up out of the log, which then holds one line for each press.
    void OnPenUp(UINT, int, int, int, int) override {}
};

TEST_F(CBaseWindowTest, TapAndHoldVersusTap)
{
    TapView view;
    ASSERT_TRUE(
        view.CreateWnd(kClass, L"", WS_POPUP, 0, 0, 0, 100, 100, nullptr, 0, nullptr, 0, nullptr));
    HWND h = view.GetHwnd();
    g_log.clear();
    // Posted, not sent: the pen-up must already be waiting in the queue while the pen-down slot
    // decides. A sent pen-down would finish its slot before the pen-up existed.
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
    Pump(20);
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    Pump(700); // the pen stays down past the half second
    // Compares just the last two lines, so other lines logged ahead of them don't matter.
    EXPECT_EQ((std::vector<std::string>{"tap", "hold"}),
              std::vector<std::string>(g_log.end() - 2, g_log.end()));
    const SHRGINFO& gesture = view.Gesture();
    EXPECT_EQ(sizeof(SHRGINFO), gesture.cbSize);
    EXPECT_EQ(h, gesture.hwndClient);
    // The record still holds the latest question, the press at (30, 40), and not the earlier one
    // at (10, 20).
    EXPECT_EQ(30, gesture.ptDown.x);
    EXPECT_EQ(40, gesture.ptDown.y);
    EXPECT_EQ(static_cast<DWORD>(SHRG_RETURNCMD), gesture.dwFlags);

    // Without a touch screen there is no gesture to ask about.
    PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(30, 40)); // ends the hold
    Pump(20);
    SetDeviceTraits({false, false});
    g_log.clear();
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    Pump(20);
    EXPECT_EQ((std::vector<std::string>{"tap"}), g_log);
}

HMENU SoftKeyMenu()
{
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 11004, L"OK");
    AppendMenuW(menu, MF_STRING, 11005, L"Cancel");
    return menu;
}

// The key overrides waiting in the bar's queue, as "key lParam".
std::vector<std::string> Overrides(HWND bar)
{
    std::vector<std::string> posted;
    MSG msg;
    // Removes what it reads, so each call reports just the overrides posted since the last. The
    // filter leaves the bar's other messages in the queue.
    while (PeekMessageW(&msg, bar, SHCMBM_OVERRIDEKEY, SHCMBM_OVERRIDEKEY, PM_REMOVE))
        posted.push_back(Str(msg.wParam) + " " + Str(msg.lParam));
    return posted;
}

TEST_F(CBaseWindowTest, SoftKeyBarAndOverrides)
{
    Recorder w;
    ASSERT_TRUE(w.Create());
    EXPECT_EQ(0, w.OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, 3, 3)); // no bar anywhere

    // With SHCMBF_HMENU the id argument carries a menu handle instead of a resource id, hence the
    // cast.
    HWND bar =
        w.CreateMenuBar(nullptr, reinterpret_cast<UINT_PTR>(SoftKeyMenu()), FALSE, SHCMBF_HMENU);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(bar, w.GetMenuBar());
    EXPECT_EQ(bar, SHFindMenuBar(w.GetHwnd()));
    HWND second =
        w.CreateMenuBar(nullptr, reinterpret_cast<UINT_PTR>(SoftKeyMenu()), TRUE, SHCMBF_HMENU);
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(IsWindow(bar)); // the first bar went

    EXPECT_EQ(1, w.OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, 3, 3));
    // The last two arguments fill the low and high words of lParam: 3 and 3 give 3 * 65536 + 3 =
    // 196611.
    EXPECT_EQ((std::vector<std::string>{"27 196611"}), Overrides(second));
    // Zero keys are skipped, even between real ones: five places hold three keys, so three
    // messages follow. The words 1 and 0 make an lParam of 1.
    EXPECT_EQ(1, w.OverrideSoftKeys(VK_F1, VK_F2, 0, VK_ESCAPE, 0, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"112 1", "113 1", "27 1"}), Overrides(second));
    w.DestroyMenuBar();
    EXPECT_EQ(nullptr, w.GetMenuBar());
    EXPECT_FALSE(IsWindow(second));

    // Without a bar of its own the window uses the one the shell finds.
    SHMENUBARINFO info = {};
    info.cbSize = sizeof(info);
    info.hwndParent = w.GetHwnd();
    info.dwFlags = SHCMBF_HMENU;
    info.nToolBarId = reinterpret_cast<UINT_PTR>(SoftKeyMenu());
    ASSERT_TRUE(SHCreateMenuBar(&info));
    EXPECT_EQ(1, w.OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, 3, 3));
    EXPECT_EQ(1u, Overrides(info.hwndMB).size());
    // The bar isn't w's own, so the test destroys it itself.
    DestroyWindow(info.hwndMB);
}

TEST_F(CBaseWindowTest, ActivationAndSettingChangesReachTheirSlots)
{
    Recorder top;
    ASSERT_TRUE(top.Create());
    Recorder child;
    ASSERT_TRUE(child.Create(top.GetHwnd(), WS_CHILD));
    EXPECT_EQ(sizeof(SHACTIVATEINFO), top.ActivateInfo().cbSize);
    // A top-level window and a child both take part, so neither kind may lose the slot call to the
    // shell's handling of these messages.
    for (Recorder* window : {&top, &child}) {
        for (UINT message : {static_cast<UINT>(WM_ACTIVATE), static_cast<UINT>(WM_SETTINGCHANGE)}) {
            g_log.clear();
            window->claims[message] = 0;
            Send(*window, message, message == WM_ACTIVATE ? MAKEWPARAM(WA_ACTIVE, 0) : 1, 0);
            const char* slot = message == WM_ACTIVATE ? "OnActivate 1 0" : "OnSettingChange 1";
            // Looks for the line anywhere in the log, as other messages may be logged along with
            // it.
            EXPECT_NE(g_log.end(), std::find(g_log.begin(), g_log.end(), slot)) << slot;
        }
    }
}

TEST_F(CBaseWindowTest, FitsToTheParentsClientArea)
{
    HWND parent = CreateForeignWindow();
    SetWindowPos(parent, nullptr, 0, 0, 300, 260, SWP_NOZORDER);
    RECT client;
    GetClientRect(parent, &client);
    Recorder child;
    ASSERT_TRUE(
        child.CreateWnd(kClass, L"", WS_CHILD, 0, 5, 5, 10, 10, parent, 1, nullptr, 0, nullptr));
    // Measures the outer rectangle, which equals the client area for this borderless child. The
    // parts are LONG, which is why the first expected pair is written with 10L.
    auto size = [&] {
        RECT r;
        GetWindowRect(child.GetHwnd(), &r);
        return std::pair{r.right - r.left, r.bottom - r.top};
    };
    child.FitToParent(false); // hidden: left alone
    EXPECT_EQ((std::pair{10L, 10L}), size());
    child.FitToParent(true);
    EXPECT_EQ((std::pair{client.right, client.bottom}), size());
    EXPECT_TRUE(child.SetWindowPos(nullptr, 0, 0, 20, 20, SWP_NOZORDER));
    // Destroying the parent takes the child window with it. The child's object must notice, drop
    // its handle and refuse further calls.
    DestroyWindow(parent);
    EXPECT_EQ(nullptr, child.GetHwnd());
    EXPECT_FALSE(child.SetWindowPos(nullptr, 0, 0, 20, 20, SWP_NOZORDER));
}

} // namespace
