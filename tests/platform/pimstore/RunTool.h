#pragma once

#include "tests/support/TestSupport.h"

#include <string>

namespace tarvel::test {

// Runs the device tool on the test's device folder; its standard output.
inline std::string RunTool(const std::wstring& arguments)
{
    return RunDeviceTool(arguments).output;
}

} // namespace tarvel::test
