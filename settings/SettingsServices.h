#pragma once

class COptions;
class CColorScheme;

// The program's options and colour scheme, from any thread. The application
// registers its own at start-up; tests register theirs.
COptions* GetOptions();
CColorScheme* GetColorScheme();
