#include "tests/integration/TestOnlySigningKey.h"

#include <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tarvel::test {

namespace {

// Test-only: generated for these tests and published with them.
constexpr char kTestOnlyUpdatePrivateKey[] =
    "-----BEGIN RSA PRIVATE KEY-----\n"
    "MIIEowIBAAKCAQEAwfLwn8oSMT8/j/FNOsf0CFrJT+wAX5PaHNfrk5ma7/TEc/pV\n"
    "rKqgIWoZk3HwuMBxkljlLLyNx2rfX0CsPblJAuwPHBUXvGYHvqzVJDZ8IS8eQFjD\n"
    "1zldGhOGIkEsdYzoIKAQDGjei99o8b+LqR2V4NHmz2ZewoO8829PBGCkx+mKybj6\n"
    "XpYB62aY71whyRPxrUzn3BEKppwf3Ipqsrw16xOVaUuNE/p/X1S4UEhDOCgVIwBf\n"
    "aqI0/7R8InIqR/M4rrV0YKufOPjiIrOm6oM40WdejxD5oVuOHmjMUCmIofBG29ww\n"
    "FIykMYk9YntD1/vDIL9EqXV6H5kDvXuYNt5GdwIDAQABAoIBAAX15NfppufsVD76\n"
    "IPAKTqv7gPUC1oluw7MnAdkyoog+BLeZh9PbbMgy/8bjtakyj/zBFYdPOCkiALMu\n"
    "mcAVM8g5Uapyf4CUoployF8+pd28GjID1pOhDuineLsQjJYEQZWXGUcqIlocHQoa\n"
    "uMraTOobU/x83l3G48y0V5Xj2ukF3tAdjSuadW2rdEJ23P7jL4xNN/qqbDfS2kX8\n"
    "1HSl8RwyMTHOFZEyjsRLBUAbHOb8gGLImCFkHcgjUTphNDpr1c2muNzAXQ9FcW1w\n"
    "F9StEnC15YF1YYOXrA9Ym5aGiv5+XZJMNlZxvl185t0XJaBSgBUdKaVC9oS4akeM\n"
    "lugecykCgYEA4EjSAXxDRCrEG2w53ZJWYbs7xvxmpZ/ZsI+msLSTmEtnlmLUUJNL\n"
    "kNBn+Kio6CeZikD7zL7dE7adLXFk+qhIzljnz7/nneKv7YBPofR+N5XdzmDJFHHf\n"
    "cY3XKkZGStUHbMAqa+Y67Yvkl7ya+/p97lCzZGm85AQ8Bl60dnjk9XMCgYEA3V/2\n"
    "5Pc3HQkKwIxh9RMHmA+DjmUWRxVeDaKAaq0WPqVeAQfxAqnDoEDh2PmAWwm2Z9Y2\n"
    "wupi7YlLN8RNWjVinapYSi7sToybbWlh3enGBHdNvZ/eeUOdM91abAuQ05usx8cK\n"
    "+46N4sAsfWZLfjSrEir28tnVglVJ0024ZociCe0CgYA2BvSnrPJbOl4RKQnraPPs\n"
    "CPlGXsivPwlmccQ6rtUbC5cBb/8rBcBfOwTArog5nEhtOGgvkw6YUBYeu0ES7HTV\n"
    "WC9HKTg3HUM51/3WypmY9D4BF+l4RlIH/Z4GLfWC0zw9ozDU2xn43QkM0D8ZUecC\n"
    "AGimWJ5K4wY+lpOsMkUdJwKBgQDRGmRLwnf8pR3S4sdkhqUVrRHG3xU776L3nhdO\n"
    "rE/mvK0erDGrIk/2f1LVcFcdpv709hKj6mGnnZe/BV1LaEHOS6k56TisuYPWxUP8\n"
    "KWUxsr9r7iZmxMcoxl0y0XnrZ5C84/Yrx2ueU4eyq32DqJwufQbmPXy/r3Acd71G\n"
    "mz47wQKBgEhG1fX5v9PVGWfvbKx84D5gxY8J7XoBgU1AEr1nuFTa5RU5Bm2r4wcB\n"
    "sqBfYDuVRM2pz/Cg6IExTWMYU34pXWvnkQycuynR/H9NTLCrRKDuNf7bpUl8GTo5\n"
    "xBc13UFhx2Epw6AQeHqmC5KfLJsk0Inm+uXjZmiMnm98SjRKiNMP\n"
    "-----END RSA PRIVATE KEY-----\n";

struct LocalFreeDeleter {
    void operator()(void* block) const { LocalFree(block); }
};

// CryptoAPI reads the PKCS #1 key into its own little-endian blob; CNG takes
// the same numbers big-endian.
std::vector<BYTE> ToCngPrivateBlob(const BYTE* capiBlob)
{
    const auto* rsa = reinterpret_cast<const RSAPUBKEY*>(capiBlob + sizeof(BLOBHEADER));
    DWORD modulus = rsa->bitlen / 8;
    DWORD prime = rsa->bitlen / 16;
    const BYTE* numbers = reinterpret_cast<const BYTE*>(rsa + 1);
    std::vector<BYTE> blob(sizeof(BCRYPT_RSAKEY_BLOB) + 4 + modulus + 2 * prime);
    auto* header = reinterpret_cast<BCRYPT_RSAKEY_BLOB*>(blob.data());
    *header = BCRYPT_RSAKEY_BLOB{BCRYPT_RSAPRIVATE_MAGIC, rsa->bitlen, 4, modulus, prime, prime};
    BYTE* out = blob.data() + sizeof *header;
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<BYTE>(rsa->pubexp >> (8 * (3 - i)));
    out = std::reverse_copy(numbers, numbers + modulus, out);
    out = std::reverse_copy(numbers + modulus, numbers + modulus + prime, out);
    std::reverse_copy(numbers + modulus + prime, numbers + modulus + 2 * prime, out);
    return blob;
}

} // namespace

bool Sha256(const std::string& bytes, UCHAR (&digest)[32])
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool hashed =
        BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
        BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
        BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                       static_cast<ULONG>(bytes.size()), 0) == 0 &&
        BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    if (hash)
        BCryptDestroyHash(hash);
    if (algorithm)
        BCryptCloseAlgorithmProvider(algorithm, 0);
    return hashed;
}

const wchar_t kTestOnlyUpdatePublicKey[] =
    L"-----BEGIN PUBLIC KEY-----\n"
    L"MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAwfLwn8oSMT8/j/FNOsf0\n"
    L"CFrJT+wAX5PaHNfrk5ma7/TEc/pVrKqgIWoZk3HwuMBxkljlLLyNx2rfX0CsPblJ\n"
    L"AuwPHBUXvGYHvqzVJDZ8IS8eQFjD1zldGhOGIkEsdYzoIKAQDGjei99o8b+LqR2V\n"
    L"4NHmz2ZewoO8829PBGCkx+mKybj6XpYB62aY71whyRPxrUzn3BEKppwf3Ipqsrw1\n"
    L"6xOVaUuNE/p/X1S4UEhDOCgVIwBfaqI0/7R8InIqR/M4rrV0YKufOPjiIrOm6oM4\n"
    L"0WdejxD5oVuOHmjMUCmIofBG29wwFIykMYk9YntD1/vDIL9EqXV6H5kDvXuYNt5G\n"
    L"dwIDAQAB\n"
    L"-----END PUBLIC KEY-----\n";

std::string SignWithTestOnlyKey(const std::string& bytes)
{
    DWORD size = 0;
    if (!CryptStringToBinaryA(kTestOnlyUpdatePrivateKey, 0, CRYPT_STRING_BASE64HEADER, nullptr,
                              &size, nullptr, nullptr))
        return {};
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(kTestOnlyUpdatePrivateKey, 0, CRYPT_STRING_BASE64HEADER, der.data(), &size,
                         nullptr, nullptr);
    BYTE* decoded = nullptr;
    DWORD decodedSize = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, PKCS_RSA_PRIVATE_KEY, der.data(), size,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &decoded, &decodedSize))
        return {};
    std::unique_ptr<BYTE, LocalFreeDeleter> capiBlob(decoded);
    std::vector<BYTE> blob = ToCngPrivateBlob(capiBlob.get());

    BCRYPT_ALG_HANDLE rsa = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
    std::string signature;
    UCHAR digest[32];
    if (Sha256(bytes, digest) &&
        BCryptOpenAlgorithmProvider(&rsa, BCRYPT_RSA_ALGORITHM, nullptr, 0) == 0 &&
        BCryptImportKeyPair(rsa, nullptr, BCRYPT_RSAPRIVATE_BLOB, &key, blob.data(),
                            static_cast<ULONG>(blob.size()), 0) == 0) {
        BCRYPT_PKCS1_PADDING_INFO padding{BCRYPT_SHA256_ALGORITHM};
        UCHAR out[1024];
        ULONG length = 0;
        if (BCryptSignHash(key, &padding, digest, sizeof digest, out, sizeof out, &length,
                           BCRYPT_PAD_PKCS1) == 0)
            signature.assign(reinterpret_cast<char*>(out), length);
    }
    if (key)
        BCryptDestroyKey(key);
    if (rsa)
        BCryptCloseAlgorithmProvider(rsa, 0);
    return signature;
}

} // namespace tarvel::test
