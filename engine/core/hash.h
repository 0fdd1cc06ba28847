#pragma once
// The one 64-bit hash of the code: FNV-1a over bytes. Stored values depend on
// it (the navigation cache's key and checksum, the input record's digests, the
// seeds of soldiers and emitters drawn from their paths), so it never changes:
// its starting value is the code's own from the first navigation cache on (one
// digit short of the published basis), kept so those stored values keep theirs.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

struct Fnv1a {
    static constexpr uint64_t offset_basis = 1469598103934665603ull;
    static constexpr uint64_t prime = 1099511628211ull;
    uint64_t h = offset_basis;

    void mix(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * prime;
    }
    void mix(std::string_view text) { mix(text.data(), text.size()); }
    // The object representation of a trivially copyable value.
    template <typename T>
    void value(const T& v) { mix(&v, sizeof v); }
};

inline uint64_t fnv1a(std::string_view text) {
    Fnv1a f;
    f.mix(text);
    return f.h;
}

}  // namespace engine
