#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// EXPECT_TRUE(SameRect(expected, actual)) prints both rectangles on failure.
inline testing::AssertionResult SameRect(const RECT& expected, const RECT& actual)
{
    auto text = [](const RECT& r) {
        char buffer[96];
        snprintf(buffer, sizeof buffer, "(%ld, %ld)-(%ld, %ld)", r.left, r.top, r.right, r.bottom);
        return std::string(buffer);
    };
    if (EqualRect(&expected, &actual))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << text(expected) << ", got " << text(actual);
}

// Whether `inner` lies wholly within `outer`.
inline bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A window's rectangle on the screen.
inline RECT WindowRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}
