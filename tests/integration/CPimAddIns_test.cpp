/*
 * Exercises the add-in support from its parts up to whole menus: the data object that carries an
 * item's id to an extension, the set that loads the registered DLLs, the merging of menus, and
 * CPimAddIns, which brings them together. The last test builds a menu for an item, runs commands
 * by the ids that menu was given and then reads back what the sample DLLs recorded. A menu has to
 * be built before a command can run, and its ids hold only until the next one is built.
 */
#include <gtest/gtest.h>

#include "integration/CPimAddIns.h"

#include <string>
#include <vector>

#include "platform/shellext/ExtensionRegistry.h"
#include "platform/shellext/SampleRecords.h"
#include "tests/platform/DeviceFolderScope.h"
#include "tests/support/TestSupport.h"

using tarvel::test::DeviceFolderScope;
using tarvel::test::ExeDir;
namespace shellext = tarvel::shellext;

namespace {

// An extension that releases the owner once too often must not free an
// object that lives inside its add-in set.
TEST(CAddInDataObject, ReleasesBeyondTheLastReferenceFreeNothing)
{
    CAddInDataObject data;
    data.SetOid(7);
    // The count starts at one, so the first release brings it to zero and the second has to leave
    // it there. The object is on the stack here, so a delete at zero would break the heap. AddRef
    // then answers 1, which shows that the count did not go below zero unseen.
    EXPECT_EQ(0u, data.Release());
    EXPECT_EQ(0u, data.Release());
    EXPECT_EQ(0, data.RefCount());
    EXPECT_EQ(7u, data.GetOid());
    EXPECT_EQ(1u, data.AddRef());
}

TEST(CAddInDataObject, HandsTheItemToTheExtensions)
{
    CAddInDataObject data;
    EXPECT_EQ(1, data.RefCount());
    data.SetOid(0x4000002A);

    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, data.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(2, data.RefCount());
    unknown->Release();
    // The pointer starts out set, so the check below proves that a failed query clears it, as COM
    // asks.
    void* other = &data;
    EXPECT_EQ(E_NOINTERFACE, data.QueryInterface(IID_IStream, &other));
    EXPECT_EQ(nullptr, other);

    FORMATETC format{};
    STGMEDIUM medium{};
    ASSERT_EQ(S_OK, data.GetData(&format, &medium));
    EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), medium.tymed);
    // With no release object the receiver owns the memory, hence the LocalFree below.
    EXPECT_EQ(nullptr, medium.pUnkForRelease);
    // The handle is used as a pointer without locking it, which works only for fixed memory.
    auto* item = static_cast<AddInItemData*>(medium.hGlobal);
    EXPECT_EQ(1u, item->count);
    EXPECT_TRUE(IsEqualGUID(kAddInItemDataId, *item->kind));
    EXPECT_EQ(0x4000002Au, item->oid);
    LocalFree(medium.hGlobal);

    EXPECT_EQ(E_FAIL, data.GetData(&format, nullptr));
    EXPECT_EQ(DV_E_FORMATETC, data.GetDataHere(&format, &medium));
    EXPECT_EQ(S_OK, data.QueryGetData(&format));
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data.DUnadvise(0));

    // The query's reference was released above, so the count is already one. Reset has to keep it
    // there while it drops the item's id.
    data.Reset();
    EXPECT_EQ(1, data.RefCount());
    EXPECT_EQ(0u, data.GetOid());
}

class AddInRegistry : public testing::Test {
protected:
    static constexpr wchar_t kKey[] = L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Tasks\\AddIns";

    // Cleared before the test as well as after it, because a run that was cut short leaves its
    // entries behind and the test counts what gets loaded.
    void SetUp() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey); }

    // Writes the subkey of one add-in; a null dll leaves the DLL value out altogether. The sizes
    // include the terminating zero, as REG_SZ data does. A failed ASSERT here leaves only this
    // helper, and the test goes on.
    void Register(const wchar_t* name, const wchar_t* dll, const wchar_t* menu)
    {
        HKEY key = nullptr;
        std::wstring path = std::wstring(kKey) + L"\\" + name;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                                 KEY_WRITE, nullptr, &key, nullptr));
        if (dll)
            RegSetValueExW(key, L"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll),
                           static_cast<DWORD>((wcslen(dll) + 1) * sizeof(wchar_t)));
        RegSetValueExW(key, L"Menu", 0, REG_SZ, reinterpret_cast<const BYTE*>(menu),
                       static_cast<DWORD>((wcslen(menu) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

TEST_F(AddInRegistry, OnlyAddInsWhoseLibraryLoadsAreKept)
{
    // Loading is all that is asked of a library: version.dll belongs to Windows and is no add-in,
    // yet it counts. B names a file that does not exist and C names none, so one of the three is
    // kept.
    Register(L"A", L"version.dll", L"Print task");
    Register(L"B", L"no-such-addin.dll", L"Broken");
    Register(L"C", nullptr, L"No library");

    CPimAddInSet set;
    EXPECT_EQ(kAddInNotLoaded, set.GetKind());
    set.Init(kAddInTasks);
    EXPECT_EQ(kAddInTasks, set.GetKind());
    EXPECT_TRUE(set.IsInitialised());
    ASSERT_EQ(1, set.GetAddInCount());
    EXPECT_STREQ(L"Print task", set.GetAddInMenuText(0));
    EXPECT_STREQ(L"", set.GetAddInMenuText(1));
}

TEST(CPimAddIns, NoCommandRunsBeforeAnItemMenuWasBuilt)
{
    // LoadAll fills the sets but builds no menu, so neither id below can belong to an entry. Zero
    // is tried too, as it must not pass for the first entry.
    CPimAddIns addIns;
    addIns.LoadAll();
    EXPECT_EQ(kAddInContacts, addIns.Contacts().GetKind());
    EXPECT_EQ(kAddInCalendar, addIns.Calendar().GetKind());
    EXPECT_FALSE(addIns.RunCommand(nullptr, 20000));
    EXPECT_FALSE(addIns.RunCommand(nullptr, 0));
}

// Lists a menu by position with "-" for a separator, so that one comparison covers texts, order
// and separators.
std::vector<std::wstring> MenuTexts(HMENU menu)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < CountMenuItems(menu); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
        texts.push_back(GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR ? L"-" : text);
    }
    return texts;
}

TEST(MenuMerge, TextsTheMenuHasAreLeftOutAndASeparatorLeadsTheRest)
{
    HMENU dest = CreatePopupMenu();
    AppendMenuW(dest, MF_STRING, 1, L"Edit");
    HMENU src = CreatePopupMenu();
    AppendMenuW(src, MF_STRING, 10, L"Beam");
    AppendMenuW(src, MF_STRING, 11, L"EDIT");
    AppendMenuW(src, MF_STRING | MF_GRAYED, 12, L"Print");
    // "EDIT" differs from "Edit" in letter case only and is left out. The result counts the two
    // entries that were added and not the separator before them. Their ids and the grayed state
    // come along with them.
    EXPECT_EQ(2, MergeMenuItems(dest, src, true));
    EXPECT_EQ(MenuTexts(dest), (std::vector<std::wstring>{L"Edit", L"-", L"Beam", L"Print"}));
    EXPECT_EQ(12u, GetMenuItemID(dest, 3));
    EXPECT_TRUE(GetMenuState(dest, 3, MF_BYPOSITION) & MF_GRAYED);

    HMENU empty = CreatePopupMenu();
    EXPECT_EQ(0, MergeMenuItems(dest, empty, true));
    // An empty menu has no text to match and nothing to set apart, so all three entries are added:
    // 3 - 1 = 2.
    EXPECT_EQ(2, MergeMenuItems(empty, src, true) - 1) << "no separator in an empty menu";
    EXPECT_EQ(MenuTexts(empty), (std::vector<std::wstring>{L"Beam", L"EDIT", L"Print"}));
    for (HMENU menu : {dest, src, empty})
        DestroyMenu(menu);
}

// Add-ins and the shell's menu extensions of the tasks, as the sample DLLs
// built beside the tests provide them.
class ItemMenus : public testing::Test {
protected:
    static constexpr wchar_t kKey[] = L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions";

    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(shellext::RegisterPimAddIn(
            {L"Tasks", L"Blank", (ExeDir() + L"\\" + shellext::kSamplePimAddInDll), L""}, kKey));
        ASSERT_TRUE(shellext::RegisterPimAddIn(
            {L"Tasks", L"Print", (ExeDir() + L"\\" + shellext::kSamplePimAddInDll), L"Print task"},
            kKey));
        ASSERT_TRUE(shellext::RegisterInprocServer(
            shellext::CLSID_SampleMenuExtension,
            ExeDir() + L"\\" + shellext::kSampleMenuExtensionDll));
        // The extension's "edit" matches the "Edit" in the test's own menu, so only its "Beam" can
        // get through the merge.
        ASSERT_TRUE(shellext::RegisterContextMenuExtension(
            L"Tasks", L"Main_ContextMenu", shellext::CLSID_SampleMenuExtension, {L"Beam", L"edit"}));
    }
    void TearDown() override { Clean(); }
    // Other test programs share the registry and the sample's COM
    // registration (which stays): only this test's entries go.
    static void Clean()
    {
        for (const wchar_t* name : {L"Blank", L"Print"})
            shellext::UnregisterPimAddIn(L"Tasks", name, kKey);
        shellext::UnregisterContextMenuExtension(L"Tasks", L"Main_ContextMenu",
                                                 shellext::CLSID_SampleMenuExtension);
    }

    DeviceFolderScope m_device;
};

TEST_F(ItemMenus, EntriesOfTheLastItemMenuRunOnItsItem)
{
    CPimAddIns addIns;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"Edit");
    const DWORD task = 0xC0000007;
    // The answer 2 stands for "Print task" and "Beam"; the separator, the blank add-in and the
    // doubled "edit" are not counted. Ids start at 25000, which goes to the blank add-in, so
    // "Print task" gets 25001.
    ASSERT_EQ(2, addIns.AppendItemMenu(menu, task, 25000, 0));
    EXPECT_EQ(MenuTexts(menu), (std::vector<std::wstring>{L"Edit", L"-", L"Print task", L"Beam"}));
    const UINT addInId = GetMenuItemID(menu, 2);
    const UINT extensionId = GetMenuItemID(menu, 3);
    // The blank add-in shows nothing but keeps its id: the extensions follow
    // both add-ins.
    EXPECT_EQ(addInId, 25001u);
    // The check allows a range of a hundred ids, 25002 to 25101, since a menu extension may choose
    // its own offsets from the first id it is given.
    EXPECT_GE(extensionId, 25002u);
    EXPECT_LT(extensionId, 25102u);

    EXPECT_TRUE(addIns.RunCommand(nullptr, addInId));
    EXPECT_TRUE(addIns.RunCommand(nullptr, extensionId));
    EXPECT_FALSE(addIns.RunCommand(nullptr, 25000));  // the blank one is not in the menu

    std::vector<shellext::AddInCall> calls;
    ASSERT_TRUE(shellext::ReadAddInCalls(calls));
    // Both add-ins are the same DLL, so had 25000 run the blank one, a second call would be
    // recorded here.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, kAddInTasks);
    EXPECT_EQ(calls[0].oids, std::vector<DWORD>{task});
    std::vector<shellext::ExtensionInvocation> invocations;
    ASSERT_TRUE(shellext::ReadExtensionInvocations(invocations));
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_EQ(invocations[0].item, L"Beam");
    EXPECT_TRUE(invocations[0].pimItems);
    EXPECT_EQ(invocations[0].oid, task);

    // A contact's menu comes next: the task's ids no longer run anything.
    HMENU contactMenu = CreatePopupMenu();
    // This test registers nothing for contacts, so nothing is added, not even a separator.
    // Building the menu still has to replace the entries kept from the task's menu.
    EXPECT_EQ(0, addIns.AppendItemMenu(contactMenu, 0x80000003, 30000, 0));
    EXPECT_EQ(0, CountMenuItems(contactMenu));
    EXPECT_FALSE(addIns.RunCommand(nullptr, addInId));
    EXPECT_FALSE(addIns.RunCommand(nullptr, extensionId));
    DestroyMenu(menu);
    DestroyMenu(contactMenu);
}

}  // namespace
