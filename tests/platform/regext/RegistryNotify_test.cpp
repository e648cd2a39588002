/*
 * Exercises registry change notifications against a live registry, along with the DWORD reader and
 * the system time value. A fixture gives each test a message-only window and a key named after the
 * process. The tests register the window, write values, and collect the posted messages through a
 * helper with a time limit. The user number given at registration returns as lParam, which tells
 * apart notifications that share one window. Silence can be proved only by waiting, so each
 * "nothing is posted" check spends its whole timeout.
 */
#include <devicehooks.h>
#include <deviceprofile.h>
#include <regext.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Lies in the WM_APP range, which Windows leaves to applications, so no system message can pass
// the filter in Next.
constexpr UINT kStateChanged = WM_APP + 20;

// Each test program has its own key, so that test programs running at the
// same time do not see each other's values.
std::wstring TestKey()
{
    return L"Software\\TarvelTests\\regext-" + std::to_wstring(GetCurrentProcessId());
}

class RegistryNotify : public testing::Test {
protected:
    void SetUp() override
    {
        // HWND_MESSAGE makes a message-only window: it is never shown and gets no broadcasts. Its
        // messages go to the queue of the creating thread, so Next must run on the thread that ran
        // SetUp.
        m_window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, m_window);
        // Process ids are reused, so an earlier run that was cut short may have left values under
        // the same name. The result is ignored because the key is normally absent.
        RegDeleteTreeW(HKEY_CURRENT_USER, TestKey().c_str());
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        RegDeleteTreeW(HKEY_CURRENT_USER, TestKey().c_str());
    }

    // RegSetKeyValueW creates the key when it is missing, so a test may call this first. A failed
    // assertion here leaves only this helper; the test itself goes on.
    static void Set(const wchar_t* name, DWORD value)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, TestKey().c_str(), name,
                                                 REG_DWORD, &value, sizeof value));
    }

    // The next state message within `ms`, or false.
    bool Next(MSG& msg, DWORD ms = 3000)
    {
        // The deadline is fixed once, so wake-ups for other messages don't extend the wait. With
        // ms = 200 and a wake-up after 50 ms, the next wait lasts at most 150.
        ULONGLONG end = GetTickCount64() + ms;
        for (;;) {
            // The queue is looked at before the clock, so a message that is already there is
            // returned even when the time has run out.
            if (PeekMessageW(&msg, m_window, kStateChanged, kStateChanged, PM_REMOVE))
                return true;
            ULONGLONG now = GetTickCount64();
            if (now >= end)
                return false;
            // The check above guarantees now < end, so the unsigned subtraction cannot wrap round
            // to a huge timeout.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now),
                                      QS_POSTMESSAGE);
        }
    }

    HWND m_window = nullptr;
};

TEST_F(RegistryNotify, ChangedValueReachesTheWindowWithItsUserValue)
{
    // The value exists before the registration, so the later write of 1 is a change from 0 and not
    // a first appearance.
    Set(L"Synchronizing", 0);
    HREGNOTIFY sync = nullptr, other = nullptr;
    ASSERT_EQ(S_OK, RegistryNotifyWindow(HKEY_CURRENT_USER, TestKey().c_str(), L"Synchronizing",
                                         m_window, kStateChanged, 2, nullptr, &sync));
    ASSERT_EQ(S_OK, RegistryNotifyWindow(HKEY_CURRENT_USER, TestKey().c_str(), L"Other", m_window,
                                         kStateChanged, 7, nullptr, &other));
    MSG msg;
    EXPECT_FALSE(Next(msg, 200)) << "registering posts nothing";

    Set(L"Synchronizing", 1);
    ASSERT_TRUE(Next(msg));
    EXPECT_EQ(2, msg.lParam);
    EXPECT_EQ(1u, msg.wParam);

    Set(L"Synchronizing", 1);
    EXPECT_FALSE(Next(msg, 300)) << "the same data again is no change";

    Set(L"Synchronizing", 0);
    ASSERT_TRUE(Next(msg));
    EXPECT_EQ(2, msg.lParam);
    EXPECT_EQ(0u, msg.wParam);

    // A value that did not exist yet counts as changed when it appears.
    Set(L"Other", 5);
    ASSERT_TRUE(Next(msg));
    EXPECT_EQ(7, msg.lParam);
    // Both notifications watch the same key, so this also shows that writing Other posts nothing
    // for Synchronizing.
    EXPECT_FALSE(Next(msg, 200));

    EXPECT_EQ(S_OK, RegistryCloseNotification(sync));
    EXPECT_EQ(S_OK, RegistryCloseNotification(other));
}

TEST_F(RegistryNotify, ClosedNotificationPostsNothing)
{
    HREGNOTIFY notify = nullptr;
    ASSERT_EQ(S_OK, RegistryNotifyWindow(HKEY_CURRENT_USER, TestKey().c_str(), L"Synchronizing",
                                         m_window, kStateChanged, 2, nullptr, &notify));
    ASSERT_EQ(S_OK, RegistryCloseNotification(notify));
    Set(L"Synchronizing", 1);
    MSG msg;
    EXPECT_FALSE(Next(msg, 500));

    // Closing what was never opened, or twice, is harmless.
    EXPECT_EQ(E_INVALIDARG, RegistryCloseNotification(notify));
    EXPECT_EQ(E_INVALIDARG, RegistryCloseNotification(nullptr));
    // An arbitrary non-null number must be refused just as null is, so being non-null is not
    // enough to make a handle valid.
    EXPECT_EQ(E_INVALIDARG, RegistryCloseNotification(reinterpret_cast<HREGNOTIFY>(0xBAD0)));
}

TEST_F(RegistryNotify, RefusesBadArguments)
{
    // Starts out non-null, so the null check below proves that a refused registration clears the
    // output.
    HREGNOTIFY notify = reinterpret_cast<HREGNOTIFY>(1);
    EXPECT_EQ(E_INVALIDARG, RegistryNotifyWindow(HKEY_CURRENT_USER, TestKey().c_str(), L"x",
                                                 nullptr, kStateChanged, 0, nullptr, &notify));
    EXPECT_EQ(nullptr, notify);
    EXPECT_EQ(E_INVALIDARG, RegistryNotifyWindow(HKEY_CURRENT_USER, TestKey().c_str(), L"x",
                                                 m_window, kStateChanged, 0, nullptr, nullptr));
}

TEST_F(RegistryNotify, GetDwordReadsOnlyDwords)
{
    Set(L"Synchronizing", 1);
    const wchar_t text[] = L"yes";
    RegSetKeyValueW(HKEY_CURRENT_USER, TestKey().c_str(), L"Text", REG_SZ, text, sizeof text);
    DWORD value = 99;
    EXPECT_EQ(S_OK,
              RegistryGetDWORD(HKEY_CURRENT_USER, TestKey().c_str(), L"Synchronizing", &value));
    EXPECT_EQ(1u, value);
    // Set back to 99 before three different failures: a value of the wrong type, a missing value
    // and a missing key. The last check covers all three at once.
    value = 99;
    EXPECT_TRUE(FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, TestKey().c_str(), L"Text", &value)));
    EXPECT_TRUE(FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, TestKey().c_str(), L"None", &value)));
    EXPECT_TRUE(FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, L"Software\\NoSuchKeyAnywhere",
                                        L"Synchronizing", &value)));
    EXPECT_EQ(99u, value) << "a failed read leaves the output alone";
}

TEST_F(RegistryNotify, DeviceKeepsTheTimeValueCurrent)
{
    HREGNOTIFY notify = nullptr;
    ASSERT_EQ(S_OK, RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time",
                                         m_window, kStateChanged, 1, nullptr, &notify));
    // Setting the device clock is a time change.
    SYSTEMTIME pinned{2025, 6, 0, 10, 8, 15, 0, 0};
    PinDeviceClock(&pinned);
    MSG msg;
    // The test never writes the value itself; this message shows that setting the clock did.
    ASSERT_TRUE(Next(msg));
    EXPECT_EQ(1, msg.lParam);
    FILETIME stored{};
    DWORD size = sizeof stored;
    // The value is a FILETIME stored as REG_BINARY. The flag makes the read fail for any other
    // type instead of filling the structure with unrelated bytes.
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time",
                                          RRF_RT_REG_BINARY, nullptr, &stored, &size));
    SYSTEMTIME time;
    FileTimeToSystemTime(&stored, &time);
    EXPECT_EQ(2025, time.wYear);
    EXPECT_EQ(8, time.wHour);
    EXPECT_EQ(15, time.wMinute);

    // One second before a full minute: the next minute comes in about a second.
    pinned.wMinute = 59;
    pinned.wSecond = 59;
    PinDeviceClock(&pinned);
    // The first message belongs to setting the clock to 8:59:59, the second to the clock running
    // on to 9:00. Taking only one would read the value before the hour changes.
    ASSERT_TRUE(Next(msg));
    ASSERT_TRUE(Next(msg, 4000)) << "the new minute is written";
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time",
                                          RRF_RT_REG_BINARY, nullptr, &stored, &size));
    FileTimeToSystemTime(&stored, &time);
    EXPECT_EQ(9, time.wHour);
    EXPECT_EQ(0, time.wMinute);

    EXPECT_EQ(S_OK, RegistryCloseNotification(notify));
    PinDeviceClock(nullptr);
}

} // namespace
