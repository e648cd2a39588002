/*
 * Measures the PIM store through its COM interface and enters the figures in a table. StoreRows
 * drives the rest in a fixed order: repeated opens with a first save each, then saves on the last
 * open session, then opens again with a nearly full journal. The state of the journal is never
 * asked of the store but inferred from the size of its file on the device. The saves change one
 * existing appointment over and over, so the calendar must already be filled.
 */
#include "bench/support/StoreMeasures.h"

#include "bench/support/BenchSupport.h"

#include <vector>

namespace bench {

// On success the caller owns the object and must call Logoff and Release; on failure app is null
// and nothing is left to free. COM must be initialised on the calling thread.
double TimeStoreOpen(IPOutlookApp2** app)
{
    *app = nullptr;
    const auto start = Clock::now();
    IPOutlookApp2* created = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                                reinterpret_cast<void**>(&created))))
        return -1;
    if (FAILED(created->Logon(nullptr))) {
        created->Release();
        return -1;
    }
    const double ms = MsSince(start);
    *app = created;
    return ms;
}

// Returns the calendar's item at index 100, which the caller must release, or null when it cannot
// be had. The appointment holds a reference of its own, so the collection and folder can be
// released here.
IAppointment* SavedAppointment(IPOutlookApp2* app)
{
    IFolder* calendar = nullptr;
    IPOutlookItemCollection* all = nullptr;
    IDispatch* d = nullptr;
    IAppointment* appointment = nullptr;
    if (FAILED(app->GetDefaultFolder(olFolderCalendar, &calendar)))
        return nullptr;
    if (SUCCEEDED(calendar->get_Items(&all)) && SUCCEEDED(all->Item(100, &d)) && d) {
        d->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&appointment));
        d->Release();
    }
    if (all)
        all->Release();
    calendar->Release();
    return appointment;
}

double TimeAppointmentSave(IAppointment* appointment, int run)
{
    // The two texts alternate with the run number, so that each save in a series has a real change
    // to write. The clock starts after the subject is set and covers Save alone.
    BSTR subject = SysAllocString(run % 2 ? L"Changed" : L"Changed again");
    appointment->put_Subject(subject);
    SysFreeString(subject);
    const auto start = Clock::now();
    const bool saved = SUCCEEDED(appointment->Save());
    return saved ? MsSince(start) : -1;
}

namespace {

double JournalBytes(const std::wstring& device)
{
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (!GetFileAttributesExW((device + L"\\pim.vol.journal").c_str(), GetFileExInfoStandard,
                              &file))
        return 0;
    // The size comes in two 32-bit halves: a high part of 1 and a low part of 10 make 4294967306
    // bytes. A journal that cannot be found counts as 0.
    return static_cast<double>(file.nFileSizeHigh) * 4294967296.0 + file.nFileSizeLow;
}

// The store empties its journal into a new file once it holds more than
// 256 KB, or a quarter of the store file if that is more.
double JournalBound(const std::wstring& device)
{
    // A store file of 8 MB gives a bound of 2 MB; one of 400 KB has a quarter of 100 KB, so 256 KB
    // applies.
    const double quarter = StoreFileBytes(device) / 4;
    return quarter > 256 * 1024 ? quarter : 256 * 1024;
}

} // namespace

// Saves until the journal file is seen to shrink, which is taken as the end of a checkpoint.
// meanMs is set at that moment alone, so a run that reaches maxSaves or a failed save first leaves
// it at its initial value.
SaveRun SavesThroughCheckpoint(IPOutlookApp2* app, const std::wstring& device, int maxSaves)
{
    SaveRun result;
    IAppointment* appointment = SavedAppointment(app);
    if (!appointment)
        return result;
    double total = 0;
    double journal = JournalBytes(device);
    const double bound = JournalBound(device);
    bool checkpointing = false;
    for (int run = 0; run < maxSaves; ++run) {
        const double ms = TimeAppointmentSave(appointment, run);
        if (ms < 0)
            break;
        total += ms;
        result.saves = run + 1;
        if (ms > result.longestMs)
            result.longestMs = ms;
        const double now = JournalBytes(device);
        const bool checkpointed = now < journal;
        // Stays true once set. With a bound of 256 KB, the save that takes the journal from 255 to
        // 257 KB already counts as checkpointing, and so do those after it until the file shrinks.
        checkpointing = checkpointing || checkpointed || now >= bound;
        double& longest = checkpointing ? result.longestCheckpointingMs : result.longestOtherMs;
        if (ms > longest)
            longest = ms;
        journal = now;
        if (checkpointed) {
            result.meanMs = total / result.saves;
            break;
        }
    }
    appointment->Release();
    return result;
}

bool FillJournalBelowBound(IPOutlookApp2* app, const std::wstring& device)
{
    IAppointment* appointment = SavedAppointment(app);
    if (!appointment)
        return false;
    bool filled = false;
    double journal = JournalBytes(device);
    for (int run = 0; run < 200000 && !filled; ++run) {
        if (TimeAppointmentSave(appointment, run) < 0)
            break;
        const double now = JournalBytes(device);
        const double record = now - journal;
        journal = now;
        // Stops with room for fewer than three more records of the last size: at 200 bytes each
        // and a bound of 262144, once the journal exceeds 261544. A save that did not grow the
        // file gives no record size and is passed over.
        filled = record > 0 && now + 3 * record > JournalBound(device);
    }
    appointment->Release();
    return filled;
}

double MedianAppointmentSaveMs(IPOutlookApp2* app, int runs)
{
    IAppointment* appointment = SavedAppointment(app);
    if (!appointment)
        return -1;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(TimeAppointmentSave(appointment, run));
    appointment->Release();
    return Median(times);
}

bool StoreRows(FigureTable& table, const std::wstring& device)
{
    std::vector<double> opens;
    std::vector<double> firstSaves;
    IPOutlookApp2* app = nullptr;
    // Run 0 is a warm-up whose time is dropped. The last run skips Logoff and Release because the
    // rows below go on using its app.
    for (int run = 0; run <= kStoreRuns; ++run) {
        const double ms = TimeStoreOpen(&app);
        if (ms < 0)
            return false;
        if (run > 0) {
            opens.push_back(ms);
            IAppointment* appointment = SavedAppointment(app);
            firstSaves.push_back(appointment ? TimeAppointmentSave(appointment, run) : -1);
            if (appointment)
                appointment->Release();
        }
        if (run < kStoreRuns) {
            app->Logoff();
            app->Release();
        }
    }
    table.Aimed("open the store (median of 11)", Median(opens), "ms", "<= 5 ms; 10 at 4x", 5, 10);
    table.Aimed("first save after an open (median of 11)", Median(firstSaves), "ms", "<= 1 ms", 1);
    table.Aimed("save one appointment (median of 11)", MedianAppointmentSaveMs(app, 11), "ms",
                "<= 0.3 ms", 0.3);
    const SaveRun saves = SavesThroughCheckpoint(app, device, 200000);
    table.Aimed("mean save over a run through one checkpoint", saves.meanMs, "ms", "<= 0.3 ms",
                0.3);
    table.Info("  saves in that run", saves.saves, "");
    table.Aimed("checkpoint pause seen by a save (longest of the run)", saves.longestMs, "ms",
                "<= 5 ms", 5);
    table.Info("  longest save while the checkpoint ran", saves.longestCheckpointingMs, "ms");
    table.Info("  longest of the other saves", saves.longestOtherMs, "ms");
    // Comes after the other saves, since a few more could take the journal over its bound and
    // empty it before the opens below.
    const bool filled = FillJournalBelowBound(app, device);
    app->Logoff();
    app->Release();
    std::vector<double> fullOpens;
    for (int run = 0; filled && run < 5; ++run) {
        const double ms = TimeStoreOpen(&app);
        if (ms < 0)
            break;
        fullOpens.push_back(ms);
        app->Logoff();
        app->Release();
    }
    // If the filling or one of the opens failed, there are fewer than five times, and -1 makes the
    // table count the aim as missed.
    table.Aimed("open the store, journal just below its bound (median of 5)",
                fullOpens.size() == 5 ? Median(fullOpens) : -1, "ms", "<= 10 ms", 10);
    return true;
}

} // namespace bench
