/*
 * Keeps a comma-separated text as a list of items that point into one private copy, in which the
 * commas become terminators. Parse builds the items and Join writes them back as text. Add goes
 * through both: it joins the list, appends the new text and parses the result again, so item
 * pointers don't outlive a change. The derived lists decide how items are stored and how many fit.
 */
#include "core/CommaList.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

wchar_t* AllocText(size_t characters)
{
    // LPTR zeroes the memory, so a text copied in without its terminator still ends properly;
    // Parse relies on this.
    return static_cast<wchar_t*>(LocalAlloc(LPTR, characters * sizeof(wchar_t)));
}

void FreeText(wchar_t*& text)
{
    if (text)
        LocalFree(text);
    text = nullptr;
}

int CompareItems(const void* a, const void* b)
{
    // qsort hands over pointers to the array's elements, which are themselves pointers, hence the
    // extra step. A failed comparison returns 0 and counts as equal.
    const wchar_t* left = *static_cast<const wchar_t* const*>(a);
    const wchar_t* right = *static_cast<const wchar_t* const*>(b);
    int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, left ? left : L"", -1,
                                right ? right : L"", -1);
    return result == CSTR_LESS_THAN ? -1 : result == CSTR_GREATER_THAN ? 1 : 0;
}

} // namespace

CommaList::~CommaList()
{
    FreeText(m_copy);
    FreeText(m_joined);
}

void CommaList::Clear()
{
    FreeText(m_copy);
    FreeText(m_joined);
    m_count = 0;
    m_parsed = 0;
    m_length = 0;
}

void CommaList::Parse(const wchar_t* text)
{
    m_count = 0;
    m_parsed = 0;
    FreeText(m_copy);
    if (!text || !text[0])
        return;

    m_length = static_cast<int>(wcslen(text));
    m_copy = AllocText(static_cast<size_t>(m_length) + 1);
    if (!m_copy)
        return;
    wmemcpy(m_copy, text, static_cast<size_t>(m_length));

    const int capacity = GetCapacity();
    int start = 0;
    int i = 0;
    // "Ann, Bob,,Cy" gives Ann, Bob, an empty item and Cy. Once the capacity is reached, the rest
    // of the text is dropped.
    while (m_count < capacity && i < m_length) {
        if (m_copy[i] != L',') {
            ++i;
            continue;
        }
        m_copy[i] = 0;
        if (!SetItemAt(m_count, m_copy + start))
            break;
        ++m_count;
        // One blank after the separating comma belongs to the separator.
        start = i + 1;
        if (start < m_length && m_copy[start] == L' ')
            ++start;
        i = start;
    }
    // The last item has no comma after it and is added here, so "Ann," ends with an empty item.
    // This is skipped when the loop stopped before the end of the text.
    if (m_count < capacity && i >= m_length && SetItemAt(m_count, m_copy + start))
        ++m_count;
    m_parsed = 1;
}

// The pointer belongs to the list and is valid until the next Parse, Clear or successful Add.
const wchar_t* CommaList::GetItem(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return ItemAt(index);
}

int CommaList::Join(wchar_t* buffer, int size) const
{
    if (m_count == 0 || !buffer || size < 1)
        return 0;
    buffer[0] = 0;
    int length = 0;
    for (int i = 0; i < m_count; ++i) {
        const wchar_t* item = ItemAt(i);
        if (!item)
            continue;
        int itemLength = static_cast<int>(wcslen(item));
        // Room for the item, the separator and the terminator.
        if (itemLength + length + 3 >= size - 1)
            break;
        wmemcpy(buffer + length, item, static_cast<size_t>(itemLength));
        length += itemLength;
        if (i < m_count - 1) {
            buffer[length++] = L',';
            buffer[length++] = L' ';
        }
        buffer[length] = 0;
    }
    return length;
}

int CommaList::EstimateTextLength() const
{
    if (m_count == 0)
        return 0;
    // Three characters per item cover the separator with one to spare, and the 16 cover the margin
    // Join keeps free.
    int total = 16;
    for (int i = 0; i < m_count; ++i)
        total += static_cast<int>(wcslen(ItemAt(i))) + 3;
    return total;
}

// The list owns the result, which lasts until the next BuildText, Clear or the list's end.
wchar_t* CommaList::BuildText()
{
    FreeText(m_joined);
    int estimate = EstimateTextLength();
    int size = estimate > 1024 ? estimate : 1024;
    m_joined = AllocText(static_cast<size_t>(size));
    if (!m_joined)
        return nullptr;
    Join(m_joined, size - 1);
    return m_joined;
}

int CommaList::Contains(const wchar_t* text) const
{
    if (!text)
        return 0;
    for (int i = 0; i < m_count; ++i)
        if (_wcsicmp(ItemAt(i), text) == 0)
            return 1;
    return 0;
}

// A text with commas becomes several items: adding "Bob, Cy" adds two, though the duplicate test
// compares it as a whole. The text may point into this list, as it is copied before Parse frees
// the old copy.
void CommaList::Add(const wchar_t* text, bool allowDuplicates)
{
    if (!text)
        return;
    if (!allowDuplicates && Contains(text))
        return;
    if (m_count >= GetCapacity())
        return;
    int estimate = EstimateTextLength();
    int textLength = static_cast<int>(wcslen(text));
    int c = (estimate > 1024 ? estimate : 1024) + textLength;
    wchar_t* scratch = AllocText(static_cast<size_t>(c) + 3);
    if (!scratch)
        return;
    int length = Join(scratch, c + 2);
    if (length > 0) {
        wmemcpy(scratch + length, L", ", 2);
        length += 2;
    }
    wmemcpy(scratch + length, text, static_cast<size_t>(textLength));
    scratch[length + textLength] = 0;
    // The scratch text replaces the parsed copy and every item pointer.
    Parse(scratch);
    LocalFree(scratch);
}

void CommaList::Assign(const CommaList* other)
{
    if (!other)
        return;
    // Copied first: the other list may be this one.
    std::vector<std::wstring> names;
    for (int i = 0; i < other->GetCount(); ++i)
        names.emplace_back(other->GetItem(i) ? other->GetItem(i) : L"");
    // Going through Add drops names that differ only in case, and names beyond this list's
    // capacity are left out.
    Clear();
    for (const std::wstring& name : names) {
        if (m_count >= GetCapacity())
            break;
        Add(name.c_str(), false);
    }
}

void CommaList::Sort()
{
    if (m_count < 2)
        return;
    std::vector<wchar_t*> items;
    for (int i = 0; i < m_count; ++i)
        items.push_back(const_cast<wchar_t*>(ItemAt(i)));
    qsort(items.data(), items.size(), sizeof(wchar_t*), CompareItems);
    // Only the item pointers change places; the parsed copy keeps its order.
    for (int i = 0; i < m_count; ++i)
        SetItemAt(i, items[i]);
}

// Items are kept as 16-bit offsets into the parsed copy. One that starts beyond character 65535 is
// refused, which makes Parse stop there.
bool CommaList6::SetItemAt(int index, wchar_t* item)
{
    const std::ptrdiff_t offset = item - ParsedCopy();
    if (offset < 0 || offset > 0xFFFF)
        return false;
    m_offsets[index] = static_cast<unsigned short>(offset);
    return true;
}

CommaList512::CommaList512()
{
    m_items = static_cast<wchar_t**>(LocalAlloc(LPTR, 512 * sizeof(wchar_t*)));
    // With capacity 0, Parse and Add store nothing, so the missing array is not touched.
    if (!m_items)
        m_capacity = 0;
}

CommaList512::~CommaList512()
{
    if (m_items)
        LocalFree(m_items);
    FreeText(m_filterText);
}

// Takes ownership: the text must come from LocalAlloc, since the list frees it. Passing the
// current pointer again keeps it.
void CommaList512::SetFilterText(wchar_t* text)
{
    if (text != m_filterText)
        FreeText(m_filterText);
    m_filterText = text;
}

// The result belongs to the list and is freed by the next call, so callers must not free it. An
// empty list gives an empty text.
const wchar_t* JoinFilterList(CommaList512& list)
{
    list.SetFilterText(nullptr);
    int size = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        size += static_cast<int>(wcslen(list.GetItem(i))) + 3;
    if (size < 1024)
        size = 1024;
    auto* text = static_cast<wchar_t*>(LocalAlloc(LPTR, size * sizeof(wchar_t)));
    if (!text)
        return L"";
    list.Join(text, size - 1);
    list.SetFilterText(text);
    return text;
}
