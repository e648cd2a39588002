#pragma once

#include <windows.h>

// Every size of the user interface is designed for 96 DPI and scaled to the
// device screen's DPI, rounded to the nearest pixel.

// A 96-DPI length in pixels at the given DPI, rounded.
constexpr int ScaleForDpi(int pixels96, int dpi)
{
    return (pixels96 * dpi + 48) / 96;
}

// The 96-DPI lengths 1 to 12 rounded to the screen, per axis: X(k) and Y(k).
struct ScaledMetrics {
    static constexpr int kCount = 12;

    int dpiX = 96;
    int dpiY = 96;
    int x[kCount + 1] = {}; // x[k] for k = 1 to 12; x[0] is 0
    int y[kCount + 1] = {};

    static ScaledMetrics ForDpi(int dpiX, int dpiY);
    int X(int k) const { return k >= 0 && k <= kCount ? x[k] : ScaleForDpi(k, dpiX); }
    int Y(int k) const { return k >= 0 && k <= kCount ? y[k] : ScaleForDpi(k, dpiY); }
};

// GetDeviceCaps of the device screen's context; -1 when there is no screen
// context.
int GetScreenDeviceCaps(int index);

// The screen's DPI per axis, read on first use and remembered for the process;
// a screen that can't be asked counts as 96 DPI.
int ScreenDpiX();
int ScreenDpiY();
int ScaledTwoPixels();
// Tests draw at several DPIs in one process: the DPI the next calls answer
// (0 reads the screen again).
void SetScreenDpiForTesting(int dpiX, int dpiY);
// Fills the scaled metrics once per process; later calls change nothing.
void InitScaledMetrics();
const ScaledMetrics& GetScaledMetrics();

// a * b / c rounded half away from zero; 0 when c is 0.
int MulDivRound(int a, int b, int c);
