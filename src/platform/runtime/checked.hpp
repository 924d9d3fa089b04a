#pragma once
// Checked access to editor arrays: an index outside the array throws
// IndexOutOfRange naming the field; the runtime logs it and skips the step.
#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/runtime/errors.hpp"

namespace berm {

template <class Vec, class Index> decltype(auto) at(Vec& array, Index index, const char* field) {
    long long i = static_cast<long long>(index);
    if (i < 0 || i >= static_cast<long long>(array.size()))
        throw IndexOutOfRange(
            fmt::format("index {} is outside the array {} of size {}", i, field, array.size()));
    return array[static_cast<std::size_t>(i)];
}

template <class Vec, class Index> bool inRange(const Vec& array, Index index) {
    long long i = static_cast<long long>(index);
    return i >= 0 && i < static_cast<long long>(array.size());
}

} // namespace berm
