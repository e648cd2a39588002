#include "bench/support/StoreMeasures.h"

#include "bench/support/BenchSupport.h"

#include <vector>

namespace bench {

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

double MedianAppointmentSaveMs(IPOutlookApp2* app, int runs)
{
    IFolder* calendar = nullptr;
    IPOutlookItemCollection* all = nullptr;
    IDispatch* d = nullptr;
    IAppointment* appointment = nullptr;
    if (FAILED(app->GetDefaultFolder(olFolderCalendar, &calendar)))
        return -1;
    if (SUCCEEDED(calendar->get_Items(&all)) && SUCCEEDED(all->Item(100, &d)) && d) {
        d->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&appointment));
        d->Release();
    }
    if (all)
        all->Release();
    calendar->Release();
    if (!appointment)
        return -1;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        BSTR subject = SysAllocString(run % 2 ? L"Changed" : L"Changed again");
        appointment->put_Subject(subject);
        SysFreeString(subject);
        const auto start = Clock::now();
        appointment->Save();
        times.push_back(MsSince(start));
    }
    appointment->Release();
    return Median(times);
}

} // namespace bench
