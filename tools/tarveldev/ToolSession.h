#pragma once

#include "platform/pimstore/poom/ComObject.h"

#include "pimstore.h"

#include <string>
#include <vector>

namespace tarvel::devtool {

using pimstore::ComPtr;

// Prints UTF-8 to the tool's standard output or error.
void Print(const std::wstring& text);
void PrintError(const std::wstring& text);

// The device tool's connection to the store of one device folder: the
// folder is made the process's device folder, and the object model is
// reached as the program reaches it.
class ToolSession {
public:
    explicit ToolSession(const std::wstring& folder);
    ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    // False with the reason when the store cannot be opened.
    bool IsOpen() const { return static_cast<bool>(m_app); }
    const std::wstring& Error() const { return m_error; }
    IPOutlookApp2* App() const { return m_app.Get(); }

    // A new item of a kind, unsaved; its IItem.
    ComPtr<IItem> NewItem(int kind);
    ComPtr<IItem> OpenItem(CEOID oid);

private:
    bool m_comInitialized = false;
    ComPtr<IPOutlookApp2> m_app;
    std::wstring m_error;
};

// Queries an interface of an object of the model.
template <class T> ComPtr<T> As(IUnknown* unknown, REFIID iid)
{
    T* out = nullptr;
    if (unknown)
        unknown->QueryInterface(iid, reinterpret_cast<void**>(&out));
    return ComPtr<T>(out);
}

std::wstring HresultText(HRESULT hr);

} // namespace tarvel::devtool
