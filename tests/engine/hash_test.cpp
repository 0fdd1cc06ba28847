#include "engine/core/hash.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace engine;

// Stored keys and recorded digests depend on these values staying put.
TEST(Hash, Fnv1aValuesArePinned) {
    EXPECT_EQ(fnv1a(""), 0x14650fb0739d0383ull);
    EXPECT_EQ(fnv1a("a"), 0x44bd8ad473cd9906ull);
    EXPECT_EQ(fnv1a("foobar"), 0x88fad7c0a8ff07f2ull);
}

TEST(Hash, PiecesHashAsTheWhole) {
    Fnv1a h;
    h.mix("foo");
    h.mix("bar", 3);
    EXPECT_EQ(h.h, fnv1a("foobar"));
    Fnv1a v;
    const uint32_t word = 0x64636261;  // "abcd" on a little-endian machine
    v.value(word);
    EXPECT_EQ(v.h, fnv1a("abcd"));
}
