// One table of the figures that say how fast Tarvel is on the large generated
// device (20,000 appointments with 500 series, 5,000 contacts, 2,000 tasks),
// each next to its aim, so that runs can be compared: the day queries, the
// store's open and save, the six-week load and the caches' memory through the
// PIM layer's public calls, then the views: the Month and Contacts views in
// this process, the first painted Agenda and a view switch in the running
// program. Every time is a median of several runs.
//
//   perf_table [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSettings.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/ContactsViewRig.h"
#include "bench/support/MonthViewRig.h"
#include "bench/support/PimMeasures.h"
#include "bench/support/ProgramRun.h"
#include "bench/support/StoreMeasures.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Views/ViewIds.h"
#include "app/CApplication.h"
#include "core/AppMessages.h"
#include "core/DateTime.h"
#include "pim/AppointmentCache.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/COptions.h"

namespace {

using namespace bench;

struct Figures {
    double fileBytes = 0;
    bool allMet = true;
};

void Aimed(Figures& figures, const char* what, double value, const char* unit, const char* aim,
           double limit)
{
    const bool met = value >= 0 && value <= limit;
    figures.allMet = figures.allMet && met;
    Row(what, value, unit, aim, met);
}

// Opens and first loads are timed this many times each: under Wine a run
// now and then takes half as long again, and the median should not follow it.
constexpr int kStoreRuns = 11;

// Opening the store kStoreRuns times after a first open that loads the server and
// brings the file into the system's cache; then saves of one appointment.
bool StoreRows(Figures& figures)
{
    std::vector<double> opens;
    IPOutlookApp2* app = nullptr;
    for (int run = 0; run <= kStoreRuns; ++run) {
        const double ms = TimeStoreOpen(&app);
        if (ms < 0) {
            std::fprintf(stderr, "perf_table: the store cannot be opened\n");
            return false;
        }
        if (run > 0)
            opens.push_back(ms);
        if (run < kStoreRuns) {
            app->Logoff();
            app->Release();
        }
    }
    Aimed(figures, "open the store (median of 11)", Median(opens), "ms", "<= 10 ms", 10);
    Aimed(figures, "save one appointment (median of 11)", MedianAppointmentSaveMs(app, 11), "ms",
          "<= 1 ms", 1);
    app->Logoff();
    app->Release();
    return true;
}

// Logs on as the program does at start-up: its appointment cache is made
// with the connection, with the program's fields, and its loader thread
// starts then. The program asks for its first range only once its windows
// and views are made, which takes longer than the pause here.
bool LogonAsTheProgram(PimConnection& connection)
{
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr))
        return false;
    AppointmentCache* cache = connection.GetAppointmentCache();
    if (!cache)
        return false;
    cache->SetLoadFlags(kProgramAppointmentLoadFlags);
    Sleep(20);
    return true;
}

// Loads of the six weeks around today, each on a fresh connection: the
// first load is what a start-up pays.
bool LoadRows(Figures& figures)
{
    const int monthFirst = MonthFirstOfToday();
    std::vector<double> loads;
    for (int run = 0; run < kStoreRuns; ++run) {
        PimConnection connection;
        if (!LogonAsTheProgram(connection))
            return false;
        const double ms = TimeAppointmentLoad(connection, monthFirst - 7, monthFirst + 34);
        if (ms < 0)
            return false;
        loads.push_back(ms);
        connection.Logoff();
    }
    Aimed(figures, "load six weeks of appointments (median of 11)", Median(loads), "ms", "<= 10 ms",
          10);
    return true;
}

// The day queries and the caches' memory on one connection that holds
// every contact and task and the six weeks around today.
void QueryRows(Figures& figures, PimConnection& connection)
{
    const SIZE_T before = PrivateBytes();
    StartContactLoad(static_cast<ContactCache*>(connection.GetContactCache()), false, nullptr, 0);
    StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
    const int monthFirst = MonthFirstOfToday();
    TimeAppointmentLoad(connection, monthFirst - 7, monthFirst + 34);
    const double cacheBytes = static_cast<double>(PrivateBytes() - before);

    const int today = static_cast<int>(std::floor(DateNow()));
    const DayQuery query = AllKindsQuery();
    int found = 0;
    Aimed(figures, "one day's items, all kinds (median of 201)",
          MedianDayQueryUs(connection, today + 1, query, 201, &found), "us", "<= 20 us", 20);
    Row("  items of that day", found, "");
    const double todayUs = MedianDayQueryUs(connection, today, query, 201, &found);
    DayItems items;
    connection.QueryDay(today, &items, &query);
    char label[96];
    std::snprintf(label, sizeof(label), "today, with %d tasks due, overdue or undated",
                  items.GetTaskCount());
    Aimed(figures, label, todayUs, "us", "<= 50 us", 50);
    Aimed(figures, "a 42-day month grid (median of 21)",
          MedianMonthGridMs(connection, monthFirst - 3, query, 21), "ms", "<= 1 ms", 1);
    Aimed(figures, "memory of the caches, to the store file", cacheBytes / figures.fileBytes, "x",
          "<= 2 x", 2);
    Row("  the caches", cacheBytes / 1048576.0, "MB");
}

// The Month view's month step and the Contacts view's typed key, driven in
// this process.
bool ViewRows(Figures& figures, PimConnection& connection)
{
    SetPimConnection(&connection);
    {
        constexpr int kSteps = 6;
        MonthViewRig month;
        if (!month.Open(connection, kSteps))
            return false;
        month.LoadAndPaint();
        std::vector<double> steps;
        for (int i = 0; i < kSteps; ++i)
            steps.push_back(month.Step());
        Aimed(figures, "a month step (median of 6)", Median(steps), "ms", "< 100 ms", 100);
    }
    {
        // The application object registers the options and colours the
        // Contacts view reads.
        GetApp();
        SetPimEnvironment(GetOptions(), nullptr);
        ContactsViewRig contacts;
        if (!contacts.Open(connection))
            return false;
        contacts.Fill();
        std::vector<double> keys;
        for (int run = 0; run < 21; ++run) {
            contacts.ClearKeys(run == 0);
            keys.push_back(contacts.TypeKey(L'5'));
        }
        Aimed(figures, "a contacts keystroke (median of 21)", Median(keys), "ms", "< 5 ms", 5);
    }
    SetPimConnection(nullptr);
    return true;
}

// Whether the view shows something else than it did before: a view that has
// just come up has painted over what the last one showed.
struct PaintedOver {
    std::vector<COLORREF> before;
    bool operator()(HWND view) const { return Column(view) != before; }
};

// The real program: three starts to the first painted Agenda, and in the
// last one six switches between the Agenda and the Month view.
void ProgramRows(Figures& figures, const std::wstring& device)
{
    std::vector<double> firstPaints;
    std::vector<double> switches;
    for (int run = 0; run < 3; ++run) {
        ProgramRun program;
        if (!program.Start(device, L"goto agenda"))
            return;
        const double firstPaint = program.WaitForView(L"Tvl:Agenda", ShowsList, 60000);
        if (firstPaint < 0) {
            std::fprintf(stderr, "perf_table: no painted Agenda within a minute\n");
            break;
        }
        firstPaints.push_back(program.MsSinceStart());
        if (run < 2)
            continue;
        // Let the start-up loads of the other caches settle first.
        Sleep(3000);
        HWND main = GetAncestor(program.FindView(L"Tvl:Agenda"), GA_ROOT);
        for (int i = 0; i < 6; ++i) {
            const bool toMonth = i % 2 == 0;
            const wchar_t* from = toMonth ? L"Tvl:Agenda" : L"Tvl:Month";
            const PaintedOver painted{Column(program.FindView(from))};
            PostMessageW(main, WM_SWITCH_VIEW, toMonth ? kViewMonth : kViewAgenda, 0);
            const double ms =
                toMonth ? program.WaitForView(L"Tvl:Month", painted, 10000)
                        : program.WaitForView(
                              L"Tvl:Agenda",
                              [&](HWND view) { return painted(view) && ShowsList(view); }, 10000);
            if (ms < 0) {
                std::fprintf(stderr, "perf_table: the %ls view was not seen painted\n",
                             toMonth ? L"Month" : L"Agenda");
                break;
            }
            switches.push_back(ms);
            Sleep(300);
        }
    }
    Aimed(figures, "start to the first painted Agenda (median of 3)",
          firstPaints.empty() ? -1 : Median(firstPaints), "ms", "< 1000 ms", 1000);
    Aimed(figures, "a view switch, Agenda and Month (median of 6)",
          switches.size() == 6 ? Median(switches) : -1, "ms", "< 100 ms", 100);
}

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    Figures figures;
    figures.fileBytes = StoreFileBytes(device);
    if (figures.fileBytes < 0) {
        std::fprintf(stderr, "perf_table: no store in the device folder\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The Contacts view takes the application's own options when it comes.
    BenchSettings settings;

    std::printf("\nTarvel's figures (%ls, store file %.1f MB)\n", device.c_str(),
                figures.fileBytes / 1048576.0);
    std::printf("  %-52s %10s %-3s %-14s %s\n", "measure", "figure", "", "aim", "");
    if (!StoreRows(figures)) {
        std::fprintf(stderr, "perf_table: the store cannot be read\n");
        return 2;
    }
    // The caches' memory is measured before the first loads' rows: the
    // program's heap keeps what they free, and caches made in it would not
    // show their own size.
    {
        PimConnection connection;
        if (!LogonAsTheProgram(connection)) {
            std::fprintf(stderr, "perf_table: cannot log on\n");
            return 2;
        }
        QueryRows(figures, connection);
        if (!ViewRows(figures, connection))
            return 2;
        connection.Logoff();
    }
    if (!LoadRows(figures)) {
        std::fprintf(stderr, "perf_table: the store cannot be read\n");
        return 2;
    }
    ProgramRows(figures, device);
    return figures.allMet ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "perf_table", Bench);
}
