#pragma once

#include <windows.h>
#include <commctrl.h>

class COptions;

// Size classes of icons: index 0 to 7 stand for 9, 12, 16, 22, 32, 44, 64 and
// 7 pixels; the 7-pixel class is the 9-pixel icon shrunk.
constexpr int kIconSizeClasses = 8;
constexpr int kSmallIconClass = 7;

// One icon in each size class, owned; a null handle is not loaded yet.
struct IconSizeSet {
    HICON icons[kIconSizeClasses] = {};
};

// The largest class not above the pixel size (9 for anything below 12) and
// its index.
int GetIconSizeClass(int pixelSize, int* index);
// The set's icon at the pixel size, loaded on first use from the icon file
// when a path is given, else from the module's icon resource. The icon
// belongs to the set; null when it cannot be loaded (nothing is cached then).
HICON GetCachedIcon(IconSizeSet* set, const wchar_t* path, HMODULE module, UINT resourceId,
                    int pixelSize, int* sizeUsed);
void DestroyIconSizeSet(IconSizeSet* set);
// The single-image bitmap of a kind (0, 1, 2 or 4) at 16, 22 or 32 pixels; 0
// for other kinds.
UINT GetStripBitmapId(int kind, int pixelSize);

// The program's pictures and small icons, each loaded on first use and kept
// until FreeAll. Five pictures are held as image lists: four bitmaps of the
// executable and the picture that App.ImgNoItems names. 42 named icons of
// the executable come in up to eight size classes each.
class CImageCache {
public:
    static constexpr int kPictureSlots = 5;
    static constexpr int kIconCount = 42;

    enum IconIndex : int {
        kIconNone = 0, kIconTask1, kIconTask0, kIconTaskLow, kIconTaskHi, kIconReminder,
        kIconReminder2, kIconPrivate, kIconPersonal, kIconConfidential, kIconRecur,
        kIconRecurEnd, kIconNote, kIconConflict, kIconAttendees, kIconLink, kIconEvent,
        kIconPhone, kIconWeb, kIconMail, kIconCheckbox, kIconCheckboxX, kIconMday1, kIconMday2,
        kIconMday3, kIconCheck, kIconFilter, kIconNode1, kIconNode0, kIconAllDay, kIconMorning,
        kIconEvening, kIconTask, kIconCalendar, kIconAppointment, kIconArrowLeft,
        kIconArrowRight, kIconArrowUp, kIconArrowDown, kIconGotoToday, kIconClock, kIconSim,
    };

    CImageCache();
    ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // Where the resources come from (the executable unless set) and the
    // options that name the no-items picture.
    void SetModule(HMODULE module) { m_module = module; }
    void SetOptions(const COptions* options) { m_options = options; }

    void FreeAll();
    void FreeImage(int slot);
    HIMAGELIST GetImage(int slot, int* width, int* height, int* imageIndex);
    HICON GetIcon(int index, int pixelSize, int* sizeUsed);
    bool DrawIcon(int index, int pixelSize, HDC dc, POINT* position, int rowHeight, bool centre);
    static bool DrawIconHandle(HICON icon, int size, HDC dc, POINT* position, int rowHeight,
                               bool centre);

    static UINT GetIconResourceId(int index);
    static const wchar_t* GetIconName(int index);

private:
    struct PictureSlot {
        UINT resourceId;
        COLORREF maskColor;
        HIMAGELIST images;
        int width;
        int height;
    };

    HMODULE Module() const;

    // The views' painter threads draw from the cache while the UI thread
    // does too; every load and free happens under this lock.
    CRITICAL_SECTION m_lock;
    PictureSlot m_slots[kPictureSlots];
    IconSizeSet m_icons[kIconCount];
    HMODULE m_module = nullptr;
    const COptions* m_options = nullptr;
};
