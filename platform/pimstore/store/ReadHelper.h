#pragma once

namespace tarvel::pimstore {

// Work that a reader of the store file hands to the helper thread, so that
// it can go on reading while the helper checks what has arrived.
class HelperJob {
public:
    virtual void Run() = 0;

protected:
    ~HelperJob() = default;
};

// A thread of the process that the store file's reads hand work to. It is
// made at the first read that offers it work and then waits for work for as
// long as the process lives: under Wine a thread takes one to two
// milliseconds to start running, which a read of a few milliseconds cannot
// pay each time.
class ReadHelper {
public:
    // Hands the job to the helper; false when it is busy with another
    // read's job or no thread could be made: the caller then does all of
    // the work itself.
    static bool Offer(HelperJob& job);

    // Takes the job back if the helper has not started it, or waits for the
    // helper to finish it. The helper does not touch the job after this
    // returns.
    static void Withdraw(HelperJob& job);

private:
    static unsigned long __stdcall Main(void*);
};

} // namespace tarvel::pimstore
