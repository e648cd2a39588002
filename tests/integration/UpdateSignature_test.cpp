/*
 * Checks that VerifyDigestSignature accepts a signature only when the bytes, the signature and the
 * public key belong together. The cases go through Verify, which hashes the text and hands the
 * digest on with the signature and key. The signature is made with a test-only key, whose public
 * half is tried both as PEM text and as bare base64.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "integration/UpdateChecker.h"
#include "integration/UpdateSignature.h"
#include "tests/integration/TestOnlySigningKey.h"

using tarvel::test::kTestOnlyUpdatePublicKey;
using tarvel::test::SignWithTestOnlyKey;

namespace {

bool Verify(const std::string& text, const std::string& signature, const wchar_t* key)
{
    UCHAR digest[32];
    // A failed hash also gives false, so it is the cases expecting true that show the hashing
    // works.
    if (!tarvel::test::Sha256(text, digest))
        return false;
    return VerifyDigestSignature(digest, reinterpret_cast<const BYTE*>(signature.data()),
                                 static_cast<DWORD>(signature.size()), key);
}

// The test key's public half without its PEM lines, as "openssl pkey -pubout
// -outform DER | base64" gives it.
std::wstring BareBase64(const wchar_t* pem)
{
    std::wstring text;
    std::wstring line;
    for (const wchar_t* c = pem; *c; ++c) {
        if (*c != L'\n') {
            line += *c;
            continue;
        }
        // Lines with dashes are dropped and the others joined without their newlines. Text after
        // the last newline is not added.
        if (line.find(L"-----") == std::wstring::npos)
            text += line;
        line.clear();
    }
    return text;
}

TEST(UpdateSignature, OnlyTheKeysSignatureOfTheseBytesVerifies)
{
    const std::string package = "TarvelUpdate package";
    const std::string signature = SignWithTestOnlyKey(package);
    ASSERT_EQ(signature.size(), 256u); // a 2048-bit key
    const std::wstring bare = BareBase64(kTestOnlyUpdatePublicKey);
    // The program's own key is not the test key's public half, so it must refuse a signature that
    // is otherwise good.
    wchar_t programKey[kMaxUpdateKeyChars];
    GetUpdatePublicKey(programKey, kMaxUpdateKeyChars);
    const std::wstring cut = bare.substr(0, bare.size() / 2);
    std::string altered = signature;
    // One flipped bit keeps the length at 256 bytes, so the refusal comes from the contents and
    // not from the size.
    altered[0] ^= 0x01;
    struct Case {
        const char* what;
        std::string text;
        std::string signature;
        const wchar_t* key;
        bool verified;
    };
    const Case cases[] = {
        {"PEM key", package, signature, kTestOnlyUpdatePublicKey, true},
        {"bare base64 key", package, signature, bare.c_str(), true},
        {"other bytes", package + " ", signature, kTestOnlyUpdatePublicKey, false},
        {"altered signature", package, altered, kTestOnlyUpdatePublicKey, false},
        {"no signature", package, "", kTestOnlyUpdatePublicKey, false},
        {"oversized signature", package, std::string(kMaxUpdateSignatureSize + 1, 'x'),
         kTestOnlyUpdatePublicKey, false},
        {"the program's own key", package, signature, programKey, false},
        {"no key", package, signature, L"", false},
        {"a key cut short", package, signature, cut.c_str(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verify(c.text, c.signature, c.key), c.verified) << c.what;
    EXPECT_FALSE(Verify(package, signature, nullptr));
}

} // namespace
