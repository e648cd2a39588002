#include "tests/support/CrashReport.h"

#include <windows.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests never depend on the machine's locale: dates and names are en-US
    // unless a test asks for another one.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    // A crash must fail the test, not open Wine's crash dialog and wait.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    tarvel::test::ReportCrashesAndEnd();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
