#pragma once

#include <windows.h>

#include <string>

// A key pair made for the tests alone, so that they can sign update packages
// as the maker signs real ones. It signs nothing that leaves the tests; the
// program never trusts it unless a test sets it as the update key.
namespace tarvel::test {

// The public half, as the "UpdateKey" setting takes it (PEM).
extern const wchar_t kTestOnlyUpdatePublicKey[];

// The bytes' SHA-256 digest; false when it cannot be computed.
bool Sha256(const std::string& bytes, UCHAR (&digest)[32]);

// The signature of the bytes' SHA-256 digest with the test-only private key
// (RSA, PKCS #1 v1.5), as "openssl dgst -sha256 -sign" writes it; empty when
// signing fails.
std::string SignWithTestOnlyKey(const std::string& bytes);

} // namespace tarvel::test
