#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/CBaseDialog.h"
#include "app/CApplication.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

// The object of a program dialog (its window's user data); null when the
// dialog is of another class.
template <class T> T* DialogObject(HWND dialog)
{
    return dynamic_cast<T*>(
        reinterpret_cast<CBaseDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)));
}

// A program folder in a fresh temporary folder, with its data folders
// created; the options are defined and never written.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();

    const std::wstring& Path() const { return m_dir.Path(); }
    std::wstring Templates() const;

private:
    TempDir m_dir;
};

// The texts of a list view's rows, in order.
std::vector<std::wstring> ListRows(HWND list);

} // namespace tarvel::test
