#pragma once

#include "tests/support/TestSupport.h"

#include "pim/PimCom.h"
#include "pim/PimConnection.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace tarvel::test {

inline double Day(int y, int m, int d, int hour = 0, int minute = 0)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    double date = 0;
    SystemTimeToVariantTime(&st, &date);
    return date;
}

// A date property of the store, at midnight of the day.
inline CEPROPVAL DateProp(CEPROPID tag, int y, int m, int d)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    CEPROPVAL v{};
    v.propid = tag;
    SystemTimeToFileTime(&st, &v.val.filetime);
    return v;
}

bool WaitForMessage(HWND window, UINT message, MSG* out, DWORD timeoutMs = kStateWaitMs);

// A fresh device folder for the test and a logged-on connection on it.
class PimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
        ASSERT_TRUE(connection.Logon(nullptr, false, nullptr, 0, nullptr));
    }
    void TearDown() override
    {
        connection.Logoff();
        SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr);
    }

    CEOID SaveAppointment(const wchar_t* subject, double start, double end,
                          const wchar_t* notes = nullptr)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        EXPECT_TRUE(a);
        a->put_Subject(Bstr(subject));
        a->put_Start(start);
        a->put_End(end);
        if (notes)
            a->put_Body(Bstr(notes));
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }

    // What an appointment saved by a test may carry besides its times; a
    // recurrence type makes it a series from its start on, with no end when
    // occurrences is 0.
    struct AppointmentFields {
        const wchar_t* categories = nullptr;
        bool allDay = false;
        long recurrence = -1;
        int occurrences = 0;
    };
    CEOID SaveAppointmentWith(const wchar_t* subject, double start, double end,
                              const AppointmentFields& fields)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(subject));
        if (fields.allDay)
            a->put_AllDayEvent(VARIANT_TRUE);
        a->put_Start(start);
        a->put_End(end);
        if (fields.categories)
            a->put_Categories(Bstr(fields.categories));
        if (fields.recurrence >= 0) {
            ComPtr<IRecurrencePattern> p;
            EXPECT_EQ(a->GetRecurrencePattern(p.Out()), S_OK);
            p->put_RecurrenceType(fields.recurrence);
            p->put_Interval(1);
            p->put_PatternStartDate(static_cast<int>(start));
            if (fields.occurrences > 0) {
                p->put_NoEndDate(VARIANT_FALSE);
                p->put_Occurrences(fields.occurrences);
            }
        }
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }

    // A weekly series on the start's weekday, from the start on.
    CEOID SaveWeekly(const wchar_t* subject, double start, double end, int occurrences = 0)
    {
        AppointmentFields fields;
        fields.recurrence = olRecursWeekly;
        fields.occurrences = occurrences;
        return SaveAppointmentWith(subject, start, end, fields);
    }

    template <class T> ComPtr<T> Open(CEOID oid, REFIID iid)
    {
        ComPtr<IDispatch> d;
        if (FAILED(connection.GetItemFromOid(oid, d.Out())))
            return ComPtr<T>();
        return d.As<T>(iid);
    }

    // Runs a threaded load while the device folder is out of reach; the
    // lParam of the loaded message it posts, or -1 when none came.
    template <class Start> LPARAM LoadFromMissingDevice(Start start, HWND window, UINT message)
    {
        SetEnvironmentVariableW(L"TARVEL_DEVICE", (m_device / L"missing").c_str());
        start(window, message);
        MSG msg{};
        const bool posted = WaitForMessage(window, message, &msg);
        SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
        return posted ? msg.lParam : -1;
    }

    TempDir m_device;
    PimConnection connection;
};

// Waits for a posted message to a window of this thread.
inline bool WaitForMessage(HWND window, UINT message, MSG* out, DWORD timeoutMs)
{
    DWORD begin = GetTickCount();
    while (GetTickCount() - begin < timeoutMs) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == window && msg.message == message) {
                if (out)
                    *out = msg;
                return true;
            }
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
}

// Delivers everything posted so far to this thread's windows.
inline void PumpMessages(DWORD forMs = 200)
{
    DWORD begin = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    } while (GetTickCount() - begin < forMs);
}

class MessageWindow {
public:
    MessageWindow()
    {
        m_hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                 nullptr);
    }
    ~MessageWindow() { DestroyWindow(m_hwnd); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

} // namespace tarvel::test
