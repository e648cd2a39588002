/*
 * Asks the screen for its DPI, remembers it per axis and derives the scaled sizes from it. The
 * metrics table is built once from the DPI known at that moment, so a later SetScreenDpiForTesting
 * changes ScreenDpiX, ScreenDpiY and ScaledTwoPixels but not the table.
 */
#include "core/ScreenScaling.h"

#include <devicecompat.h>

#include <atomic>
#include <cstdlib>

#include "core/GdiHolders.h"

namespace {

std::atomic<int> g_dpiX{0};
std::atomic<int> g_dpiY{0};

int RememberedDpi(std::atomic<int>& cache, int index)
{
    int dpi = cache.load(std::memory_order_relaxed);
    // Zero means not read yet. A failed read is stored as 96, so the screen isn't asked again.
    if (dpi == 0) {
        dpi = GetScreenDeviceCaps(index);
        if (dpi <= 0)
            dpi = 96;
        cache.store(dpi, std::memory_order_relaxed);
    }
    return dpi;
}

} // namespace

ScaledMetrics ScaledMetrics::ForDpi(int dpiX, int dpiY)
{
    ScaledMetrics metrics;
    metrics.dpiX = dpiX;
    metrics.dpiY = dpiY;
    for (int k = 1; k <= kCount; ++k) {
        // For example, 3 pixels at 120 DPI give (360 + 48) / 96 = 4.
        metrics.x[k] = ScaleForDpi(k, dpiX);
        metrics.y[k] = ScaleForDpi(k, dpiY);
    }
    return metrics;
}

int GetScreenDeviceCaps(int index)
{
    ScreenDC screen;
    if (!screen.Get())
        return -1;
    return GetDeviceCaps(screen.Get(), index);
}

int ScreenDpiX()
{
    return RememberedDpi(g_dpiX, LOGPIXELSX);
}

int ScreenDpiY()
{
    return RememberedDpi(g_dpiY, LOGPIXELSY);
}

void SetScreenDpiForTesting(int dpiX, int dpiY)
{
    g_dpiX.store(dpiX, std::memory_order_relaxed);
    g_dpiY.store(dpiY, std::memory_order_relaxed);
}

int ScaledTwoPixels()
{
    return ScaleForDpi(2, ScreenDpiX());
}

const ScaledMetrics& GetScaledMetrics()
{
    static const ScaledMetrics metrics = ScaledMetrics::ForDpi(ScreenDpiX(), ScreenDpiY());
    return metrics;
}

void InitScaledMetrics()
{
    GetScaledMetrics();
}

int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return 0;
    long long product = std::llabs(static_cast<long long>(a) * b);
    // Adding half the divisor to the absolute product rounds halves away from zero: -5 * 1 / 2
    // becomes (5 + 1) / 2 = 3, then -3.
    long long rounded = (product + c / 2) / c;
    return static_cast<int>(a < 0 ? -rounded : rounded);
}
