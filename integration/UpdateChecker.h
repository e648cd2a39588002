#pragma once

// The name of the downloaded update package in the Updates folder.
constexpr wchar_t kUpdatePackageName[] = L"TarvelUpdate.cab";

// Deletes an update package left from an earlier download; nothing when
// there is none.
void DeleteUpdateCab();
