/*
 * Loads pictures and icons the first time they are asked for and hands out the kept handles
 * afterwards. An icon request is rounded down to a size class, looked up in the icon's IconSizeSet
 * and loaded on a miss; pictures go from a bitmap into an image list of one image. A failed load
 * leaves its slot empty, so the next request tries again. The loads and frees of CImageCache run
 * under m_lock, while the free functions for icon sets take no lock and leave that to their
 * caller.
 */
#include "core/CImageCache.h"

#include <aygshell.h>

#include "core/CIconFile.h"
#include "core/CriticalSectionLock.h"
#include "core/DrawHelpers.h"
#include "core/LanguageModule.h"
#include "settings/COptions.h"

namespace {

// RGB leaves the top byte zero, so this value can't collide with a real mask colour.
constexpr COLORREF kNoMask = static_cast<COLORREF>(-1);
constexpr COLORREF kMaskGreen = RGB(0, 255, 0);
// Indexed like IconSizeSet::icons. The 7-pixel class stands last, outside the ascending order.
constexpr int kClassSizes[kIconSizeClasses] = {9, 12, 16, 22, 32, 44, 64, 7};

// A row's position in kIconRows is its IconIndex value, so the enum and the table must change
// together.
struct IconRow {
    UINT id;
    const wchar_t* name;
};

// Rows 1 and 21, and rows 2 and 20, share a resource but keep their own
// handles.
constexpr IconRow kIconRows[CImageCache::kIconCount] = {
    {272, L""},          {232, L"task1"},      {231, L"task0"},        {247, L"tasklow"},
    {246, L"taskhi"},    {240, L"reminder"},   {241, L"reminder2"},    {236, L"private"},
    {237, L"personal"},  {238, L"confidential"}, {235, L"recur"},      {244, L"recurend"},
    {230, L"note"},      {243, L"conflict"},   {242, L"attendees"},    {245, L"link"},
    {248, L"event"},     {239, L"phone"},      {234, L"web"},          {233, L"mail"},
    {231, L"checkbox"},  {232, L"checkboxX"},  {250, L"mday1"},        {252, L"mday2"},
    {251, L"mday3"},     {253, L"check"},      {271, L"filter"},       {286, L"node1"},
    {287, L"node0"},     {254, L"allday"},     {255, L"morning"},      {256, L"evening"},
    {275, L"task"},      {214, L"calendar"},   {276, L"appointment"},  {282, L"arrowleft"},
    {281, L"arrowright"}, {283, L"arrowup"},   {284, L"arrowdown"},    {285, L"gototoday"},
    {200, L"clock"},     {216, L"sim"},
};

}  // namespace

// The small class is not among the results; GetCachedIcon picks it before it would call this.
int GetIconSizeClass(int pixelSize, int* index)
{
    int i = 0;
    if (pixelSize < 12)
        i = 0;
    else if (pixelSize < 16)
        i = 1;
    else if (pixelSize < 22)
        i = 2;
    else if (pixelSize < 32)
        i = 3;
    else if (pixelSize < 44)
        i = 4;
    else if (pixelSize < 64)
        i = 5;
    else
        i = 6;
    if (index)
        *index = i;
    return kClassSizes[i];
}

HICON GetCachedIcon(IconSizeSet* set, const wchar_t* path, HMODULE module, UINT resourceId,
                    int pixelSize, int* sizeUsed)
{
    if (!set)
        return nullptr;
    // Requests of up to 8 pixels go to the small class, which loads at 9 pixels and is shrunk
    // afterwards.
    int index = kSmallIconClass;
    int classSize = 7;
    int loadSize = 9;
    if (pixelSize > 8) {
        classSize = GetIconSizeClass(pixelSize, &index);
        loadSize = classSize;
    }
    if (set->icons[index]) {
        if (sizeUsed)
            *sizeUsed = classSize;
        return set->icons[index];
    }
    HICON icon = nullptr;
    if (path) {
        CIconFile file;
        // The result code isn't needed: on failure the icon stays null and is caught below. Depth
        // 0 takes the first image of the size in the file.
        file.LoadIconFile(path, loadSize, 0, true, &icon);
    } else {
        // Without LR_SHARED each load yields a separate icon, which DestroyIconSizeSet must
        // destroy.
        icon = static_cast<HICON>(
            LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, loadSize, loadSize, 0));
    }
    if (!icon)
        return nullptr;
    if (index == kSmallIconClass) {
        if (RescaleIcon(icon, 7, 7)) {
            set->icons[index] = icon;
            if (sizeUsed)
                *sizeUsed = 7;
        } else if (sizeUsed) {
            // The 9-pixel icon serves this once; it is not the 7-pixel class.
            *sizeUsed = 9;
        }
        return icon;
    }
    set->icons[index] = icon;
    if (sizeUsed)
        *sizeUsed = classSize;
    return icon;
}

void DestroyIconSizeSet(IconSizeSet* set)
{
    if (!set)
        return;
    // Iterating by reference clears each handle in the set itself, so the set can be filled again
    // and a second call does nothing.
    for (HICON& icon : set->icons) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
}

// Up to 16 pixels selects the first column, 17 to 22 the second and 23 upwards the third. Kind 4
// uses the fourth row, so kind 4 at 22 pixels gives 117.
UINT GetStripBitmapId(int kind, int pixelSize)
{
    const int column = pixelSize <= 16 ? 0 : (pixelSize < 23 ? 1 : 2);
    static const UINT kIds[4][3] = {{108, 107, 109}, {110, 111, 112}, {113, 114, 115},
                                    {116, 117, 118}};
    switch (kind) {
    case 0:
        return kIds[0][column];
    case 1:
        return kIds[1][column];
    case 2:
        return kIds[2][column];
    case 4:
        return kIds[3][column];
    default:
        return 0;
    }
}

// Slot order is not resource order: slot 2 holds 303 and slot 3 holds 302. Slot 4 has no resource,
// as its picture comes from a file.
CImageCache::CImageCache()
    : m_slots{{300, kNoMask, nullptr, 0, 0},
              {301, kMaskGreen, nullptr, 0, 0},
              {303, kMaskGreen, nullptr, 0, 0},
              {302, kMaskGreen, nullptr, 0, 0},
              {0, kNoMask, nullptr, 0, 0}}
{
    InitializeCriticalSection(&m_lock);
}

CImageCache::~CImageCache()
{
    // Must come first, because FreeAll enters the lock that is deleted next.
    FreeAll();
    DeleteCriticalSection(&m_lock);
}

HMODULE CImageCache::Module() const
{
    return m_module ? m_module : GetExeModuleHandle();
}

UINT CImageCache::GetIconResourceId(int index)
{
    return index >= 0 && index < kIconCount ? kIconRows[index].id : 0;
}

const wchar_t* CImageCache::GetIconName(int index)
{
    return index >= 0 && index < kIconCount ? kIconRows[index].name : nullptr;
}

// FreeImage enters the lock again, which a critical section allows its owning thread. Handles
// given out earlier are invalid after this call.
void CImageCache::FreeAll()
{
    CriticalSectionLock lock(&m_lock);
    for (int slot = 0; slot < kPictureSlots; ++slot)
        FreeImage(slot);
    for (IconSizeSet& row : m_icons)
        DestroyIconSizeSet(&row);
}

// The slot is loaded afresh on its next use. For slot 4 this is how a changed App.ImgNoItems takes
// effect.
void CImageCache::FreeImage(int slot)
{
    if (slot < 0 || slot >= kPictureSlots)
        return;
    CriticalSectionLock lock(&m_lock);
    if (m_slots[slot].images)
        ImageList_Destroy(m_slots[slot].images);
    m_slots[slot].images = nullptr;
    m_slots[slot].width = 0;
    m_slots[slot].height = 0;
}

HIMAGELIST CImageCache::GetImage(int slot, int* width, int* height, int* imageIndex)
{
    // Each list holds a single picture, so its index is 0. It is set even when the call fails,
    // whereas width and height are then left untouched.
    if (imageIndex)
        *imageIndex = 0;
    if (slot < 0 || slot >= kPictureSlots)
        return nullptr;
    CriticalSectionLock lock(&m_lock);
    PictureSlot& s = m_slots[slot];
    if (!s.images) {
        HBITMAP bitmap = nullptr;
        // Without options, or with an empty or unloadable file name, slot 4 has nothing to fall
        // back on and the result is null.
        if (slot == 4 && m_options) {
            const wchar_t* file = m_options->App.ImgNoItems.GetText();
            if (file && file[0])
                bitmap = SHLoadImageFile(file);
        }
        if (!bitmap && s.resourceId)
            bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(s.resourceId));
        if (!bitmap)
            return nullptr;
        BITMAP info{};
        if (GetObjectW(bitmap, sizeof(info), &info) && info.bmWidth > 0 && info.bmHeight > 0) {
            HIMAGELIST list = nullptr;
            if (s.maskColor == kNoMask) {
                list = ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR32, 0, 1);
                if (list && ImageList_Add(list, bitmap, nullptr) < 0) {
                    ImageList_Destroy(list);
                    list = nullptr;
                }
            } else {
                list = ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR32 | ILC_MASK, 0, 1);
                // Pixels of the mask colour become transparent.
                if (list && ImageList_AddMasked(list, bitmap, s.maskColor) < 0) {
                    ImageList_Destroy(list);
                    list = nullptr;
                }
            }
            if (list) {
                s.images = list;
                s.width = info.bmWidth;
                s.height = info.bmHeight;
            }
        }
        // The image list keeps its own copy of the pixels, so the bitmap goes whether or not the
        // list was made.
        DeleteObject(bitmap);
        if (!s.images)
            return nullptr;
    }
    if (width)
        *width = s.width;
    if (height)
        *height = s.height;
    return s.images;
}

// The handle stays the cache's: callers must not destroy it, nor use it after FreeAll.
HICON CImageCache::GetIcon(int index, int pixelSize, int* sizeUsed)
{
    if (index < 0 || index >= kIconCount)
        return nullptr;
    CriticalSectionLock lock(&m_lock);
    return GetCachedIcon(&m_icons[index], nullptr, Module(), kIconRows[index].id, pixelSize,
                         sizeUsed);
}

// Placement uses the size actually loaded. A request for 20 pixels draws the 16-pixel icon;
// centred in a row of 24 it sits 4 pixels down, and x advances by 16.
bool CImageCache::DrawIcon(int index, int pixelSize, HDC dc, POINT* position, int rowHeight,
                           bool centre)
{
    int sizeUsed = 0;
    HICON icon = GetIcon(index, pixelSize, &sizeUsed);
    if (!icon)
        return false;
    return DrawIconHandle(icon, sizeUsed, dc, position, rowHeight, centre);
}

bool CImageCache::DrawIconHandle(HICON icon, int size, HDC dc, POINT* position, int rowHeight,
                                 bool centre)
{
    if (!icon || !position)
        return false;
    int y = position->y;
    if (centre && rowHeight > size)
        y += (rowHeight - size) / 2;
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
    DrawIconEx(dc, position->x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // Moving x lets the caller draw several icons side by side with one POINT. The centring offset
    // is not written back to y.
    position->x += size;
    return true;
}
