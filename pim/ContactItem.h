#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "core/GdiHolders.h"
#include "pim/PackedTexts.h"
#include "pim/PimItem.h"
#include "core/DateTime.h"

// A contact of the device's address book held in memory. The contact cache
// fills it from raw records of the contact database; dialogs open it through
// the object model. The program writes nothing of a contact but its default
// communication field.
class ContactItem : public PimItem {
public:
    static constexpr int kCommRows = 21;
    static constexpr int kStepRows = 18;

    // The event kinds of FormatEventText.
    static constexpr int kEventBirthday = 1;
    static constexpr int kEventAnniversary = 2;
    static constexpr int kEventEither = 4;

    // The list state that the contact cache and the Contacts view keep:
    // the search match word and the visibility word (bit 31: passes the
    // category filter).
    struct ListState {
        DWORD match;
        DWORD visibility;
    };
    static constexpr DWORD kVisibleBit = 0x80000000;

    ContactItem();
    ~ContactItem() override;

    void LoadFromProps(const CEPROPVAL* values, int count) override;
    bool LoadByOid(PimConnection* connection, const CEPROPID* tags, int count,
                   CEOID oid) override;
    bool LoadFromItem(IDispatch* item, const CEPROPID* tags, int count, bool useCallerBuffer,
                      void* buffer, ULONG bufferSize, bool probeNotes, DWORD loadFlags,
                      ULONG* sizeOut) override;
    bool Open(PimConnection* connection, HWND owner, CEOID oid, DWORD loadFlags,
              const SYSTEMTIME* date = nullptr) override;
    bool LoadFromTyped(IDispatch* item, HWND owner, bool resetFirst, bool readRecurrence,
                       DWORD loadFlags) override;
    HRESULT Save(PimConnection*, HWND, bool) override { return 0; }
    int GetKind() const override { return kKindContact; }
    bool GetTitle(wchar_t* destination, int capacity) const override;
    int GetClassConstant() const override { return 0x434E5443; }
    CEOID CreateCounterpart(HWND) override { return 0; }

    void Reset(bool freeTexts);
    bool LoadFromDbRecord(const CEPROPVAL* values, int count);

    // The text of a tag. Dates and the default communication text are
    // formatted into a buffer of the calling thread, valid until its next
    // such call.
    const wchar_t* GetPropField(CEPROPID tag) const;
    const wchar_t* GetPropText(CEPROPID tag, bool emptyForNull) const;
    const wchar_t* GetPropTextOrEmpty(CEPROPID tag) const { return GetPropText(tag, true); }
    static const wchar_t* GetTagLabel(CEPROPID tag);
    static bool IsPhoneTag(CEPROPID tag);
    static bool IsMessagingTag(CEPROPID tag);
    static bool IsTextMessageTag(CEPROPID tag) { return tag == 0x10A2001F; }
    static bool IsWebPageTag(CEPROPID tag) { return tag == 0x00A7001F; }
    static CEPROPID GetCommRowTag(int row);

    CEPROPID GetDefaultCommTag() const { return m_defaultCommTag; }
    const wchar_t* GetDefaultCommValue() const;
    void SetDefaultCommTag(CEPROPID tag, bool save, PimConnection* connection);
    void StepDefaultCommTag(bool forward, PimConnection* connection);
    const wchar_t* GetFirstCommValue(CEPROPID* tag) const;

    bool GetEventsOn(const SYSTEMTIME& date, bool* birthday, bool* anniversary,
                     int* birthdayYears, int* anniversaryYears) const;
    // The years formats take one number (%d or %u and nothing else that
    // reads an argument); any other format is refused and the year shown.
    void FormatEventText(bool withName, const SYSTEMTIME& date, wchar_t* destination, int size,
                         int kind, const wchar_t* yearsFormat, const wchar_t* secondFormat) const;

    HIMAGELIST LoadPicture(PimConnection* connection, int width, int height) const;
    bool LoadAndMatchText(IContact* item, const wchar_t* search, int mode, void* buffer,
                          ULONG bufferSize);

    // The event's calendar date (4501-01-01 when none is set) and its day,
    // kNoDate when none is set.
    SYSTEMTIME GetBirthday() const { return m_birthday.Date(); }
    double GetBirthdayDay() const { return m_birthday.day; }
    SYSTEMTIME GetAnniversary() const { return m_anniversary.Date(); }
    double GetAnniversaryDay() const { return m_anniversary.day; }
    HBITMAP GetPicture() const { return m_picture.Get(); }
    BOOL GetFlag101C() const { return m_flag101C; }
    DWORD GetRecordId() const { return m_recordId; }
    ListState& State() { return m_state; }
    const ListState& State() const { return m_state; }

private:
    // An event as the views read it: the calendar date of the store's time
    // and its day. A SYSTEMTIME and a day apiece took 48 bytes of every
    // contact for two dates.
    struct EventDate {
        std::int32_t day;
        WORD year;
        BYTE month;
        BYTE dayOfMonth;

        EventDate() { Clear(); }
        void Clear();
        void Set(const FILETIME& time);
        SYSTEMTIME Date() const;
    };

    // The text of a text tag; null for another tag or no text.
    const wchar_t* TextOf(CEPROPID tag) const;
    void LoadPictureOnLoad(IItem* item);

    PackedTexts m_texts;
    EventDate m_birthday;
    EventDate m_anniversary;
    OwnedBitmap m_picture;
    ListState m_state{};
    CEPROPID m_defaultCommTag = 0;
    BOOL m_flag101C = FALSE;
    DWORD m_recordId = 0;
};

const CEPROPID* ContactTypedTags(int* count);
const CEPROPID* ContactSearchTags(int* count);
// A picture decoded from a stream, fitted into width x height with its
// aspect kept; null when it cannot be decoded.
HBITMAP DecodePictureFitted(IStream* stream, int width, int height, SIZE* size);
