// One table of the figures that say how fast Tarvel is, each next to its
// aim, at a quarter, once and four times the large generated device (20,000
// appointments with 500 series, 5,000 contacts, 2,000 tasks) side by side,
// so that runs can be compared and the growth of each figure shows: the
// store's open and saves, the day queries, the six-week load and the
// caches' memory through the PIM layer's public calls, then the views: the
// Month and Contacts views in this process, the first painted Agenda, a view
// switch and the whole program's memory in the running program. Every time
// is a median of several runs.
//
//   perf_table [--device <folder>]   (default: three fresh generated devices)

#include "bench/support/BenchSettings.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/ContactsViewRig.h"
#include "bench/support/FigureTable.h"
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

#include "Views/base/ViewIds.h"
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

// One device's run: its folder and store, and the table's column it fills.
struct Figures {
    std::wstring device;
    double fileBytes = 0;
    FigureTable& table;

    void Aimed(const char* what, double value, const char* unit, const char* aim, double limit,
               double largestLimit = -1)
    {
        table.Aimed(what, value, unit, aim, limit, largestLimit);
    }
    void Info(const char* what, double value, const char* unit) { table.Info(what, value, unit); }
};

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
    figures.Aimed("load six weeks of appointments (median of 11)", Median(loads), "ms", "<= 15 ms",
                  15);
    return true;
}

// The day queries and the caches' memory on one connection that holds
// every contact and task and the six weeks around today.
void QueryRows(Figures& figures, PimConnection& connection)
{
    WaitForStoreHelpersToEnd();
    const SIZE_T before = PrivateBytes();
    StartContactLoad(static_cast<ContactCache*>(connection.GetContactCache()), false, nullptr, 0);
    StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
    const int monthFirst = MonthFirstOfToday();
    TimeAppointmentLoad(connection, monthFirst - 7, monthFirst + 34);
    const double cacheBytes = static_cast<double>(PrivateBytes() - before);

    const int today = static_cast<int>(std::floor(DateNow()));
    const DayQuery query = AllKindsQuery();
    int found = 0;
    figures.Aimed("one day's items, all kinds (median of 201)",
                  MedianDayQueryUs(connection, today + 1, query, 201, &found), "us", "<= 20 us",
                  20);
    figures.Info("  items of that day", found, "");
    const double todayUs = MedianDayQueryUs(connection, today, query, 201, &found);
    DayItems items;
    connection.QueryDay(today, &items, &query);
    figures.Aimed("today, with its tasks due, overdue or undated", todayUs, "us", "<= 50 us", 50);
    figures.Info("  tasks of today", items.GetTaskCount(), "");
    // The grid's own days are loaded first: a day outside the loaded range
    // answers at once that it is not loaded.
    const int gridFirst = monthFirst - 3;
    TimeAppointmentLoad(connection, gridFirst, gridFirst + 41);
    figures.Aimed("a 42-day month grid (median of 21)",
                  MedianMonthGridMs(connection, gridFirst, query, 21), "ms", "<= 1 ms", 1);
    figures.Aimed("memory of the caches, to the store file", cacheBytes / figures.fileBytes, "x",
                  "<= 2 x", 2);
    figures.Info("  the caches", cacheBytes / 1048576.0, "MB");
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
        figures.Aimed("a month step (median of 6)", Median(steps), "ms", "< 100 ms", 100);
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
        // The first key matches nearly every contact (their numbers hold a
        // 5); the second narrows the list, and its scroll bar changes.
        std::vector<double> keys;
        std::vector<double> narrowing;
        for (int run = 0; run < 21; ++run) {
            contacts.ClearKeys(run == 0);
            keys.push_back(contacts.TypeKey(L'5'));
            narrowing.push_back(contacts.TypeKey(L'2'));
        }
        figures.Aimed("a contacts keystroke, painted (median of 21)", Median(keys), "ms", "<= 5 ms",
                      5);
        figures.Info("  a second key, narrowing the list", Median(narrowing), "ms");
    }
    SetPimConnection(nullptr);
    return true;
}

// The whole program's memory on the device once it shows its Agenda and has
// been to the Month view and back; 0 when it did not come.
SIZE_T ProgramBytes(const std::wstring& device)
{
    ProgramRun program;
    if (!program.Start(device, L"goto agenda") ||
        program.WaitForSettledView(L"Tvl:Agenda", ShowsList, kSettledMs, 60000) < 0)
        return 0;
    std::vector<double> switches;
    if (!SwitchToMonthAndBack(program, switches))
        return 0;
    return program.PrivateBytes();
}

// The real program: three starts to the first painted Agenda, and in the
// last one six switches between the Agenda and the Month view and its
// memory, against the program's on a device without items.
void ProgramRows(Figures& figures)
{
    std::vector<double> firstPaints;
    std::vector<double> switches;
    SIZE_T programBytes = 0;
    for (int run = 0; run < 3; ++run) {
        ProgramRun program;
        if (!program.Start(figures.device, L"goto agenda"))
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
        if (SwitchToMonthAndBack(program, switches))
            programBytes = program.PrivateBytes();
    }
    figures.Aimed("start to the first painted Agenda (median of 3)",
                  firstPaints.empty() ? -1 : Median(firstPaints), "ms", "< 1000 ms", 1000);
    figures.Aimed("a view switch, settled, Agenda and Month (median of 6)",
                  switches.size() == 6 ? Median(switches) : -1, "ms", "<= 50 ms; 80 at 4x", 50, 80);
    // Each way by itself: the two views load and paint unlike amounts.
    std::vector<double> toMonth;
    std::vector<double> toAgenda;
    for (size_t i = 0; i < switches.size(); ++i)
        (i % 2 == 0 ? toMonth : toAgenda).push_back(switches[i]);
    figures.Info("  Agenda to Month", toMonth.empty() ? -1 : Median(toMonth), "ms");
    figures.Info("  Month to Agenda", toAgenda.empty() ? -1 : Median(toAgenda), "ms");

    GeneratedDevice empty;
    const SIZE_T emptyBytes = empty.Generate(L"empty", L"none") ? ProgramBytes(empty.Folder()) : 0;
    const bool measured = programBytes > 0 && emptyBytes > 0;
    const double grown = static_cast<double>(programBytes) - static_cast<double>(emptyBytes);
    figures.Aimed("whole program, this device minus empty, to the store file",
                  measured ? grown / figures.fileBytes : -1, "x", "<= 1.5 x", 1.5);
    figures.Info("  the whole program's growth", measured ? grown / 1048576.0 : -1, "MB");
}

// Every figure of one device into the table's first column.
int Bench(const std::wstring& device, FigureTable& table)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    Figures figures{device, StoreFileBytes(device), table};
    if (figures.fileBytes < 0) {
        std::fprintf(stderr, "perf_table: no store in the device folder\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The Contacts view takes the application's own options when it comes.
    BenchSettings settings;

    figures.Info("store file", figures.fileBytes / 1048576.0, "MB");
    if (!StoreRows(table, device)) {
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
    ProgramRows(figures);
    return table.AllMet() ? 0 : 1;
}

// Each device is measured by a process of its own: the store server, the
// options and the caches of this process belong to one device.
int BenchScaled(const std::vector<ScaledDevice>& devices)
{
    std::vector<std::string> columns;
    for (const ScaledDevice& device : devices)
        columns.push_back(device.column);
    FigureTable table(columns);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    for (size_t i = 0; i < devices.size(); ++i) {
        std::printf("measuring at %s times the large device...\n", devices[i].column.c_str());
        std::fflush(stdout);
        std::string output;
        DWORD code = 2;
        const bool largest = devices.size() > 1 && i + 1 == devices.size();
        const std::wstring command = L"\"" + std::wstring(self) + L"\" --device \"" +
                                     devices[i].folder + L"\" --column" +
                                     (largest ? L" --largest" : L"");
        table.SetColumn(i);
        if (!RunForOutput(command, output, code) || code == 2 || table.ReadColumn(output) == 0)
            std::fprintf(stderr, "perf_table: no figures at %s\n", devices[i].column.c_str());
    }
    std::printf("\nTarvel's figures, at a quarter, once and four times the large device\n");
    table.Print();
    return table.AllMet() ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    bool column = false;
    bool largest = false;
    std::wstring device;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--column")
            column = true;
        else if (std::wstring(argv[i]) == L"--largest")
            largest = true;
        else if (std::wstring(argv[i]) == L"--device" && i + 1 < argc)
            device = argv[++i];
    }
    if (device.empty())
        return RunOnScaledDevices(argc, argv, "perf_table", BenchScaled);
    FigureTable table({"figure"});
    table.SetLargest(largest);
    const int result = Bench(device, table);
    if (column) {
        table.WriteColumn(0);
    } else {
        std::printf("\nTarvel's figures (%ls)\n", device.c_str());
        table.Print();
    }
    return result;
}
