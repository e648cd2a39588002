/*
 * Loads a sample COM menu extension into a real popup menu and checks the items it adds, the
 * commands it runs and the references it holds. Each test registers the extension under a menu
 * class, loads that class with a range of command ids, and invokes commands by id through the
 * returned handle. The extension records its invocations, and the tests read the records back to
 * see what reached it. A stub data object plays the owner whose selection the extension reads; its
 * reference count shows whether the extension has let go.
 */
#include "platform/shellext/ExtensionRegistry.h"
#include "platform/shellext/SampleRecords.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <shellext.h>

#include <string>

using namespace tarvel::shellext;

namespace {

// The data object a PIM program hands its extensions: whatever format is
// asked, the selection record in a LocalAlloc block.
class SelectionObject final : public IDataObject {
public:
    // The id is handed out unchanged in each GetData block, so a test can recognise it in the
    // invocation record.
    explicit SelectionObject(DWORD oid) : m_oid(oid) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        // COM requires the output to be null when an interface is refused, which the line above
        // takes care of.
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Reaching zero deletes nothing, because the tests keep the object on the stack. It must
    // therefore outlive every handle loaded with it.
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM* medium) override
    {
        // LPTR zeroes the block, so fields not set below read as zero. Each call allocates a new
        // block.
        auto* block = static_cast<PIMITEMDATA*>(LocalAlloc(LPTR, sizeof(PIMITEMDATA)));
        block->cItems = 1;
        block->pguidFormat = &GUID_PimItemOids;
        block->oid = m_oid;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // A null pUnkForRelease passes ownership of the block to the caller, who frees it with the
        // medium.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_OK; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return S_OK; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // Public so that tests can compare it. It starts at 1 for the test's own hold, and a return to
    // 1 means that no reference taken by others is left.
    ULONG references = 1;

private:
    DWORD m_oid;
};

// Gives one "id text" string per item in menu order, such as "100 Edit", so a single comparison
// checks ids, texts and order together. Texts are cut at 255 characters by the buffer.
std::vector<std::wstring> MenuTexts(HMENU menu)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = L"";
        GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
        texts.push_back(std::to_wstring(GetMenuItemID(menu, i)) + L" " + text);
    }
    return texts;
}

// Each test program registers its extensions under a context of its own, so
// that programs running side by side in the prefix never see one another's.
class ContextMenuExtensions : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        // The process id keeps this program's registrations apart from those of others; TearDown
        // removes them under the same name.
        context = L"TarvelTest" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(RegisterInprocServer(CLSID_SampleMenuExtension,
                                         tarvel::test::ExeDir() + L"\\" + kSampleMenuExtensionDll));
        menu = CreatePopupMenu();
        // Stands for an item the host already has. Its id lies outside the ranges the tests load
        // into, and it must still come first after loading.
        AppendMenuW(menu, MF_STRING, 100, L"Edit");
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        RemoveContextMenuContext(context);
        // Comes last, to balance the successful CoInitializeEx once the other cleanup is done.
        CoUninitialize();
    }

    // Loads one menu class into the shared menu, with first and last both usable as ids. The
    // caller frees a non-null handle.
    HANDLE Load(const wchar_t* menuClass, IUnknown* owner, UINT first, UINT last)
    {
        // Starts non-null, so a failed load passes the check below only if the call itself wrote
        // null.
        HANDLE handle = reinterpret_cast<HANDLE>(1);
        BOOL loaded = SHLoadContextMenuExtensions(owner, context.c_str(), menuClass, menu, first,
                                                  last, &handle);
        EXPECT_EQ(loaded != FALSE, handle != nullptr);
        return handle;
    }

    tarvel::test::DeviceFolderScope device;
    std::wstring context;
    HMENU menu = nullptr;
};

} // namespace

TEST_F(ContextMenuExtensions, NothingIsLoadedWhereNothingIsRegistered)
{
    SelectionObject owner(0x80001234);
    EXPECT_EQ(Load(L"Main_ContextMenu", &owner, 30000, 30099), nullptr);
    // A class whose only entries are a foreign key name and a class that is
    // not a COM server loads nothing either.
    ASSERT_TRUE(RegisterContextMenuExtension(context, L"Broken", GUID_PimItemOids));
    HKEY key = nullptr;
    // Written straight to the registry, since the registration helper takes a class id and could
    // not produce a key name that is not one.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              (std::wstring(SHELLEXT_CONTEXTMENUS_KEY) + L"\\" + context +
                               L"\\Broken\\not a clsid")
                                  .c_str(),
                              0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Load(L"Broken", &owner, 30000, 30099), nullptr);
    EXPECT_EQ(MenuTexts(menu), std::vector<std::wstring>{L"100 Edit"});
    EXPECT_EQ(owner.references, 1u) << "the owner is not kept when nothing loaded";
}

TEST_F(ContextMenuExtensions, ItemsAppearInTheirRangesAndInvocationsReadTheOwner)
{
    // This registration names its items, while the next gives no list and ends up with the single
    // item "Sample Action".
    ASSERT_TRUE(RegisterContextMenuExtension(context, L"Main_Menu", CLSID_SampleMenuExtension,
                                             {L"Send to Jotrel", L"Beam"}));
    ASSERT_TRUE(
        RegisterContextMenuExtension(context, L"Main_ContextMenu", CLSID_SampleMenuExtension));
    SelectionObject owner(0x80001234);
    // The two ranges meet without overlapping. Ids are given out from the start of each, so
    // "Beam", the second item, gets 30000 + 1 = 30001.
    HANDLE first = Load(L"Main_Menu", &owner, 30000, 30099);
    HANDLE second = Load(L"Main_ContextMenu", &owner, 30100, 30199);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::vector<std::wstring> expected = {L"100 Edit", L"30000 Send to Jotrel", L"30001 Beam",
                                                L"30100 Sample Action"};
    EXPECT_EQ(MenuTexts(menu), expected);

    // Only a recognisable number, not a real window; it is compared with the recorded handle
    // below.
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));
    EXPECT_TRUE(SHInvokeContextMenuCommand(window, 30001, first));
    EXPECT_TRUE(SHInvokeContextMenuCommand(window, 30100, second));
    // 30002 is inside the first range, but only two items were added, so no command has it. 30100
    // exists but belongs to the other handle.
    EXPECT_FALSE(SHInvokeContextMenuCommand(window, 30002, first));
    EXPECT_FALSE(SHInvokeContextMenuCommand(window, 30100, first));

    std::vector<ExtensionInvocation> invocations;
    ASSERT_TRUE(ReadExtensionInvocations(invocations));
    // Four invocations were tried and two refused; the refused ones must leave no record.
    ASSERT_EQ(invocations.size(), 2u);
    EXPECT_EQ(invocations[0].item, L"Beam");
    // The extension sees an offset from the start of its range, not the menu id: 30001 - 30000 =
    // 1.
    EXPECT_EQ(invocations[0].offset, 1u);
    EXPECT_EQ(invocations[0].window, 0x1234u);
    EXPECT_TRUE(invocations[0].dataRead);
    EXPECT_EQ(invocations[0].cItems, 1u);
    EXPECT_TRUE(invocations[0].pimItems);
    EXPECT_EQ(invocations[0].oid, 0x80001234u);
    EXPECT_EQ(invocations[1].item, L"Sample Action");
    EXPECT_EQ(invocations[1].offset, 0u);

    EXPECT_TRUE(SHFreeContextMenuExtensions(first));
    // A freed handle is refused both here and for invoking, while the second handle stays valid
    // until its own release.
    EXPECT_FALSE(SHFreeContextMenuExtensions(first));
    EXPECT_FALSE(SHInvokeContextMenuCommand(window, 30001, first));
    EXPECT_TRUE(SHFreeContextMenuExtensions(second));
    EXPECT_EQ(owner.references, 1u) << "every extension let go of the owner";
}

TEST_F(ContextMenuExtensions, AnExtensionIsHeldToItsRange)
{
    ASSERT_TRUE(RegisterContextMenuExtension(context, L"Main_Menu", CLSID_SampleMenuExtension,
                                             {L"One", L"Two", L"Three"}));
    // The range 25000 to 25001 holds two ids for three registered items, so "Three" is left out
    // and the load still succeeds.
    HANDLE handle = Load(L"Main_Menu", nullptr, 25000, 25001);
    ASSERT_NE(handle, nullptr);
    const std::vector<std::wstring> expected = {L"100 Edit", L"25000 One", L"25001 Two"};
    EXPECT_EQ(MenuTexts(menu), expected);
    // Without an owner the extension has no selection to read.
    EXPECT_TRUE(SHInvokeContextMenuCommand(nullptr, 25001, handle));
    std::vector<ExtensionInvocation> invocations;
    ASSERT_TRUE(ReadExtensionInvocations(invocations));
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_FALSE(invocations[0].dataRead);
    EXPECT_TRUE(SHFreeContextMenuExtensions(handle));

    // Non-null again, to show that the empty range 10 to 9 both fails and clears the output.
    HANDLE none = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(
        SHLoadContextMenuExtensions(nullptr, context.c_str(), L"Main_Menu", menu, 10, 9, &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(SHLoadContextMenuExtensions(nullptr, nullptr, L"Main_Menu", menu, 1, 9, &none));
    // The address of a local variable was never given out as a handle, so it must be refused.
    EXPECT_FALSE(SHInvokeContextMenuCommand(nullptr, 1, &none));
}
