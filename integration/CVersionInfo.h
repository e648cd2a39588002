#pragma once

#include <windows.h>

#include "settings/CSettingsStore.h"
#include "settings/ChoiceSetting.h"
#include "settings/TextSetting.h"

// One release channel of the published version record.
class VersionChannel {
public:
    TextSetting Ver;
    TextSetting File; // the package's address; without a scheme, https
    TextSetting Date; // MMDDYYYY
    TextSetting Note;
    TextSetting NoteURL;
    ChoiceSetting Size; // the package's size in bytes; 0 when not published
    ChoiceSetting Ena;
    // The SHA-256 digest of the package in hexadecimal: the package is
    // installed only when its bytes match it.
    TextSetting Sha256;

    int major = 0;
    int minor = 0;
    int build = 0;
    double date = 0.0;

    // Reads the version and the release date from their texts.
    void Parse();
};

// The version record, read for one check and never saved.
class CVersionInfo : public CSettingsStore {
public:
    static constexpr int kChannelCount = 3;

    CVersionInfo();

    // Converts the record's bytes (system code page) and hands its lines to
    // the channels; false when no line was one of the record's keys.
    bool Fill(const char* bytes, DWORD size);
    VersionChannel& Channel(int index) { return index == 0 ? Rel : index == 1 ? Dev : Usn; }

    VersionChannel Rel;
    VersionChannel Dev;
    VersionChannel Usn;
    VersionChannel* selected = nullptr;
};
