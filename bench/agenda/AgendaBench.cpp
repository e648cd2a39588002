// Times the Agenda of the real program on the large generated device: from
// the start of Tarvel.exe to the first painted Agenda over five starts, each
// of which must show it, and one page step (the Right key) to the next
// painted page. "Painted" is read off the screen: the
// list's background colour over the view, then a change of its pixels.
//
//   agenda_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include "bench/support/ProgramRun.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace bench;

// Starts in a row: every one must show a painted Agenda, for a start that
// races its first view switch is rare.
constexpr int kStarts = 5;

// The page steps of the Right key on a started program.
double PageStep(const ProgramRun& program)
{
    // Let the start-up loads of the other caches settle first.
    Sleep(3000);
    HWND view = program.FindView(L"Tvl:Agenda");
    std::vector<double> steps;
    for (int i = 0; i < 5; ++i) {
        std::vector<COLORREF> before = Column(view);
        const auto stepStart = Clock::now();
        PostMessageW(view, WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(view, WM_KEYUP, VK_RIGHT, 0xC0000001);
        while (MsSince(stepStart) < 10000 && Column(view) == before)
            Sleep(1);
        steps.push_back(MsSince(stepStart));
        Sleep(500);
    }
    return Median(steps);
}

int Bench(const std::wstring& device)
{
    std::vector<double> firstPaints;
    double step = -1;
    for (int start = 1; start <= kStarts; ++start) {
        ProgramRun program;
        if (!program.Start(device, L"goto agenda"))
            return 2;
        const double firstPaint = program.WaitForView(L"Tvl:Agenda", ShowsList, 60000);
        if (firstPaint < 0) {
            std::fprintf(stderr,
                         "agenda_bench: start %d of %d showed no painted Agenda within a minute\n",
                         start, kStarts);
            return 1;
        }
        firstPaints.push_back(firstPaint);
        if (start == kStarts)
            step = PageStep(program);
    }
    const double firstPaint = Median(firstPaints);
    Row("start to the first painted Agenda (median of 5 starts)", firstPaint, "ms", "< 1000 ms",
        firstPaint < 1000);
    Row("one page step (median of 5)", step, "ms", "< 100 ms", step < 100);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "agenda_bench", Bench);
}
