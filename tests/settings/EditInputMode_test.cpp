/*
 * Checks which messages COptions sends to an edit field to set its input mode, and what it
 * remembers when it asks for the mode. A real window gets FakeEditProc as its procedure, which
 * answers from the fixture's FakeEdit and records the messages of interest. Each test fills in the
 * FakeEdit, calls ApplyEditInputMode or SaveEditInputMode, and then reads the recorded messages or
 * InputModeLast.
 */
#include <gtest/gtest.h>

#include <vector>

#include "settings/COptions.h"
#include "tests/settings/SettingsTestSupport.h"

using tarvel::test::TempDir;
using tarvel::test::WithLanguageModule;

namespace {

struct SentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A stand-in for the shell's edit field: it answers the text length, the
// selection and the input mode, and records what it is sent.
struct FakeEdit {
    int textLength = 0;
    DWORD selStart = 0;
    DWORD selEnd = 0;
    LRESULT inputMode = 0;
    std::vector<SentMessage> sent;
};

// Links the window procedure to the running test's FakeEdit. It is null while the window is
// created and destroyed, so those messages get default handling.
FakeEdit* g_edit = nullptr;

LRESULT CALLBACK FakeEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!g_edit)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETTEXTLENGTH:
        return g_edit->textLength;
    case EM_GETSEL:
        *reinterpret_cast<DWORD*>(wParam) = g_edit->selStart;
        *reinterpret_cast<DWORD*>(lParam) = g_edit->selEnd;
        return 0;
    case 0xDD: // EM_GETINPUTMODE
        g_edit->sent.push_back({message, wParam, lParam});
        return g_edit->inputMode;
    case 0xDE: // EM_SETINPUTMODE
    case WM_USER + 1:
    case WM_USER + 2:
        g_edit->sent.push_back({message, wParam, lParam});
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

class EditInputMode : public WithLanguageModule {
protected:
    void SetUp() override
    {
        WithLanguageModule::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = FakeEditProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Tvl.Test.CapEdit";
        // The result is not checked: the class stays registered after the first test, so later
        // calls fail without effect. The window made from the class is what gets checked.
        RegisterClassW(&wc);
        m_window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_window);
        g_edit = &m_edit;
    }
    void TearDown() override
    {
        g_edit = nullptr;
        DestroyWindow(m_window);
        WithLanguageModule::TearDown();
    }

    void Define(COptions& options, bool smartphone)
    {
        OptionsEnvironment env;
        env.device.smartphone = smartphone;
        options.DefineOptions(Module(), nullptr, nullptr, env);
    }

    HWND m_window = nullptr;
    FakeEdit m_edit;
};

TEST_F(EditInputMode, PocketPCLeavesTheFieldAlone)
{
    COptions options;
    Define(options, false);
    // On a Smartphone an answer of 1 would be remembered as 3, so InputModeLast still being 1
    // shows that nothing was saved.
    m_edit.inputMode = 1;
    options.ApplyEditInputMode(m_window);
    options.SaveEditInputMode(m_window);
    EXPECT_TRUE(m_edit.sent.empty());
    EXPECT_EQ(1, options.App.InputModeLast.GetValue());
}

TEST_F(EditInputMode, SmartphoneSendsModeAndCapitals)
{
    // The preference splits in two. Its remainder by 3 picks the capitals: 0 none, 1 first letter,
    // 2 words as well. Its quotient picks the low word of the mode: 0 gives 0, 1 gives 1, and 2
    // follows the last mode, where 3 gives 1 and 0 gives 0. So 8 with last mode 3 sends both
    // capital flags and low word 1. Capitals add 0x10000 only when the caret is at the start,
    // which is why 5 lacks it.
    struct Case {
        int preference;
        int lastMode;
        int textLength;
        DWORD selection;
        WPARAM capitaliseFirst;
        WPARAM capitaliseWords;
        LPARAM mode;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0x1000000},  {1, 0, 0, 0, 1, 0, 0x1010000},
        {2, 0, 0, 0, 1, 1, 0x1010000},  {3, 0, 0, 0, 0, 0, 0x1000001},
        {4, 0, 5, 0, 1, 0, 0x1010001}, // text, caret at its start
        {5, 0, 5, 3, 1, 1, 0x1000001}, // caret inside the text
        {6, 3, 0, 0, 0, 0, 0x1000001},  {7, 0, 0, 0, 1, 0, 0x1010000},
        {8, 3, 0, 0, 1, 1, 0x1010001},  {9, 3, 0, 0, 0, 0, 0x1000000}, // out of range counts as 0
        {-1, 3, 0, 0, 0, 0, 0x1000000},
    };
    for (const Case& c : cases) {
        COptions options;
        Define(options, true);
        options.App.InputModePref.SetValue(c.preference);
        options.App.InputModeLast.SetValue(c.lastMode);
        // Assigning in place clears the messages of the previous case and keeps g_edit pointing at
        // the same object.
        m_edit = FakeEdit{};
        m_edit.textLength = c.textLength;
        m_edit.selStart = m_edit.selEnd = c.selection;
        options.ApplyEditInputMode(m_window);
        ASSERT_EQ(3u, m_edit.sent.size()) << c.preference;
        EXPECT_EQ(static_cast<UINT>(WM_USER + 2), m_edit.sent[0].message);
        EXPECT_EQ(c.capitaliseFirst, m_edit.sent[0].wParam) << c.preference;
        EXPECT_EQ(static_cast<UINT>(WM_USER + 1), m_edit.sent[1].message);
        EXPECT_EQ(c.capitaliseWords, m_edit.sent[1].wParam) << c.preference;
        EXPECT_EQ(0xDEu, m_edit.sent[2].message);
        EXPECT_EQ(c.mode, m_edit.sent[2].lParam) << c.preference;
    }
}

TEST_F(EditInputMode, SmartphoneRemembersWhetherPredictiveInputWasInUse)
{
    struct Case {
        LRESULT answer;
        int remembered;
    };
    // Bits above the low word do not count, so 0x10001 is remembered like 1. Predictive input is
    // stored as 3, the last mode that preferences 6 to 8 turn back into 1; an answer of 2 is
    // stored as 0.
    const Case cases[] = {{1, 3}, {0, 0}, {0x10001, 3}, {2, 0}};
    for (const Case& c : cases) {
        COptions options;
        Define(options, true);
        m_edit = FakeEdit{};
        m_edit.inputMode = c.answer;
        options.SaveEditInputMode(m_window);
        ASSERT_EQ(1u, m_edit.sent.size());
        EXPECT_EQ(0xDDu, m_edit.sent[0].message);
        EXPECT_EQ(1, m_edit.sent[0].lParam);
        EXPECT_EQ(c.remembered, options.App.InputModeLast.GetValue()) << c.answer;
    }
}

} // namespace
