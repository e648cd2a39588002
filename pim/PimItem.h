#pragma once

#include "core/CommaList.h"
#include "core/OwnedText.h"

#include <windows.h>

#include <pimstore.h>

class PimConnection;

// Kind numbers of the items (the store's item types).
constexpr int kKindAppointment = 1;
constexpr int kKindContact = 2;
constexpr int kKindTask = 3;

// Flag bits of the item flag word.
constexpr DWORD kItemReminder = 0x01;
constexpr DWORD kItemAllDay = 0x02;     // appointment
constexpr DWORD kItemTeamTask = 0x02;   // task
constexpr DWORD kItemSimContact = 0x01; // contact
constexpr DWORD kItemRecurring = 0x04;
constexpr DWORD kItemException = 0x08;  // appointment: a changed occurrence (search hits)
constexpr DWORD kItemTaskFlag8 = 0x08;  // task: property 0x1067000B
constexpr DWORD kItemComplete = 0x10;   // task

// Load flags.
constexpr DWORD kLoadPicture = 1;
constexpr DWORD kLoadNotesBlob = 2;

// Search modes of LoadAndMatchText.
constexpr int kMatchContains = 0;
constexpr int kMatchPrefix = 1;

// Buffers of the loads by oid.
constexpr ULONG kItemBufferSize = 20480;
constexpr ULONG kContactBufferSize = 40960;

CEOID TaskOidFromRecord(DWORD recordId);
CEOID ContactOidFromRecord(DWORD recordId);
int KindFromOid(CEOID oid);
// A FILETIME property taken as local time, as the store keeps it.
double FileTimeToOleDate(const FILETIME& ft, SYSTEMTIME* systemTime = nullptr);

template <class T> class ComPtr;

// Counts changes made to tasks in memory (dates, flags, subject, loads):
// the task cache's day index is rebuilt when it moves, since views change
// cached tasks in place before the store's notification comes back.
void NoteTaskEdit();
LONG TaskEditStamp();

// An item of the store held in memory: the common part of appointments,
// tasks and contacts. Items of a cache are linked through prev/next.
class PimItem {
public:
    PimItem();
    virtual ~PimItem();
    PimItem(const PimItem&) = delete;
    PimItem& operator=(const PimItem&) = delete;

    virtual void LoadFromProps(const CEPROPVAL* values, int count) = 0;
    virtual bool LoadByOid(PimConnection* connection, const CEPROPID* tags, int count,
                           CEOID oid) = 0;
    virtual bool LoadFromItem(IDispatch* item, const CEPROPID* tags, int count,
                              bool useCallerBuffer, void* buffer, ULONG bufferSize,
                              bool probeNotes, DWORD loadFlags, ULONG* sizeOut) = 0;
    virtual bool Open(PimConnection* connection, HWND owner, CEOID oid, DWORD loadFlags,
                      const SYSTEMTIME* date = nullptr) = 0;
    virtual bool LoadFromTyped(IDispatch* item, HWND owner, bool resetFirst, bool readRecurrence,
                               DWORD loadFlags) = 0;
    virtual HRESULT Save(PimConnection* connection, HWND owner, bool asNew) = 0;
    virtual int GetKind() const = 0;
    virtual bool GetTitle(wchar_t* destination, int capacity) const = 0;
    virtual int GetClassConstant() const = 0;
    virtual CEOID CreateCounterpart(HWND owner) = 0;

    void ClearBase();
    PimItem* SetFlags(DWORD bits, bool on);
    bool ReadProps(CEOID oid, IItem* item, const CEPROPID* tags, int count, bool useCallerBuffer,
                   void* buffer, ULONG bufferSize, bool probeNotes, ULONG* sizeOut);
    HRESULT ReadNotesBlob(IItem* item);
    // Replaces the notes text; from outside a load it is an edit that the
    // next save writes.
    void SetNotesText(const wchar_t* text);

    CEOID GetOid() const { return m_oid; }
    void SetOid(CEOID oid) { m_oid = oid; }
    DWORD GetFlags() const { return m_flags; }
    bool HasFlag(DWORD bit) const { return (m_flags & bit) != 0; }
    bool IsDeleted() const { return m_deleted != 0; }
    void SetDeleted(bool deleted) { m_deleted = deleted ? 1 : 0; }
    bool HasNotes() const { return m_hasNotes != 0; }
    bool AreNotesKnown() const { return m_notesKnown != 0; }
    // What a cache or the day query learnt about the item's notes without
    // loading them.
    void SetNotesState(bool hasNotes, bool known)
    {
        m_hasNotes = hasNotes ? 1 : 0;
        m_notesKnown = known ? 1 : 0;
    }
    const wchar_t* GetNotesText() const { return m_notesText; }
    bool AreNotesEdited() const { return m_notesEdited; }
    void FreeNotesText();
    const BYTE* GetNotesBlob() const { return m_notesBlob; }
    DWORD GetNotesBlobSize() const { return m_notesBlobSize; }
    CommaList6& Categories() { return m_categories; }
    const CommaList6& Categories() const { return m_categories; }

    PimItem* prev = nullptr;
    PimItem* next = nullptr;

protected:
    // Common walk of LoadFromProps: the tags that every kind shares.
    bool LoadCommonProp(const CEPROPVAL& value);
    // The item's texts matched against the upper-cased search text.
    static bool MatchField(const wchar_t* field, const wchar_t* search, int mode,
                           wchar_t* scratch, int scratchChars);
    // Writes the notes to a typed item when this save should: a new item
    // always, an existing one only when its notes were edited.
    template <class T> void WriteNotes(T* item, bool isNew) const;
    // The first step of every kind's load from a store item: the oid, read
    // through the kind's typed interface T (iid), and the item's property
    // interface. False when the item lacks either.
    template <class T>
    static bool OpenStoreItem(IDispatch* item, REFIID iid, CEOID* oid, ComPtr<IItem>& props);

    CommaList6 m_categories;
    CEOID m_oid = 0;
    int m_deleted = 0;
    int m_hasNotes = 0;
    DWORD m_flags = 0;
    OwnedText m_notesText;
    int m_notesChanged = 0;
    int m_notesKnown = 0;
    DWORD m_notesBlobSize = 0;
    // Beside the size, where they cost no padding of their own.
    bool m_notesEdited = false;
    bool m_loading = false;
    BYTE* m_notesBlob = nullptr;
};

wchar_t* DuplicateText(const wchar_t* text);
void ReplaceText(wchar_t*& field, const wchar_t* text);
inline void ReplaceText(OwnedText& field, const wchar_t* text)
{
    field.Assign(text);
}

#include "pim/PimCom.h"

template <class T>
bool PimItem::OpenStoreItem(IDispatch* item, REFIID iid, CEOID* oid, ComPtr<IItem>& props)
{
    if (!item)
        return false;
    ComPtr<T> typed;
    if (FAILED(item->QueryInterface(iid, reinterpret_cast<void**>(typed.Out()))) || !typed)
        return false;
    *oid = 0;
    typed->get_Oid(oid);
    return SUCCEEDED(item->QueryInterface(IID_IItem, reinterpret_cast<void**>(props.Out()))) &&
           props;
}

template <class T> void PimItem::WriteNotes(T* item, bool isNew) const
{
    // Notes that were never edited stay as the store has them: the item may
    // not even have loaded them, and they may be binary or ink.
    if (!isNew && !m_notesEdited)
        return;
    if (m_notesText && m_notesText[0]) {
        Bstr body(m_notesText);
        item->put_Body(body);
        return;
    }
    if (!isNew) {
        Bstr empty(L"");
        item->put_Body(empty);
    }
    item->put_BodyInk(Bstr(nullptr, 0));
}
