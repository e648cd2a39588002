#pragma once

#include <cstddef>

namespace tarvel::pimstore {

// Work that a reader of the store file hands to the helper threads, so that
// it can go on reading while they check what has arrived. Run may be called
// on several helpers at once.
class HelperJob {
public:
    virtual void Run() = 0;

protected:
    ~HelperJob() = default;
};

// Threads of the process that the store file's reads hand work to. They
// are made at the first read that offers them work and then wait for more:
// under Wine a thread takes one to two milliseconds to start running, which
// a read of a few milliseconds cannot pay each time. Work comes in bursts
// (an open, the opens of a test one after the other, a checkpoint among
// commits), and a helper that has waited kHelperIdleMs for work ends: Wine
// commits a thread's whole stack, a megabyte at least, for as long as it
// lives. The next offer makes it again.
constexpr unsigned long kHelperIdleMs = 1000;

class ReadHelper {
public:
    // Hands the job to every idle helper, or to the first one; false when
    // all are busy with other jobs or no thread could be made: the caller
    // then does all of the work itself.
    static bool Offer(HelperJob& job, bool toOne = false);

    // Hands a job already offered to each helper that has become idle
    // since, for one that finished other work early; makes no thread.
    static void Join(HelperJob& job);

    // Takes the job back from each helper that has not started it, and
    // waits for those that have to finish it. No helper touches the job
    // after this returns.
    static void Withdraw(HelperJob& job);

    // Waits until the helpers have run the job and let it go.
    static void WaitFor(HelperJob& job);

    // How many helpers are running or waiting for work (for tests).
    static size_t LiveForTesting();
    // Sets how long a helper waits for work before it ends; returns the
    // time it was.
    static unsigned long SetIdleForTesting(unsigned long ms);

private:
    static unsigned long __stdcall Main(void*);
};

} // namespace tarvel::pimstore
