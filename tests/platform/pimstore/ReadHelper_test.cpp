#include "platform/pimstore/store/ReadHelper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

using tarvel::pimstore::HelperJob;
using tarvel::pimstore::ReadHelper;

namespace {

// Counts its runs.
struct CountedJob final : HelperJob {
    std::atomic<int> runs{0};
    void Run() override { ++runs; }
};

// Waits up to ten seconds for done(); a busy machine may hold a thread's
// start or end that long.
template <class Done> bool WaitUntil(Done done)
{
    const ULONGLONG until = GetTickCount64() + 10000;
    while (!done()) {
        if (GetTickCount64() > until)
            return false;
        Sleep(1);
    }
    return true;
}

// Sets the helpers' idle time for one test.
class IdleTime {
public:
    explicit IdleTime(unsigned long ms) : m_was(ReadHelper::SetIdleForTesting(ms)) {}
    ~IdleTime() { ReadHelper::SetIdleForTesting(m_was); }

private:
    unsigned long m_was;
};

} // namespace

// A helper with nothing to do ends, and the next offer makes it again.
TEST(ReadHelper, HelpersEndWhenIdleAndComeBackForTheNextJob)
{
    IdleTime idle(20);
    for (int round = 0; round < 2; ++round) {
        CountedJob job;
        ASSERT_TRUE(ReadHelper::Offer(job)) << round;
        EXPECT_GT(ReadHelper::LiveForTesting(), 0u) << round;
        ASSERT_TRUE(WaitUntil([&] { return job.runs > 0; })) << round;
        ReadHelper::WaitFor(job);
        EXPECT_TRUE(WaitUntil([] { return ReadHelper::LiveForTesting() == 0; })) << round;
    }
}

// Offers that come as helpers end are never lost: a job handed to one
// helper, as a checkpoint is, runs once, whether it found a waiting helper
// or made one. With no idle time each helper ends as soon as its job is
// done, while the next offer comes.
TEST(ReadHelper, AnOfferAsAHelperEndsIsRunOnce)
{
    IdleTime idle(0);
    for (int i = 0; i < 300; ++i) {
        CountedJob job;
        if (!ReadHelper::Offer(job, true))
            job.Run();
        ASSERT_TRUE(WaitUntil([&] { return job.runs > 0; })) << i;
        ReadHelper::WaitFor(job);
        ASSERT_EQ(job.runs, 1) << i;
    }
}
