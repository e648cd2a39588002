#pragma once

#include "settings/CColorScheme.h"
#include "settings/COptions.h"

// Default options but with every kind of item shown (events, SIM contacts,
// the Month view's tasks and preview), registered for the settings and PIM
// layers while the object lives, and the loaders' pauses off: the figures
// are the work alone.
namespace bench {

class BenchSettings {
public:
    BenchSettings();
    ~BenchSettings();
    BenchSettings(const BenchSettings&) = delete;
    BenchSettings& operator=(const BenchSettings&) = delete;

    COptions& Options() { return m_options; }

private:
    COptions m_options;
    CColorScheme m_colors;
};

} // namespace bench
