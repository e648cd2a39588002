// Times the PIM store on a large generated device (20,000 appointments with
// 500 recurring series over three years, 5,000 contacts, 2,000 tasks):
// opening and logging on, a six-week restriction with occurrences, reading
// all contacts in file-as order through the database API, saving one item,
// and the store's size on disk and in memory. With --store it prints only
// the store's rows of the figures table (opens, first saves, saves, a run
// through a checkpoint), which is quicker.
//
//   pimstore_bench [--store] [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include "bench/support/StoreMeasures.h"
#include "pimstore.h"
#include "windbase.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace bench;

// Holds one COM reference and releases it at the end of the scope. Taking the address gives the
// raw slot for an out-parameter and releases nothing first, so each Ptr is filled only once.
// Copying is not handled: a copy would release the same reference twice, which is why Bench passes
// the raw p on.
template <class T> struct Ptr {
    T* p = nullptr;
    ~Ptr()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
    T** operator&() { return &p; }
};

// The local date as an OLE date. The time fields are cleared first, so the result is a whole
// number of days and Bench can cast it to int without losing anything.
double Today()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    double d = 0;
    SystemTimeToVariantTime(&st, &d);
    return d;
}

// Returns 2 when the store file is missing or the logon fails, and 0 otherwise: a missed aim is
// only printed here, whereas StoreOnly turns it into its exit code.
int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    // A missing file is reported as -1 bytes, and the division keeps the sign, so the test below
    // still catches it.
    const double fileMb = StoreFileBytes(device) / 1048576.0;
    if (fileMb < 0) {
        std::fprintf(stderr, "pimstore_bench: no store in the device folder\n");
        return 2;
    }

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::printf("\nPIM store benchmark (%ls)\n", device.c_str());

    // Open and log on: the whole store is read and checked.
    SIZE_T before = PrivateBytes();
    Ptr<IPOutlookApp2> app;
    // Fills app and returns the time taken; a negative time stands for failure.
    double openMs = TimeStoreOpen(&app.p);
    if (openMs < 0) {
        std::fprintf(stderr, "pimstore_bench: cannot log on\n");
        return 2;
    }
    double memoryMb = static_cast<double>(PrivateBytes() - before) / 1048576.0;
    Row("open the store (open and log on)", openMs, "ms", "<= 10 ms", openMs <= 10);
    Row("store file", fileMb, "MB");
    Row("store in memory", memoryMb, "MB", "< 2 x file", memoryMb < 2 * fileMb);

    // A six-week range with occurrences, as the appointment loader asks.
    Ptr<IFolder> calendar;
    app->GetDefaultFolder(olFolderCalendar, &calendar);
    Ptr<IPOutlookItemCollection> items;
    calendar->get_Items(&items);
    items->put_IncludeRecurrences(VARIANT_TRUE);
    // With today as day 45000 the range runs from 44993 up to, but not including, 45035. The
    // filter tests for overlap, so an appointment that began before the range but ends inside it
    // is counted too.
    int first = static_cast<int>(Today()) - 7;
    wchar_t text[128];
    swprintf(text, 128, L"[End] >= <%d.0 AND [Start] < <%d.0", first, first + 42);
    BSTR restriction = SysAllocString(text);
    std::vector<double> times;
    int count = 0;
    auto start = Clock::now();
    // The first of the 21 runs is reported alone and then erased, so that its cost does not enter
    // the median of the other 20. Each run's collection is released at the end of its pass, after
    // its time has been taken.
    for (int run = 0; run < 21; ++run) {
        start = Clock::now();
        Ptr<IPOutlookItemCollection> restricted;
        items->Restrict(restriction, &restricted);
        // Counting is part of the timed work, so anything the collection puts off until it is
        // asked for its size is still measured.
        restricted->get_Count(&count);
        times.push_back(MsSince(start));
    }
    Row("restrict six weeks, first after logon", times[0], "ms");
    times.erase(times.begin());
    double restrictMs = Median(times);
    Row("restrict six weeks with occurrences (median)", restrictMs, "ms", "< 10 ms",
        restrictMs < 10);
    Row("  occurrences in the range", count, "");

    // The loader's pass over the range: every item and its properties.
    {
        Ptr<IPOutlookItemCollection> restricted;
        items->Restrict(restriction, &restricted);
        const CEPROPID tags[] = {PIMPR_SUBJECT,       PIMPR_START,        PIMPR_END,
                                 PIMPR_ALL_DAY_EVENT, PIMPR_IS_RECURRING, PIMPR_BUSY_STATUS,
                                 PIMPR_DURATION,      PIMPR_CATEGORIES,   PIMPR_LOCATION};
        std::vector<BYTE> buffer(20480);
        start = Clock::now();
        IDispatch* d = nullptr;
        int read = 0;
        // Items are numbered from 1. The loop has no count to go by: it ends at the first index
        // for which the call fails or gives no object.
        for (int i = 1; SUCCEEDED(restricted->Item(i, &d)) && d; ++i, ++read) {
            IItem* item = nullptr;
            d->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item));
            // Both the pointer and the size are passed by address, so they are set afresh for each
            // item while the one buffer is reused.
            CEPROPVAL* p = reinterpret_cast<CEPROPVAL*>(buffer.data());
            ULONG size = static_cast<ULONG>(buffer.size());
            item->GetProps(tags, 0, static_cast<WORD>(std::size(tags)), &p, &size, nullptr);
            item->Release();
            d->Release();
        }
        Row("read every item of the range (9 properties)", MsSince(start), "ms");
        Row("  items read", read, "");
    }
    // Freed only here because the timed runs and the loader's pass both use the same string.
    SysFreeString(restriction);

    // All contacts in file-as order through the database API.
    {
        // The clock runs from before the mount until after the unmount, so the figure holds the
        // cost of opening and closing the database as well as the reads.
        start = Clock::now();
        CEGUID guid{};
        CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING | 0x80000000);
        SORTORDERSPECEX sort{};
        sort.wVersion = 2;
        sort.wNumProps = 1;
        sort.rgPropID[0] = PIMPR_FILEAS;
        sort.rgdwFlags[0] = CEDB_SORT_CASEINSENSITIVE;
        CEOID oid = 0;
        // The sort order given at opening is the one the seeks below follow. No flags are passed,
        // so reading a record does not move the position and the loop has to step by itself.
        HANDLE h =
            CeOpenDatabaseInSession(nullptr, &guid, &oid, L"Contacts Database", &sort, 0, nullptr);
        const CEPROPID tags[] = {PIMPR_OID,
                                 PIMPR_FILEAS,
                                 PIMPR_FIRST_NAME,
                                 PIMPR_LAST_NAME,
                                 PIMPR_COMPANY_NAME,
                                 PIMPR_MOBILE_TELEPHONE_NUMBER,
                                 PIMPR_EMAIL1_ADDRESS,
                                 PIMPR_CATEGORIES,
                                 PIMPR_BIRTHDAY,
                                 PIMPR_ANNIVERSARY,
                                 PIMPR_CONTACT_TYPE};
        std::vector<BYTE> buffer(20480);
        int contacts = 0;
        // A seek returns the record's id, and 0 once there is no further record, which ends the
        // loop.
        for (CEOID r = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr); r;
             r = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
            // The property count and the buffer size are in-out arguments, so they are reset for
            // every record. Reallocation is not asked for, so the data must fit the buffer; a
            // failed read is left out of the count.
            BYTE* p = buffer.data();
            DWORD size = static_cast<DWORD>(buffer.size());
            WORD n = static_cast<WORD>(std::size(tags));
            if (CeReadRecordPropsEx(h, 0, &n, const_cast<CEPROPID*>(tags), &p, &size, nullptr))
                ++contacts;
        }
        CeCloseHandle(h);
        CeUnmountDBVol(&guid);
        Row("read all contacts in file-as order (database API)", MsSince(start), "ms");
        Row("  contacts read", contacts, "");
    }

    const double saveMs = MedianAppointmentSaveMs(app.p, 11);
    Row("save one appointment (median)", saveMs, "ms", "<= 1 ms", saveMs <= 1);
    app->Logoff();
    CoUninitialize();
    return 0;
}

// Returns 2 when the store cannot be opened, 1 when an aim is missed and 0 when all are met. The
// file size is added without an aim, so it cannot change the result.
int StoreOnly(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    FigureTable table({"figure"});
    table.Info("store file", StoreFileBytes(device) / 1048576.0, "MB");
    const bool opened = StoreRows(table, device);
    CoUninitialize();
    if (!opened) {
        std::fprintf(stderr, "pimstore_bench: the store cannot be opened\n");
        return 2;
    }
    // The title is printed only after the measuring, so a failed opening leaves no heading without
    // a table.
    std::printf("\nThe store's figures (%ls)\n", device.c_str());
    table.Print();
    return table.AllMet() ? 0 : 1;
}

} // namespace

// The switch may stand anywhere among the arguments. Both functions have the same signature, so
// RunOnDevice finds or makes the device in the same way for either.
int wmain(int argc, wchar_t** argv)
{
    const bool storeOnly = std::any_of(
        argv + 1, argv + argc, [](const wchar_t* a) { return std::wstring(a) == L"--store"; });
    return RunOnDevice(argc, argv, "pimstore_bench", storeOnly ? StoreOnly : Bench);
}
