// A context-menu extension for trying the extension host. It adds the entries
// listed in the "Items" value of its registration key ("Sample Action" when
// there is none) and, when one is chosen, reads the owner's data object and
// writes down what it found in the device folder.
#include "platform/devicefiles/RecordFile.h"
#include "platform/shellext/ExtensionRegistry.h"
#include "platform/shellext/SampleRecords.h"

#include <shellext.h>
#include <shlobj.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Live extension objects, and below them the locks taken through LockServer. DllCanUnloadNow
// agrees to unloading when both are zero.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// Asks for the type and size first and for the data second. A null key, a missing value, another
// type or an empty list all end in the one default entry, so the result is never empty.
std::vector<std::wstring> ReadItems(HKEY key)
{
    std::vector<std::wstring> items;
    DWORD type = 0, bytes = 0;
    if (key && RegQueryValueExW(key, L"Items", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ) {
        // The two extra zero characters end the list even when the stored data lacks its own
        // terminators; without them the walk below could run past the block.
        std::wstring block(bytes / sizeof(wchar_t) + 2, L'\0');
        if (RegQueryValueExW(key, L"Items", nullptr, &type, reinterpret_cast<BYTE*>(block.data()),
                             &bytes) == ERROR_SUCCESS) {
            // Each step skips one string and its terminator, and the empty string after the last
            // one stops the loop: "Open\0Copy\0\0" gives two entries.
            for (const wchar_t* item = block.c_str(); *item; item += wcslen(item) + 1)
                items.emplace_back(item);
        }
    }
    if (items.empty())
        items.emplace_back(L"Sample Action");
    return items;
}

// Fills in the fields that come from the data object. On any failure they keep their defaults, and
// dataRead stays false to tell this from a selection with zero values.
void ReadSelection(IDataObject* data, tarvel::shellext::ExtensionInvocation& invocation)
{
    if (!data)
        return;
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&format, &medium)))
        return;
    // The size is checked before the block is read as a PIMITEMDATA, since a smaller one would be
    // read past its end.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal &&
        GlobalSize(medium.hGlobal) >= sizeof(PIMITEMDATA)) {
        if (auto* selection = static_cast<const PIMITEMDATA*>(GlobalLock(medium.hGlobal))) {
            invocation.dataRead = true;
            invocation.cItems = selection->cItems;
            // The block holds a pointer to the format identifier, not the identifier itself, so
            // null is ruled out before the comparison.
            invocation.pimItems =
                selection->pguidFormat && *selection->pguidFormat == GUID_PimItemOids;
            invocation.oid = selection->oid;
            GlobalUnlock(medium.hGlobal);
        }
    }
    // Reached on every path after a successful GetData, also when the block was too small or could
    // not be locked, so the medium is not leaked.
    ReleaseStgMedium(&medium);
}

// Initialize supplies the data object and the entries, QueryContextMenu puts the entries in the
// menu, and InvokeCommand records the chosen one. Before Initialize the list is empty, so nothing
// is added and every offset is refused. The object is reference counted and deletes itself, hence
// the private destructor.
class SampleMenuExtension final : public IContextMenu, public IShellExtInit {
public:
    SampleMenuExtension() { ++g_objects; }
    SampleMenuExtension(const SampleMenuExtension&) = delete;
    SampleMenuExtension& operator=(const SampleMenuExtension&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Both bases derive from IUnknown, so the cast has to name one. COM identity needs the
        // same IUnknown pointer on each query, and here it is the IContextMenu one.
        if (riid == IID_IUnknown || riid == IID_IContextMenu)
            *object = static_cast<IContextMenu*>(this);
        else if (riid == IID_IShellExtInit)
            *object = static_cast<IShellExtInit*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because the member no longer exists after the delete.
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY key) override
    {
        // The new object is referenced before the old one is released, so a second call with the
        // same object cannot destroy it in between.
        if (data)
            data->AddRef();
        if (m_data)
            m_data->Release();
        m_data = data;
        m_items = ReadItems(key);
        return S_OK;
    }

    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last,
                                  UINT flags) override
    {
        // The caller wants only a default entry, and this extension has none, so it reports zero
        // entries.
        if (flags & CMF_DEFAULTONLY)
            return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
        UINT added = 0;
        for (const std::wstring& item : m_items) {
            // Keeps the ids within first to last; the second test catches an id that wrapped
            // around. With first 100, last 101 and three entries, 100 and 101 are added and the
            // third is dropped.
            if (first + added > last || first + added < first)
                break;
            if (!InsertMenuW(menu, index + added, MF_BYPOSITION | MF_STRING, first + added,
                             item.c_str()))
                break;
            ++added;
        }
        // The code part of the result is the highest offset used plus one. Offsets run from 0
        // without gaps, so this equals the number of entries added.
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, added);
    }

    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override
    {
        // lpVerb holds either a pointer to a verb string or an offset in its low word. Only
        // offsets are accepted.
        if (!info || !IS_INTRESOURCE(info->lpVerb))
            return E_INVALIDARG;
        // Entries were inserted in list order from first, so the offset is also the index in
        // m_items: with first 100, the entry with id 101 has offset 1.
        UINT offset = LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb));
        if (offset >= m_items.size())
            return E_INVALIDARG;
        tarvel::shellext::ExtensionInvocation invocation;
        invocation.time = tarvel::devfiles::UtcNow();
        invocation.item = m_items[offset];
        invocation.offset = offset;
        invocation.window = reinterpret_cast<UINT_PTR>(info->hwnd);
        // The result is not checked: a choice is recorded even when the selection could not be
        // read.
        ReadSelection(m_data, invocation);
        return tarvel::shellext::RecordExtensionInvocation(invocation) ? S_OK : E_FAIL;
    }

    STDMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, CHAR*, UINT) override { return E_NOTIMPL; }

private:
    ~SampleMenuExtension()
    {
        if (m_data)
            m_data->Release();
        --g_objects;
    }

    // Starts at one for the creator, which is the reference CreateInstance gives up.
    std::atomic<ULONG> m_references{1};
    // An owned reference, or null when Initialize got no data object.
    IDataObject* m_data = nullptr;
    std::vector<std::wstring> m_items;
};

class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object: counting it would only keep the DLL loaded.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    // The counts are fixed because the static factory is never deleted; callers may not rely on
    // them.
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* extension = new (std::nothrow) SampleMenuExtension;
        if (!extension)
            return E_OUTOFMEMORY;
        // A successful query takes the caller's reference, and the Release then drops the
        // creator's. When riid is not supported, that Release deletes the object and the caller's
        // pointer stays null.
        HRESULT result = extension->QueryInterface(riid, object);
        extension->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }
};

Factory g_factory;

} // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (rclsid != tarvel::shellext::CLSID_SampleMenuExtension)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, object);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}
