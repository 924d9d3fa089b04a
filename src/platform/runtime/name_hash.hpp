#pragma once
// A 32-bit FNV-1a hash of a name: a seed, a colour or a shape variant that is
// the same for the same name on every run and every build.
#include <cstdint>
#include <string_view>

namespace berm {

constexpr std::uint32_t nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace berm
