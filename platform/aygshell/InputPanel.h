#pragma once

// The input panel's state, shared by the shell calls that read and move it.
bool IsInputPanelUp();
void SetInputPanelUp(bool up);
