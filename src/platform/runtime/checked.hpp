#pragma once
// Checked access to editor arrays: an index outside the array throws
// IndexOutOfRange naming the field; the runtime logs it and skips the step.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "platform/runtime/errors.hpp"

namespace berm {

template <class Vec, class Index> bool inRange(const Vec& array, Index index);

template <class Vec, class Index> decltype(auto) at(Vec& array, Index index, const char* field) {
    if (!inRange(array, index))
        throw IndexOutOfRange(
            fmt::format("index {} is outside the array {} of size {}", index, field, array.size()));
    return array[static_cast<std::size_t>(index)];
}

template <class Vec, class Index> bool inRange(const Vec& array, Index index) {
    if constexpr (std::is_signed_v<Index>) {
        if (index < 0)
            return false;
    }
    return static_cast<unsigned long long>(index) < array.size();
}

} // namespace berm
