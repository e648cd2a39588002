#include <gtest/gtest.h>

#include "integration/CPimAddIns.h"

namespace {

TEST(CAddInDataObject, HandsTheItemToTheExtensions)
{
    CAddInDataObject data;
    EXPECT_EQ(1, data.RefCount());
    data.SetOid(0x4000002A);

    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, data.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(2, data.RefCount());
    unknown->Release();
    void* other = &data;
    EXPECT_EQ(E_NOINTERFACE, data.QueryInterface(IID_IStream, &other));
    EXPECT_EQ(nullptr, other);

    FORMATETC format{};
    STGMEDIUM medium{};
    ASSERT_EQ(S_OK, data.GetData(&format, &medium));
    EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), medium.tymed);
    EXPECT_EQ(nullptr, medium.pUnkForRelease);
    auto* item = static_cast<AddInItemData*>(medium.hGlobal);
    EXPECT_EQ(1u, item->count);
    EXPECT_TRUE(IsEqualGUID(kAddInItemDataId, *item->kind));
    EXPECT_EQ(0x4000002Au, item->oid);
    LocalFree(medium.hGlobal);

    EXPECT_EQ(E_FAIL, data.GetData(&format, nullptr));
    EXPECT_EQ(DV_E_FORMATETC, data.GetDataHere(&format, &medium));
    EXPECT_EQ(S_OK, data.QueryGetData(&format));
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data.DUnadvise(0));

    data.Reset();
    EXPECT_EQ(1, data.RefCount());
    EXPECT_EQ(0u, data.GetOid());
}

class AddInRegistry : public testing::Test {
protected:
    static constexpr wchar_t kKey[] = L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Tasks\\AddIns";

    void SetUp() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey); }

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
    CPimAddIns addIns;
    addIns.LoadAll();
    EXPECT_EQ(kAddInContacts, addIns.Contacts().GetKind());
    EXPECT_EQ(kAddInCalendar, addIns.Calendar().GetKind());
    EXPECT_FALSE(addIns.RunCommand(nullptr, 20000));
    EXPECT_FALSE(addIns.RunCommand(nullptr, 0));
}

}  // namespace
