/*
 * Opens a Month view on a window that is never shown and times its work against a bitmap in
 * memory. Open must succeed before LoadAndPaint or Step is called, since it loads the
 * appointments, gives the view manager its window, view and date, and builds the drawing surface
 * both of them paint into. The manager's current date carries over from one Step to the next.
 */
#include "bench/support/MonthViewRig.h"

#include "Views/base/ViewIds.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PimMeasures.h"
#include "core/CMemoryDC.h"
#include "core/DateTime.h"

#include <cmath>
#include <cstdio>

namespace bench {

namespace {

// The default device's screen less the soft-key bar.
constexpr int kWidth = 240;
constexpr int kHeight = 294;

} // namespace

MonthViewRig::~MonthViewRig()
{
    m_selected.reset();
    if (m_active)
        m_month.Deactivate();
    if (m_main)
        DestroyWindow(m_main);
}

bool MonthViewRig::Open(PimConnection& connection, int steps)
{
    m_main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                             nullptr, nullptr);
    // The floor drops the time of day: 45000.7 becomes day 45000, and with 12 steps the load below
    // then covers days 44940 to 45417.
    const int today = static_cast<int>(std::floor(DateNow()));
    // The grid, the two weeks around it and the months the steps reach.
    if (TimeAppointmentLoad(connection, today - 60, today + 45 + 31 * steps) < 0) {
        std::fprintf(stderr, "the appointments of the months did not load\n");
        return false;
    }
    m_manager.SetMainWindow(m_main);
    m_manager.AddView(&m_month);
    const int order[] = {kViewMonth};
    m_manager.SetViewOrder(0, order, 1);
    m_manager.SetCurrentDate(today, false);
    if (!m_month.Activate(m_main)) {
        std::fprintf(stderr, "no Month window\n");
        return false;
    }
    // Set once Activate has succeeded, so that the destructor does not deactivate a view that
    // never opened.
    m_active = true;
    m_screen = std::make_unique<ScreenDC>();
    m_target = std::make_unique<OwnedMemoryDC>(m_screen->Get());
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would be monochrome too.
    m_bitmap =
        std::make_unique<OwnedBitmap>(CreateCompatibleBitmap(m_screen->Get(), kWidth, kHeight));
    m_selected = std::make_unique<ScopedSelectObject>(m_target->Get(), m_bitmap->Get());
    return true;
}

double MonthViewRig::LoadAndPaint()
{
    const auto start = Clock::now();
    m_month.LoadData();
    CMemoryDC dc(m_target->Get());
    m_month.Paint(dc);
    return MsSince(start);
}

double MonthViewRig::Step()
{
    const auto start = Clock::now();
    const double next = NextMonth(m_manager.GetCurrentDate());
    m_manager.SetCurrentDate(next, false);
    m_month.OnCurrentDateChanged(next);
    m_month.LoadData();
    CMemoryDC dc(m_target->Get());
    m_month.Paint(dc);
    return MsSince(start);
}

} // namespace bench
