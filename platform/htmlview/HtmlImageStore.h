#pragma once

#include <htmlctrl.h>

#include <windows.h>

#include <map>
#include <string>

namespace tarvel::htmlview {

// The pictures of a page by cookie. A picture handed over with the owned flag
// off stays its sender's: the store never deletes it. Pictures the store made
// itself (from files) or was given to own are deleted when replaced, cleared
// or when the store goes.
class HtmlImageStore {
public:
    enum class State { Pending, Ready, Failed };

    struct Entry {
        State state = State::Pending;
        HBITMAP bitmap = nullptr;
        int width = 0;
        int height = 0;
        bool owned = false;
        bool alpha = false; // premultiplied 32-bit pixels, drawn blended
    };

    HtmlImageStore() = default;
    ~HtmlImageStore();
    HtmlImageStore(const HtmlImageStore&) = delete;
    HtmlImageStore& operator=(const HtmlImageStore&) = delete;

    // A picture was asked for under this cookie.
    void Expect(DWORD cookie);
    // The answer to a request. False, and ownership not taken, for a cookie
    // never asked for or a handle that is no bitmap.
    bool Set(const INLINEIMAGEINFO& info);
    // The request failed; false for a cookie never asked for.
    bool Fail(DWORD cookie);
    // Loads a picture file (BMP, PNG, JPEG, GIF) for a request. False, and the
    // request failed, when it cannot be read.
    bool LoadFile(DWORD cookie, const std::wstring& path);

    // The entry of a cookie, or null.
    const Entry* Find(DWORD cookie) const;
    bool IsPending(DWORD cookie) const;
    void Clear();

private:
    void Release(Entry& entry);

    std::map<DWORD, Entry> m_entries;
};

// The file path of a "file://" address: "file:///C:/a%20b.png" gives
// "C:\a b.png". Empty when the address is of another kind or names a
// network share.
std::wstring FileUrlToPath(const std::wstring& url);

} // namespace tarvel::htmlview
