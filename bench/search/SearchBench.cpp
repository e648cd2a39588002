// Times the Search view's walk over every item of the large generated device
// (5,000 contacts, 2,000 tasks, 20,000 appointments, of which the first
// 10,000 are looked at): one search that finds few items, one that finds
// many, and a one-character search in "begins with" mode, as the view's loader
// runs them with a connection of its own.
//
//   search_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/DateTime.h"
#include "pim/ListEntry.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItem.h"
#include "pim/PimItemCache.h"
#include "settings/COptions.h"
#include "Views/search/SearchRules.h"

namespace {

using namespace bench;

struct Probe {
    const char* what;
    const wchar_t* text;
    int type;
};

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    COptions options;
    SetPimEnvironment(&options, nullptr);
    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "search_bench: cannot log on\n");
        return 2;
    }
    std::printf("\nSearch benchmark (%ls)\n", device.c_str());
    std::unique_ptr<BYTE[]> buffer(new BYTE[kSearchBufferBytes]());
    const Probe probes[] = {
        {"one search over all items, few hits", L"ZQXJ", kMatchContains},
        {"one search over all items, many hits", L"E", kMatchContains},
        {"one search over all items, begins with", L"M", kMatchPrefix},
    };
    for (const Probe& probe : probes) {
        SearchRequest request;
        request.text = probe.text;
        request.type = probe.type;
        request.kinds = kSearchAllKinds;
        request.now = DateNow();
        request.today = static_cast<int>(std::floor(request.now));
        PimItemCache hits;
        EntryList entries;
        const auto start = Clock::now();
        // The view's own connection is made and logged on for every search.
        PimConnection own;
        own.Logon(nullptr, false, nullptr, 0, nullptr);
        RunItemSearch(own, request, buffer.get(), hits, entries, nullptr, &connection);
        const double ms = MsSince(start);
        char label[128];
        std::snprintf(label, sizeof label, "%s (%d hits)", probe.what, entries.Count());
        Row(label, ms, "ms");
        entries.Clear();
        hits.RemoveAll();
    }
    connection.Logoff();
    SetPimEnvironment(nullptr, nullptr);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "search_bench", Bench);
}
