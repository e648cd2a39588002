#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Dialogs/optbase/OptionPage.h"
#include "core/AppServices.h"
#include "app/CApplication.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

// The application object on a device folder and a program folder of the
// test's own, with the English texts, the options and the colours defined,
// and every message box answered by the test.
class PagesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every view on, in the program's first order, Today current.
    static void ResetViewOrder();

    CApplication& App() { return *GetApp(); }
    COptions& Options() { return GetApp()->GetOptions(); }
    std::wstring ProgramFolder() const { return m_program.Path() + L"\\"; }
    const std::wstring& DeviceFolder() const { return m_device.Path(); }

    // The answer the next message boxes give (IDYES to begin with) and what
    // they showed, one text each.
    static int s_answer;
    static std::vector<std::wstring> s_boxes;
    static std::vector<UINT> s_boxFlags;

private:
    static int AnswerBox(HWND, const wchar_t* text, const wchar_t*, UINT flags);

    TempDir m_device;
    TempDir m_program;
};

// The page object of a page's window.
OptionPage* PageOf(HWND dialog);
// The list index of the row with the id; -1 when there is none.
int RowIndex(HWND dialog, DWORD id);
// The rows' ids in the list's order.
std::vector<DWORD> RowIds(HWND dialog);
// Selects the row and presses the action key on the list, as the user does.
void ActivateRow(HWND dialog, DWORD id);
// Selects the row and presses the right key on the list.
void StepRow(HWND dialog, DWORD id);
// The menu items' ids and whether each is greyed once the page has prepared
// a pop-up holding the given items.
std::vector<std::pair<UINT, bool>> PreparePopup(HWND dialog, const std::vector<UINT>& items);

} // namespace tarvel::test
