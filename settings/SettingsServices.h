#pragma once

class COptions;
class CColorScheme;

// The program's options and colour scheme, from any thread. The application
// registers its own at start-up; tests register theirs.
void SetSettingsServices(COptions* options, CColorScheme* colors);
COptions* GetOptions();
CColorScheme* GetColorScheme();
