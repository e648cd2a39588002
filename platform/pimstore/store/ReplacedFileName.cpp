#include "platform/pimstore/store/ReplacedFileName.h"

#include "platform/pimstore/store/StepClock.h"

#include <windows.h>

namespace tarvel::pimstore {

std::wstring ReplacedFileNamePath(const std::wstring& path)
{
    return path + L".replaced.tmp";
}

ReplacedFileName::ReplacedFileName(const std::wstring& path) : m_name(ReplacedFileNamePath(path))
{
    StepClock linking(ClockedStep::CheckpointLink);
    DeleteFileW(m_name.c_str());
    m_made = CreateHardLinkW(m_name.c_str(), path.c_str(), nullptr) != FALSE;
}

ReplacedFileName::~ReplacedFileName()
{
    StepClock deleting(ClockedStep::ReplacedDelete);
    if (m_made)
        DeleteFileW(m_name.c_str());
}

} // namespace tarvel::pimstore
