/*
 * Checks an RSA signature over a ready SHA-256 digest, using a public key given as text. The text
 * is decoded from base64 to DER, then to a key structure, then imported as a CNG key handle; a
 * failure at any step gives the caller the same false. Owning types release the decoded block and
 * the key handle on every return.
 */
#include "integration/UpdateSignature.h"

#include <bcrypt.h>
#include <wincrypt.h>

#include <cstring>
#include <memory>

namespace {

struct LocalFreeDeleter {
    // CryptDecodeObjectEx allocates with LocalAlloc when it is given CRYPT_DECODE_ALLOC_FLAG, so
    // delete would be the wrong release.
    void operator()(void* block) const { LocalFree(block); }
};

// The key's DER bytes; the header lines of PEM are optional.
std::unique_ptr<BYTE[]> DecodeKeyText(const wchar_t* text, DWORD& size)
{
    size = 0;
    // With no buffer the call only reports the size needed; the second call below fills the
    // buffer.
    if (!CryptStringToBinaryW(text, 0, CRYPT_STRING_BASE64_ANY, nullptr, &size, nullptr, nullptr) ||
        size == 0)
        return nullptr;
    std::unique_ptr<BYTE[]> der(new BYTE[size]);
    if (!CryptStringToBinaryW(text, 0, CRYPT_STRING_BASE64_ANY, der.get(), &size, nullptr, nullptr))
        return nullptr;
    return der;
}

struct KeyHandle {
    BCRYPT_KEY_HANDLE key = nullptr;
    KeyHandle() = default;
    // A copy would destroy the same key twice.
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    ~KeyHandle()
    {
        if (key)
            BCryptDestroyKey(key);
    }
};

bool ImportRsaPublicKey(const wchar_t* text, KeyHandle& handle)
{
    DWORD size = 0;
    std::unique_ptr<BYTE[]> der = DecodeKeyText(text, size);
    if (!der)
        return false;
    CERT_PUBLIC_KEY_INFO* decoded = nullptr;
    DWORD decodedSize = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, der.get(), size,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &decoded, &decodedSize))
        return false;
    // The structure's pointers lead into this same block, so it has to live until the import below
    // is done.
    std::unique_ptr<CERT_PUBLIC_KEY_INFO, LocalFreeDeleter> info(decoded);
    // Only an RSA key: PKCS #1 padding means nothing to any other.
    if (!info->Algorithm.pszObjId || strcmp(info->Algorithm.pszObjId, szOID_RSA_RSA) != 0)
        return false;
    return CryptImportPublicKeyInfoEx2(X509_ASN_ENCODING, info.get(), 0, nullptr, &handle.key) &&
           handle.key;
}

} // namespace

bool VerifyDigestSignature(const UCHAR (&digest)[32], const BYTE* signature, DWORD size,
                           const wchar_t* publicKey)
{
    if (!signature || size == 0 || size > kMaxUpdateSignatureSize || !publicKey || !*publicKey)
        return false;
    KeyHandle handle;
    if (!ImportRsaPublicKey(publicKey, handle))
        return false;
    // PKCS #1 v1.5 encodes the hash algorithm together with the digest, so the padding must name
    // the one that made it.
    BCRYPT_PKCS1_PADDING_INFO padding{BCRYPT_SHA256_ALGORITHM};
    return BCryptVerifySignature(handle.key, &padding, const_cast<UCHAR*>(digest), sizeof digest,
                                 const_cast<BYTE*>(signature), size, BCRYPT_PAD_PKCS1) == 0;
}
