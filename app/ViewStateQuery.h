#pragma once

#include <windows.h>

class CApplication;

// A question a program driving this one from outside (the end-to-end tests)
// may send to the main window: what the shown view is doing. Pixels cannot
// tell a view that has finished from one whose loader has not begun yet.
// The answer is a set of the bits below.
inline constexpr wchar_t kViewStateMessageName[] = L"Corv.Tarvel.ViewState";

enum ViewStateBits : unsigned {
    kViewStateAnswered = 1,
    // Neither runs nor has been woken for another run.
    kViewStateLoaderIdle = 2,
    kViewStatePainterIdle = 4,
    kViewStateDataReady = 8,
    // No posted message, input or window to repaint waits on the UI thread.
    kViewStateQueueEmpty = 16,
    // No load of the appointment, task or contact cache is under way.
    kViewStateCachesIdle = 32,
};

// The registered message the question comes as.
UINT ViewStateMessage();
LRESULT AnswerViewState(CApplication* app);
