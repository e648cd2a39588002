#pragma once

#include <windows.h>

#include <vector>

#include "controls/SelectorSupport.h"

namespace tarvel::test {

// A visible top-level window that hosts the controls under test and records
// the WM_COMMAND messages its children send or post to it. The window is one
// for the whole test program (Wine takes seconds to take down a visible
// window without a window manager); each host object destroys the children
// it made.
class ControlTestHost {
public:
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
    };

    ControlTestHost();
    ~ControlTestHost();
    ControlTestHost(const ControlTestHost&) = delete;
    ControlTestHost& operator=(const ControlTestHost&) = delete;

    HWND Window() const { return m_window; }
    // A child of the given class, focused.
    HWND CreateChild(const wchar_t* className, int x, int y, int width, int height, int id = 100);
    // A plain tab stop next to the control, for focus moves out of it.
    HWND AddTabStop(int id = 200);

    // Handles every message posted so far.
    static void Pump();
    std::vector<Command>& Commands() { return m_commands; }

private:
    static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    std::vector<HWND> m_children;
    std::vector<Command> m_commands;
};

// Binds the selector support and the device traits to answers a test sets
// (a Pocket PC with the input panel down to begin with), and puts the
// defaults back on leaving.
class ScopedSelectorDevice {
public:
    ScopedSelectorDevice();
    ~ScopedSelectorDevice();
    ScopedSelectorDevice(const ScopedSelectorDevice&) = delete;
    ScopedSelectorDevice& operator=(const ScopedSelectorDevice&) = delete;

    static void SetSmartphone(bool smartphone);
    static void SetInputPanelUp(bool up);
};

// The executable's resources, which hold the dialog templates, loaded as data.
class ExeResources {
public:
    ExeResources();
    ~ExeResources();
    ExeResources(const ExeResources&) = delete;
    ExeResources& operator=(const ExeResources&) = delete;

    HINSTANCE Get() const { return m_module; }

private:
    HMODULE m_module = nullptr;
};

void SendKey(HWND window, UINT key);
void SendChar(HWND window, wchar_t ch);
void Tap(HWND window, int x, int y);

} // namespace tarvel::test
