#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/AppServices.h"
#include "core/CApplication.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

// The application object on a device folder and a program folder of the
// test's own, with the English texts, the options and the colours defined,
// and every message box answered by the test.
class PagesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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

}  // namespace tarvel::test
