#pragma once

#include <windows.h>

// What the views ask of the application above them: the global commands
// and the way back to the program used before. The application sets them at
// start-up; a test sets its own. A service that is not set does nothing.
struct ViewServices {
    // Runs a command that means the same in every view; true when it was
    // one of them.
    bool (*runAppCommand)(UINT id, HWND control, UINT code) = nullptr;
    // Hands the screen back to the program used before.
    void (*navigateBack)() = nullptr;
};
void SetViewServices(const ViewServices& services);
const ViewServices& GetViewServices();
