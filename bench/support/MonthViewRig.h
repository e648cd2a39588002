#pragma once

#include <windows.h>

#include "Views/base/CViewManager.h"
#include "Views/month/CView_Month.h"
#include "core/GdiHolders.h"

#include <memory>

class PimConnection;

// A Month view on a hidden window of the default device's screen, showing
// today's month, painted into a memory bitmap: what the benchmarks time of
// the view without a running program. The settings and the PIM connection
// must be registered (SetSettingsServices, SetPimConnection) first.
namespace bench {

class MonthViewRig {
public:
    MonthViewRig() = default;
    ~MonthViewRig();
    MonthViewRig(const MonthViewRig&) = delete;
    MonthViewRig& operator=(const MonthViewRig&) = delete;

    // Loads the appointments of the grid and of the months steps forward
    // reach, then opens the view; false with a message on stderr.
    bool Open(PimConnection& connection, int steps);

    // The grid's 42 days loaded and the whole grid painted, in ms.
    double LoadAndPaint();
    // One month forward as the date band's key does it: the grid built anew,
    // loaded and painted, in ms.
    double Step();

    CView_Month& View() { return m_month; }

private:
    CViewManager m_manager;
    CView_Month m_month;
    HWND m_main = nullptr;
    bool m_active = false;
    std::unique_ptr<ScreenDC> m_screen;
    std::unique_ptr<OwnedMemoryDC> m_target;
    std::unique_ptr<OwnedBitmap> m_bitmap;
    std::unique_ptr<ScopedSelectObject> m_selected;
};

} // namespace bench
