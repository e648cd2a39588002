#pragma once

#include <windows.h>

// The downloaded update package is installed only when its bytes match the
// SHA-256 digest that the version record published for it and its maker's
// signature verifies against the update key (GetUpdatePublicKey); it is
// checked before the user is asked and again just before the installer gets
// it, and a package that fails is deleted.

// The digest (64 hexadecimal digits, either case) the next package must
// match; an empty or malformed text matches no package.
void SetExpectedPackageDigest(const wchar_t* digest);
// The signature published beside the next package; none matches no package.
void SetExpectedPackageSignature(const BYTE* signature, DWORD size);
// The file's SHA-256 digest as 64 lower-case hexadecimal digits; false when
// it cannot be read.
bool ComputeFileSha256(const wchar_t* path, wchar_t* hex, int size);
// True when the file matches the expected digest and signature; otherwise
// the file is deleted.
bool VerifyUpdatePackage(const wchar_t* path);

// The main window's answer to the download's end (wParam success, lParam
// bytes): a failed download is reported and the update stays available; a
// downloaded package is verified, offered, verified again and handed to the
// platform installer.
void OnUpdateDownloaded(HWND mainWindow, WPARAM wParam, LPARAM lParam);
