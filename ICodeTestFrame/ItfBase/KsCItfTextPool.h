// Where positions and token texts keep their text: one pooled, NUL-terminated copy per distinct
// text, alive as long as the pool. The node factory is the pool of a run.
#pragma once

#include <cstdint>
#include <string_view>

// A pooled file name with a pooled token text: the part of a position that the positions of
// one token share, so that each position holds one pointer for both. The lengths spare every
// cause text written for a position a measuring of both texts.
struct KsCItfTokenPlace {
    const char* fileName;
    const char* token;
    std::uint32_t fileNameLength;
    std::uint32_t tokenLength;
};

class KsCItfTextPool {
public:
    virtual const char* intern(std::string_view text) = 0;
    // The pooled place of two pooled texts; equal pairs share one place.
    virtual const KsCItfTokenPlace* internPlace(const char* pooledFileName,
                                                const char* pooledToken) = 0;

protected:
    ~KsCItfTextPool() = default;
};
