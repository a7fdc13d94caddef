#include "net/CryptoLibrary.h"

#include <algorithm>
#include <cstdio>
#include <gcrypt.h>
#include <mutex>

bool EnsureCryptoLibrary()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once,
                   []
                   {
                       if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
                       {
                           ready = true; // another part of the program set it up
                           return;
                       }
                       if (gcry_check_version(GCRYPT_VERSION) == nullptr)
                       {
                           std::fprintf(stderr, "net: libgcrypt %s is older than %s\n",
                                        gcry_check_version(nullptr), GCRYPT_VERSION);
                           return;
                       }
                       // Nothing kept by the client needs locked memory: the cipher keys follow from
                       // the seed sent in the clear.
                       gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
                       gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
                       ready = true;
                   });
    return ready;
}

bool Md5Digest(const std::span<const uint8_t> bytes, const std::span<uint8_t, kMd5DigestSize> digest)
{
    std::fill(digest.begin(), digest.end(), uint8_t{0});
    if (!EnsureCryptoLibrary())
        return false;
    gcry_md_hash_buffer(GCRY_MD_MD5, digest.data(), bytes.data(), bytes.size());
    return true;
}
