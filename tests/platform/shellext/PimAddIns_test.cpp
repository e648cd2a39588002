/*
 * Checks the registry list of PIM add-ins and the calling convention of their DLLs. The first test
 * registers, lists and removes entries under a private base key without loading any DLL. The
 * second loads two sample DLLs directly, calls the exported command of one, and reads back the
 * calls it recorded.
 */
#include "platform/shellext/ExtensionRegistry.h"
#include "platform/shellext/SampleRecords.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <pimext.h>

using namespace tarvel::shellext;

namespace {

// A base key of this test program's own, never the device's add-ins.
std::wstring TestBaseKey()
{
    return L"SOFTWARE\\TarvelTests\\" + std::to_wstring(GetCurrentProcessId()) + L"\\PimExtensions";
}

// Returns null when the DLL lacks the export. The step through void* avoids the compiler warning
// about casting between unrelated function pointer types.
PFN_CePimCommand FindCommand(HMODULE module)
{
    return reinterpret_cast<PFN_CePimCommand>(
        reinterpret_cast<void*>(GetProcAddress(module, PIMEXT_COMMAND_EXPORT)));
}

} // namespace

TEST(PimAddIns, RegistrationRoundTrip)
{
    const std::wstring base = TestBaseKey();
    // "Sample" occurs under two contexts, so entries must be told apart by context and name
    // together. The third path shows that registration does not require the DLL to exist.
    const PimAddIn addIns[] = {
        {L"Contacts", L"Sample", tarvel::test::ExeDir() + L"\\" + kSamplePimAddInDll,
         L"Sample add-in"},
        {L"Contacts", L"Broken", tarvel::test::ExeDir() + L"\\" + kSampleAddInWithoutCommandDll,
         L"Broken add-in"},
        {L"Calendar", L"Sample", L"C:\\nowhere\\x.dll", L"Missing DLL"},
    };
    for (const PimAddIn& addIn : addIns)
        ASSERT_TRUE(RegisterPimAddIn(addIn, base));
    std::vector<PimAddIn> listed;
    ASSERT_TRUE(ListPimAddIns(listed, base));
    ASSERT_EQ(listed.size(), 3u);
    size_t contacts = 0;
    // Counts matches instead of indexing, so the test does not depend on the order of the listing.
    for (const PimAddIn& addIn : listed) {
        if (addIn.context != L"Contacts")
            continue;
        ++contacts;
        EXPECT_TRUE(addIn.menu == L"Sample add-in" || addIn.menu == L"Broken add-in");
    }
    EXPECT_EQ(contacts, 2u);

    EXPECT_TRUE(UnregisterPimAddIn(L"Contacts", L"Broken", base));
    ASSERT_TRUE(ListPimAddIns(listed, base));
    EXPECT_EQ(listed.size(), 2u);
    // An empty context is refused.
    EXPECT_FALSE(RegisterPimAddIn({L"", L"x", L"d", L"m"}, base));
    // Deletes the parent of the base key, which leaves nothing of this process behind. Listing the
    // missing key must then succeed and empty the vector, which still held two entries.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE,
                   (L"SOFTWARE\\TarvelTests\\" + std::to_wstring(GetCurrentProcessId())).c_str());
    ASSERT_TRUE(ListPimAddIns(listed, base));
    EXPECT_TRUE(listed.empty());
}

TEST(PimAddIns, SampleRecordsEachCallAndTheBrokenOneHasNoCommand)
{
    tarvel::test::DeviceFolderScope device;
    HMODULE sample = LoadLibraryW((tarvel::test::ExeDir() + L"\\" + kSamplePimAddInDll).c_str());
    ASSERT_NE(sample, nullptr);
    PFN_CePimCommand command = FindCommand(sample);
    ASSERT_NE(command, nullptr);
    // As the host calls it: the window, the set's kind, one item, its oid, null.
    DWORD oid = 0xC0000042;
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xBEEF));
    EXPECT_EQ(command(window, PIMEXT_KIND_TASKS, 1, &oid, nullptr), S_OK);
    // Breaks the usual call shape on purpose: a count of 3 without an id array, and a last
    // argument that is not null. The record must show no ids and reservedNull false.
    EXPECT_EQ(command(nullptr, PIMEXT_KIND_CONTACTS, 3, nullptr, &oid), S_OK);
    // Unloaded before the records are read, so they cannot depend on memory inside the DLL.
    FreeLibrary(sample);

    std::vector<AddInCall> calls;
    ASSERT_TRUE(ReadAddInCalls(calls));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].dll, kSamplePimAddInDll);
    EXPECT_EQ(calls[0].window, 0xBEEFu);
    EXPECT_EQ(calls[0].kind, PIMEXT_KIND_TASKS);
    EXPECT_EQ(calls[0].count, 1);
    EXPECT_EQ(calls[0].oids, std::vector<DWORD>{0xC0000042});
    EXPECT_TRUE(calls[0].reservedNull);
    EXPECT_EQ(calls[1].kind, PIMEXT_KIND_CONTACTS);
    EXPECT_EQ(calls[1].count, 3);
    EXPECT_TRUE(calls[1].oids.empty());
    EXPECT_FALSE(calls[1].reservedNull);

    // This DLL must load properly; only the lookup of its command may fail.
    HMODULE broken =
        LoadLibraryW((tarvel::test::ExeDir() + L"\\" + kSampleAddInWithoutCommandDll).c_str());
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(FindCommand(broken), nullptr);
    FreeLibrary(broken);
}
