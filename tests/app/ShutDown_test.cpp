#include <gtest/gtest.h>

#include <cstdio>

#include "Views/base/CViewManager.h"
#include "Views/base/ViewIds.h"
#include "app/ShutDown.h"
#include "tests/Views/HeldLoadView.h"

namespace {

using tarvel::test::HeldLoadView;

constexpr UINT kExitCode = 7;

// Runs in a process of its own: the program's end with one loader that will
// not end. Returning at all would let the exit routines free the views.
void EndWithALoaderThatWillNotEnd()
{
    CViewManager views;
    HeldLoadView held(kViewAgenda);
    HeldLoadView idle(kViewTasks);
    views.AddView(&held);
    views.AddView(&idle);
    if (!idle.GetWorker().Start(&idle) || !held.StartHeldLoad())
        ExitProcess(2);
    StopViewsBeforeExit(
        views, 200, [] { std::fputs("files saved\n", stderr); }, kExitCode);
}

TEST(ShutDownDeathTest, ALoaderThatWillNotEndKeepsItsDataAndTheProcessStillEnds)
{
    EXPECT_EXIT(EndWithALoaderThatWillNotEnd(), testing::ExitedWithCode(kExitCode), "files saved");
}

TEST(ShutDown, WhenEveryThreadEndsTheProgramEndsAsUsual)
{
    CViewManager views;
    HeldLoadView view(kViewAgenda);
    views.AddView(&view);
    ASSERT_TRUE(view.StartHeldLoad());
    view.Release();
    bool saved = false;
    StopViewsBeforeExit(
        views, 10000, [&] { saved = true; }, kExitCode);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(view.GetWorker().IsStarted());
    EXPECT_FALSE(view.GetWorker().IsAbandoned());
}

} // namespace
