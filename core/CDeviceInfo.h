#pragma once

#include <windows.h>

// One storage card of the device.
struct StorageCardInfo {
    wchar_t name[MAX_PATH];
    DWORD totalBytes;  // low 32 bits
    DWORD freeBytes;   // free to the caller, low 32 bits
    int freePercent;
};

// The device the program runs on: edition, Windows Mobile generation, phone,
// keyboard and user-interface language. The fixed facts are read once when
// the application object is built, before any window or language module
// exists; the phone and keyboard answers on first use.
class CDeviceInfo {
public:
    CDeviceInfo();
    CDeviceInfo(const CDeviceInfo&) = delete;
    CDeviceInfo& operator=(const CDeviceInfo&) = delete;

    bool IsPocketPC() const { return m_pocketPC != 0; }
    bool IsSmartphone() const { return m_smartphone != 0; }
    bool IsEastAsian() const { return m_eastAsian != 0; }
    bool IsJapanese() const { return m_japanese != 0; }
    // 5, 6 or 7 for Windows Mobile 5, 6 and 6.5; 0 for anything else.
    int GetGeneration() const { return m_generation; }
    bool IsWM5() const { return m_generation == 5; }
    bool IsWM6() const { return m_generation == 6; }

    // A Smartphone always has one; a Pocket PC when the phone library loads.
    bool HasPhone();
    // Pocket PC only: the shell reports a hardware keyboard.
    bool HasKeyboard();
    // Pocket PC only: the input panel is up, asked anew at each call.
    bool IsSipShown() const;

    const wchar_t* GetPlatformType() const { return m_platformType; }
    const wchar_t* GetOemInfo() const { return m_oemInfo; }
    const wchar_t* GetPlatformText() const { return m_platformText; }
    const OSVERSIONINFOW& GetVersion() const { return m_version; }

    // The device in one line, in a buffer that the next call overwrites.
    const wchar_t* GetDeviceSummary();
    // The maker's model text holds the model, ignoring case.
    bool OemInfoContains(const wchar_t* model) const;

private:
    wchar_t m_platformType[MAX_PATH] = {};
    wchar_t m_oemInfo[MAX_PATH] = {};
    wchar_t m_platformText[MAX_PATH] = {};
    OSVERSIONINFOW m_version = {};
    BOOL m_pocketPC = FALSE;
    BOOL m_smartphone = FALSE;
    BOOL m_phoneTested = FALSE;
    BOOL m_hasPhone = FALSE;
    BOOL m_eastAsian = FALSE;
    BOOL m_japanese = FALSE;
    BOOL m_keyboardTested = FALSE;
    BOOL m_hasKeyboard = FALSE;
    int m_generation = 0;
};

// The Windows Mobile generation of an operating-system version.
int GenerationOfVersion(DWORD major, DWORD minor);
// True for the Smartphone edition's platform type, compared ignoring case.
bool IsSmartphonePlatformType(const wchar_t* platformType);

bool CanRotateScreen();
bool IsLandscapeScreen();
bool IsSquareScreen();
// The device asks before it runs unsigned code; also when the policy cannot
// be read.
bool IsUnsignedPromptPolicyOn();

// Physical memory: total, available and the available share in percent; each
// output only when given.
void GetMemoryStatus(SIZE_T* total, SIZE_T* available, int* percent,
                     MEMORYSTATUS* status = nullptr);
int MemoryPercent(ULONGLONG total, ULONGLONG available);
// The object store's size, free bytes and free share in percent.
void GetStorageStatus(DWORD* size, DWORD* free, int* percent);
// Fills at most capacity records; cards whose free space cannot be read are
// left out. Returns the number filled.
int GetStorageCards(StorageCardInfo* cards, int capacity);
// A byte count as a short text: "None", "4.88 KB", "488.2 KB", "1005 KB",
// "5.0 MB", "100 MB".
void FormatSize(DWORD bytes, wchar_t* out, int size);
