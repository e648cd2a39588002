#include "tests/platform/pimstore/RunTool.h"

#include <gtest/gtest.h>

using namespace tarvel::test;

namespace {

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(DeviceTool, TheDumpOfASeededSampleDeviceListsItsItems)
{
    TempDir dir;
    const std::wstring folder = dir / L"device";
    RunTool(L"create \"" + folder + L"\" --sample --today 2008-01-16");
    ASSERT_TRUE(FileExists(folder + L"\\pim.vol"));
    ASSERT_TRUE(FileExists(folder + L"\\device.txt"));
    std::string dump = RunTool(L"dump \"" + folder + L"\"");
    for (const char* item :
         {"subject=\"Team meeting\"", "recurrence=\"weekly", "exceptions=", "allday=1",
          "attendees=\"Anna Fischer", "subject=\"Submit expense report\"", "complete=1", "due=none",
          "fileas=\"Fischer, Anna\"", "picture=<", "birthday=", "anniversary=", "name=\"Work\""})
        EXPECT_NE(dump.find(item), std::string::npos) << item;
    EXPECT_GE(Count(dump, "\n  4"), 15u); // appointments
    EXPECT_GE(Count(dump, "\n  C"), 10u); // tasks
    EXPECT_GE(Count(dump, "\n  8"), 40u); // contacts

    // A second create leaves the store as it is.
    std::string before = ReadBytes(folder + L"\\pim.vol");
    std::string refused = RunTool(L"create \"" + folder + L"\" --sample");
    EXPECT_NE(refused.find("already has a store"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder + L"\\pim.vol"), before);
}

TEST(DeviceTool, AddsChangesAndDeletesSingleItems)
{
    TempDir dir;
    const std::wstring folder = dir.Path();
    std::string oid = RunTool(L"add \"" + folder +
                              L"\" appointment subject=Checkup start=2008-02-01T09:30 "
                              L"end=2008-02-01T10:00 categories=Health");
    oid = oid.substr(0, oid.find_first_of("\r\n"));
    ASSERT_EQ(oid.size(), 8u) << oid;
    std::wstring woid(oid.begin(), oid.end());
    RunTool(L"change \"" + folder + L"\" " + woid + L" location=\"Room 12\"");
    std::string dump = RunTool(L"dump \"" + folder + L"\"");
    EXPECT_NE(dump.find(oid + " start=2008-02-01 09:30 end=2008-02-01 10:00 duration=30"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("location=\"Room 12\""), std::string::npos);
    EXPECT_NE(dump.find("name=\"Health\""), std::string::npos);

    std::string bad = RunTool(L"add \"" + folder + L"\" task due=someday");
    EXPECT_NE(bad.find("not a date"), std::string::npos);
    RunTool(L"delete \"" + folder + L"\" " + woid);
    EXPECT_EQ(RunTool(L"dump \"" + folder + L"\"").find(oid), std::string::npos);
}
