// A small deterministic random source: the same seed gives the same inputs on every machine
// and library (the standard distributions are not specified bit for bit).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    // splitmix64
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0)
    size_t below(size_t n) { return size_t(next() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }

private:
    uint64_t m_state;
};

// The random source of input `index` of a run with `seed`: inputs can be made one by one.
inline Random inputRandom(uint64_t seed, uint64_t index)
{
    Random mix(seed * 0x100000001B3ull ^ (index + 1) * 0xC2B2AE3D27D4EB4Full);
    return Random(mix.next());
}

} // namespace fuzz
