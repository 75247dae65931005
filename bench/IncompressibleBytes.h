#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Random bytes, as a compressed picture holds: neither the store nor a file
// write can profit from their content.
inline std::vector<unsigned char> incompressibleBytes(std::size_t size, std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    std::vector<unsigned char> bytes(size);
    std::size_t offset = 0;
    while (offset < size) {
        const std::uint64_t word = generator();
        const std::size_t count = std::min(sizeof word, size - offset);
        std::memcpy(bytes.data() + offset, &word, count);
        offset += count;
    }
    return bytes;
}
