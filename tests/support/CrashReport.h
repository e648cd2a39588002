#pragma once

namespace tarvel::test {

// Makes an exception that no handler takes, on any thread of a test program,
// print where it happened and end the program with the exception's code at
// once. Wine's debugger would otherwise take the program, and it ends it
// with a code of success, or holds it until the test runner's time limit.
void ReportCrashesAndEnd();

} // namespace tarvel::test
