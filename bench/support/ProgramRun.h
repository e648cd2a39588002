#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// The real program started on a device for the benchmarks that read what it
// shows: a copy of Tarvel.exe and its language module in a folder of its own,
// with options as after a first start, and its views found and read off the
// screen.
namespace bench {

class ProgramRun {
public:
    ProgramRun() = default;
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts "Tarvel.exe <arguments>" on the device; false with a message on
    // stderr when the copy or the start fails.
    bool Start(const std::wstring& device, const std::wstring& arguments);
    // Closes the program (ended after 20 seconds) and removes its copy.
    void Stop();

    // The visible view window of the window class, or null.
    HWND FindView(const wchar_t* className) const;
    // Waits up to timeoutMs for the view to be visible and painted by
    // painted(view); the time from when waiting began, or -1.
    template <class Painted>
    double WaitForView(const wchar_t* className, Painted painted, double timeoutMs) const;

    // Waits up to timeoutMs for the view to be visible and painted by
    // painted(view), then until its picture has not changed for quietMs: the
    // time from when waiting began to its last change, or -1. A view that
    // paints its parts one after the other has come only with the last.
    template <class Painted>
    double WaitForSettledView(const wchar_t* className, Painted painted, double quietMs,
                              double timeoutMs) const;

    double MsSinceStart() const;
    // The program's committed private memory; 0 when it cannot be read.
    SIZE_T PrivateBytes() const;
    // The program's process, null before Start; for reading its memory.
    HANDLE Process() const { return m_process.hProcess; }

private:
    // The view found before while it still shows, else FindView's answer.
    // Finding it walks every window of the program, each a round trip to
    // the window server that the program's own switch waits on as well.
    HWND ShownView(HWND found, const wchar_t* className) const
    {
        return found && IsWindowVisible(found) ? found : FindView(className);
    }

    std::wstring m_folder;
    PROCESS_INFORMATION m_process{};
    LARGE_INTEGER m_started{};
};

// A column of the window's pixels a third of the way across, read off the
// screen: what a change of the view shows in.
std::vector<COLORREF> Column(HWND window);
// The whole window read off the screen, every second pixel of every second
// row: what any change of the view shows in.
std::vector<COLORREF> Picture(HWND window);
// Whether the view shows the item list's background (List.Bkgd of the
// default scheme): the list is painted.
bool ShowsList(HWND view);

// A view that has not changed for this long has come whole: the loads
// and paints of a switch follow one another within a few milliseconds.
constexpr double kSettledMs = 250;

// Six switches between the Agenda and the Month view of the running
// program, each timed to the settled view into switches; false, with a
// message, when a view was not seen.
bool SwitchToMonthAndBack(ProgramRun& program, std::vector<double>& switches);

template <class Painted>
double ProgramRun::WaitForView(const wchar_t* className, Painted painted, double timeoutMs) const
{
    const double begin = MsSinceStart();
    HWND view = nullptr;
    while (MsSinceStart() - begin < timeoutMs) {
        view = ShownView(view, className);
        if (view && painted(view))
            return MsSinceStart() - begin;
        Sleep(2);
    }
    return -1;
}

template <class Painted>
double ProgramRun::WaitForSettledView(const wchar_t* className, Painted painted, double quietMs,
                                      double timeoutMs) const
{
    const double begin = MsSinceStart();
    double lastChange = -1;
    std::vector<COLORREF> last;
    HWND view = nullptr;
    while (MsSinceStart() - begin < timeoutMs) {
        view = ShownView(view, className);
        if (view && (lastChange >= 0 || painted(view))) {
            std::vector<COLORREF> picture = Picture(view);
            const double now = MsSinceStart() - begin;
            if (lastChange < 0 || picture != last) {
                last = std::move(picture);
                lastChange = now;
            } else if (now - lastChange >= quietMs) {
                return lastChange;
            }
        }
        Sleep(2);
    }
    return -1;
}

} // namespace bench
