#pragma once

#include <windows.h>

// A list of names parsed from one comma-separated text, as the PIM store keeps
// an item's categories ("Work, Home"), and joined back into one. The items
// point into one parsed copy of the text, so they stay valid only until the
// next Parse, Add, Assign or Clear of the same list. Only the three concrete
// capacities below exist.
class CommaList {
public:
    CommaList() = default;
    CommaList(const CommaList&) = delete;
    CommaList& operator=(const CommaList&) = delete;
    virtual ~CommaList();

    // The joined text, owned by the list; null when memory runs out.
    virtual wchar_t* BuildText();
    virtual int GetCapacity() const = 0;

    void Clear();
    void Parse(const wchar_t* text);
    int GetCount() const { return m_count; }
    const wchar_t* GetItem(int index) const;
    bool IsParsed() const { return m_parsed != 0; }

    // Writes the items joined by ", " into a buffer of size characters and
    // returns the length; an empty list leaves the buffer alone and returns 0.
    int Join(wchar_t* buffer, int size) const;
    int EstimateTextLength() const;
    // 1 when an item equals the text, ignoring case.
    int Contains(const wchar_t* text) const;
    void Add(const wchar_t* text, bool allowDuplicates);
    // This list becomes the other's items without duplicates, as many as fit.
    void Assign(const CommaList* other);
    // Orders the items alphabetically in the user's locale, ignoring case.
    void Sort();

protected:
    // Where the lists keep their items, each pointing into the parsed copy.
    virtual const wchar_t* ItemAt(int index) const = 0;
    // False when the list cannot keep this item.
    virtual bool SetItemAt(int index, wchar_t* item) = 0;
    const wchar_t* ParsedCopy() const { return m_copy; }

private:
    int m_parsed = 0;
    wchar_t* m_copy = nullptr;
    int m_count = 0;
    int m_length = 0;
    wchar_t* m_joined = nullptr;
};

// The categories of one item. Every cached item has one, so the items are
// kept as offsets into the parsed copy, 12 bytes where six pointers took 48.
class CommaList6 : public CommaList {
public:
    int GetCapacity() const override { return 6; }

protected:
    const wchar_t* ItemAt(int index) const override { return ParsedCopy() + m_offsets[index]; }
    bool SetItemAt(int index, wchar_t* item) override;

private:
    unsigned short m_offsets[6] = {};
};

// The category lists of the editors, views and dialogs.
class CommaList128 : public CommaList {
public:
    int GetCapacity() const override { return 128; }

protected:
    const wchar_t* ItemAt(int index) const override { return m_items[index]; }
    bool SetItemAt(int index, wchar_t* item) override
    {
        m_items[index] = item;
        return true;
    }

private:
    wchar_t* m_items[128] = {};
};

// The views' filters and hidden-category sets; the item array lives on the heap.
class CommaList512 : public CommaList {
public:
    CommaList512();
    ~CommaList512() override;

    int GetCapacity() const override { return m_capacity; }

    // The second joined text, the views' filter join: a LocalAlloc block that
    // the list takes over and frees (the previous one first).
    void SetFilterText(wchar_t* text);
    wchar_t* GetFilterText() const { return m_filterText; }

protected:
    const wchar_t* ItemAt(int index) const override { return m_items[index]; }
    bool SetItemAt(int index, wchar_t* item) override
    {
        m_items[index] = item;
        return true;
    }

private:
    int m_capacity = 512;
    wchar_t* m_filterText = nullptr;
    wchar_t** m_items = nullptr;
};

// Joins the list for storing in an option: a zero-filled buffer of at least
// 1024 characters that the list keeps and frees; "" when memory runs out.
const wchar_t* JoinFilterList(CommaList512& list);
