#pragma once

#include "core/CFolderFileList.h"

// The icon files of a folder: names of more than four characters ending in
// ".ico", in any case.
class CIcoFolderList : public CFolderFileList {
public:
    bool Filter(const WIN32_FIND_DATAW& entry) override;
};

// The icon sets: the sub-folders of the icons folder. The desktop's folder
// search also reports the folder itself and its parent, which are no sets.
class CIconSetList : public CFolderFileList {
public:
    bool Filter(const WIN32_FIND_DATAW& entry) override;
};
