/*
 * Keeps each text behind a small header in a heap block whose count tells how many strings share
 * it. Copying adds to the count, and the Release that brings it to zero frees the block. Methods
 * that change the text build a new block instead of writing into the old one, which other strings
 * may still be reading. Empty strings point at one static block that is left out of the counting.
 * A failed allocation throws nothing: Init leaves the string empty, and Append keeps the old text.
 */
#include "core/RefString.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

namespace {

// The shared empty block: never counted, copied or freed.
struct EmptyBlock {
    // The fields lie as in BlockHeader, so Header also works on the empty text and Length reads 0
    // without a special case.
    LONG count = 0;
    LONG length = 0;
    wchar_t text[1] = {0};
};
EmptyBlock g_emptyBlock;

bool IsTextPointer(const wchar_t* text)
{
    // Values up to 0xFFFF are resource ids or small integers, never texts.
    return reinterpret_cast<ULONG_PTR>(text) > 0xFFFF;
}

}  // namespace

wchar_t* RefString::EmptyText() noexcept
{
    return g_emptyBlock.text;
}

bool RefString::IsSharedEmpty() const noexcept
{
    return m_text == EmptyText();
}

wchar_t* RefString::NewBlock(int n)
{
    // 8 header bytes, n characters and the terminator: 2 * (n + 5) bytes.
    void* raw = std::malloc(sizeof(wchar_t) * (static_cast<size_t>(n) + 5));
    if (!raw)
        return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->count = 1;
    header->length = n;
    wchar_t* text = reinterpret_cast<wchar_t*>(header + 1);
    text[n] = 0;
    return text;
}

void RefString::FreeBlock(wchar_t* text) noexcept
{
    std::free(Header(text));
}

RefString::RefString() noexcept : m_text(EmptyText()) {}

RefString::RefString(const wchar_t* text) : m_text(EmptyText())
{
    if (IsTextPointer(text))
        Init(text, -1);
}

RefString::RefString(const wchar_t* text, int count) : m_text(EmptyText())
{
    if (IsTextPointer(text))
        Init(text, count);
}

RefString::RefString(const RefString& other) noexcept : m_text(EmptyText())
{
    CopyFrom(other);
}

RefString::RefString(RefString&& other) noexcept : m_text(other.m_text)
{
    // The source gives up its hold without a change of the count, and its destructor then finds
    // only the empty block.
    other.m_text = EmptyText();
}

RefString& RefString::operator=(RefString&& other) noexcept
{
    if (this != &other) {
        Release();
        m_text = other.m_text;
        other.m_text = EmptyText();
    }
    return *this;
}

RefString::~RefString()
{
    Release();
}

int RefString::Init(const wchar_t* text, int count)
{
    m_text = EmptyText();
    if (!text || count == 0)
        return 0;
    // A given count is taken as it is, without looking for a terminator, so that many characters
    // must be readable.
    int n = count < 0 ? static_cast<int>(wcslen(text)) : count;
    if (n == 0)
        return 0;
    wchar_t* block = NewBlock(n);
    if (!block)
        return 0;
    // The terminator isn't copied, as NewBlock has already placed it.
    std::memcpy(block, text, sizeof(wchar_t) * n);
    m_text = block;
    return n;
}

void RefString::Release() noexcept
{
    if (m_text == EmptyText())
        return;
    // A sole holder takes the count from 1 to 0 and frees the block; with three holders it drops
    // to 2 and the block stays.
    if (InterlockedDecrement(&Header(m_text)->count) <= 0)
        FreeBlock(m_text);
    m_text = EmptyText();
}

void RefString::CopyFrom(const RefString& other) noexcept
{
    // Covers self-assignment too, where Release could free the very block that is about to be
    // shared.
    if (m_text == other.m_text)
        return;
    Release();
    m_text = other.m_text;
    if (Header(m_text)->length != 0)
        InterlockedIncrement(&Header(m_text)->count);
}

void RefString::Assign(const wchar_t* text)
{
    // The text may point into our own block: keep it alive while copying.
    RefString keep(*this);
    Release();
    Init(IsTextPointer(text) ? text : nullptr, -1);
}

void RefString::AssignInt(int value, int radix)
{
    // Radix 2 gives the longest text, 32 digits and the terminator, which fits.
    wchar_t buffer[34];
    _itow(value, buffer, radix);
    Assign(buffer);
}

int RefString::Format(const wchar_t* picture, ...)
{
    va_list args;
    va_start(args, picture);
    int n = FormatV(picture, args);
    va_end(args);
    return n;
}

int RefString::FormatV(const wchar_t* picture, va_list args)
{
    constexpr int kCapacity = 1024;
    wchar_t buffer[kCapacity];
    // The runtime's own formatter keeps the platform's meaning of %s in a
    // wide picture. It may leave the buffer unterminated when the text is too
    // long, so the last character is always written here.
    int n = _vsnwprintf(buffer, kCapacity - 1, picture ? picture : L"", args);
    buffer[kCapacity - 1] = 0;
    // Covers a cut text, reported as negative, and one of exactly 1023 characters; the length is
    // then counted from the buffer.
    if (n < 0 || n >= kCapacity - 1)
        n = static_cast<int>(wcslen(buffer));
    // Only now, because the arguments may point into this string's own text.
    Release();
    return Init(buffer, n);
}

void RefString::Append(const wchar_t* text, int count)
{
    if (count == 0 || !IsTextPointer(text))
        return;
    if (IsEmpty()) {
        Release();
        Init(text, count);
        return;
    }
    int add = count < 0 ? static_cast<int>(wcslen(text)) : count;
    if (add == 0)
        return;
    int old = Length();
    wchar_t* block = NewBlock(old + add);
    if (!block)
        return;
    std::memcpy(block, m_text, sizeof(wchar_t) * old);
    // Both parts are copied before Release, so a string can be appended to itself.
    std::memcpy(block + old, text, sizeof(wchar_t) * add);
    Release();
    m_text = block;
}

int RefString::AssignWindowText(HWND window)
{
    Release();
    if (!IsWindow(window))
        return 0;
    int n = GetWindowTextLengthW(window);
    if (n <= 0)
        return 0;
    wchar_t* block = NewBlock(n);
    if (!block)
        return 0;
    // Keeps the block a valid text if the window's text can't be read.
    block[0] = 0;
    int got = GetWindowTextW(window, block, n + 1);
    m_text = block;
    return got;
}

namespace {
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}
}  // namespace

void RefString::TrimLeft()
{
    int n = Length();
    if (n <= 0)
        return;
    int skip = 0;
    while (skip < n && IsBlank(m_text[skip]))
        ++skip;
    if (skip == 0)
        return;
    int rest = n - skip;
    // The rest goes through a scratch copy, because Release may free the block it lies in. Without
    // scratch memory the string ends up empty.
    auto* scratch = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, sizeof(wchar_t) * (rest + 1)));
    if (!scratch) {
        Release();
        return;
    }
    std::memcpy(scratch, m_text + skip, sizeof(wchar_t) * rest);
    scratch[rest] = 0;
    Release();
    Init(scratch, rest);
    LocalFree(scratch);
}

void RefString::TrimRight()
{
    int n = Length();
    if (n <= 0)
        return;
    // A text of blanks only brings keep down to 0, and the new string is then the shared empty
    // one.
    int keep = n;
    while (keep > 0 && IsBlank(m_text[keep - 1]))
        --keep;
    if (keep == n)
        return;
    // A new block: the old one may be shared and is never written.
    RefString trimmed(m_text, keep);
    *this = std::move(trimmed);
}

void RefString::Trim()
{
    TrimRight();
    TrimLeft();
}

void RefString::MakeUnique()
{
    BlockHeader* header = Header(m_text);
    // An empty text has no characters to write, and a block with a single holder can be written in
    // place.
    if (header->length == 0 || header->count < 2)
        return;
    wchar_t* block = NewBlock(header->length);
    if (!block)
        return;
    std::memcpy(block, m_text, sizeof(wchar_t) * header->length);
    // The other holders still use the old block, so it is not freed here.
    InterlockedDecrement(&header->count);
    m_text = block;
}

bool RefString::operator==(const RefString& other) const noexcept
{
    // The lengths are compared first, so memcmp never reads past the shorter text.
    return Length() == other.Length() &&
           std::memcmp(m_text, other.m_text, sizeof(wchar_t) * Length()) == 0;
}

bool RefString::operator==(const wchar_t* other) const noexcept
{
    // Null counts as an empty text.
    return wcscmp(m_text, other ? other : L"") == 0;
}
