#pragma once

#include <windows.h>

// Update packages carry their maker's signature: RSA (PKCS #1 v1.5) over the
// package's SHA-256 digest, kept beside the package as a file of the raw
// signature bytes.

// The largest signature taken: that of an 8192-bit key.
constexpr DWORD kMaxUpdateSignatureSize = 1024;

// True when signature is the signature of digest by the private half of
// publicKey: a SubjectPublicKeyInfo of an RSA key, in PEM or as the bare
// base64 of its DER bytes. Any malformed piece verifies nothing.
bool VerifyDigestSignature(const UCHAR (&digest)[32], const BYTE* signature, DWORD size,
                           const wchar_t* publicKey);
