/*
 * Gives a test a logged-on IPOutlookApp2 over its own device folder, with helpers that deal with
 * COM's out pointers. The folder scope is built with the fixture, before SetUp starts COM and logs
 * on; TearDown undoes those two steps in reverse. Create and Open both end in Query, which turns
 * the IDispatch they receive into the interface a test wants and yields an empty pointer when
 * there is none.
 */
#pragma once

#include "tests/platform/pimstore/DeviceScope.h"

#include "platform/pimstore/poom/ComObject.h"
#include "platform/pimstore/store/OleDate.h"

#include "pimstore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel::test {

using pimstore::ComPtr;

// An owned BSTR for the calls that take or return one.
class Bstr {
public:
    Bstr() = default;
    Bstr(const wchar_t* text) : m_b(SysAllocString(text)) {}
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_b; }
    // Frees the held string first, so one Bstr can take the results of several calls in turn
    // without leaking.
    BSTR* Out()
    {
        SysFreeString(m_b);
        m_b = nullptr;
        return &m_b;
    }
    // The length comes from the BSTR itself, so embedded zero characters survive; a null BSTR
    // reads as empty text.
    std::wstring Text() const
    {
        return m_b ? std::wstring(m_b, SysStringLen(m_b)) : std::wstring();
    }

private:
    BSTR m_b = nullptr;
};

// The time of day becomes a fraction of a day: 9:00 gives 540 / 1440.0 = 0.375.
inline double OleDate(int y, int m, int d, int hour = 0, int minute = 0)
{
    return pimstore::DateOf(pimstore::DayFromCivil(y, m, d), (hour * 60 + minute) / 1440.0);
}

template <class T> ComPtr<T> Query(IUnknown* unknown, REFIID iid)
{
    T* out = nullptr;
    if (unknown)
        unknown->QueryInterface(iid, reinterpret_cast<void**>(&out));
    return ComPtr<T>(out);
}

// A fresh device folder, COM in the multithreaded model and a logged-on
// application object, made as the program makes it.
class PoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        app = CreateApp();
        ASSERT_TRUE(app);
        ASSERT_EQ(app->Logon(nullptr), S_OK);
    }
    void TearDown() override
    {
        if (app)
            app->Logoff();
        // Released by hand because the member is destroyed only after TearDown, when COM would
        // already be shut down.
        app = ComPtr<IPOutlookApp2>();
        CoUninitialize();
    }

    static ComPtr<IPOutlookApp2> CreateApp()
    {
        IPOutlookApp2* p = nullptr;
        CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                         reinterpret_cast<void**>(&p));
        return ComPtr<IPOutlookApp2>(p);
    }

    template <class T> ComPtr<T> Create(int type, REFIID iid)
    {
        IDispatch* d = nullptr;
        EXPECT_EQ(app->CreateItem(type, &d), S_OK);
        ComPtr<IDispatch> item(d);
        return Query<T>(item.Get(), iid);
    }

    ComPtr<IAppointment> NewAppointment(const wchar_t* subject, double start, double end)
    {
        auto a = Create<IAppointment>(olAppointmentItem, IID_IAppointment);
        a->put_Subject(Bstr(subject));
        a->put_Start(start);
        a->put_End(end);
        return a;
    }
    CEOID SaveAppointment(const wchar_t* subject, double start, double end)
    {
        auto a = NewAppointment(subject, start, end);
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }

    // Unlike Create, this records no test failure, so a test can use the empty result to check
    // that an id is refused.
    template <class T> ComPtr<T> Open(CEOID oid, REFIID iid)
    {
        IDispatch* d = nullptr;
        if (FAILED(app->GetItemFromOid(oid, &d)))
            return ComPtr<T>();
        ComPtr<IDispatch> item(d);
        return Query<T>(item.Get(), iid);
    }

    ComPtr<IFolder> Folder(int number)
    {
        IFolder* f = nullptr;
        app->GetDefaultFolder(number, &f);
        return ComPtr<IFolder>(f);
    }

    ComPtr<IPOutlookItemCollection> Items(int folder)
    {
        IPOutlookItemCollection* items = nullptr;
        auto f = Folder(folder);
        if (f)
            f->get_Items(&items);
        return ComPtr<IPOutlookItemCollection>(items);
    }

    // Declared before app, so it is constructed first and destroyed last.
    DeviceScope device;
    ComPtr<IPOutlookApp2> app;
};

} // namespace tarvel::test
