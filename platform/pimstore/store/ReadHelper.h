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
// are made at the first read that offers them work and then wait for work
// for as long as the process lives: under Wine a thread takes one to two
// milliseconds to start running, which a read of a few milliseconds cannot
// pay each time.
class ReadHelper {
public:
    // Hands the job to every idle helper, or to the first one; false when
    // all are busy with other jobs or no thread could be made: the caller
    // then does all of the work itself.
    static bool Offer(HelperJob& job, bool toOne = false);

    // Takes the job back from each helper that has not started it, and
    // waits for those that have to finish it. No helper touches the job
    // after this returns.
    static void Withdraw(HelperJob& job);

    // Waits until the helpers have run the job and let it go.
    static void WaitFor(HelperJob& job);

private:
    static size_t Helpers();
    static unsigned long __stdcall Main(void*);
};

} // namespace tarvel::pimstore
