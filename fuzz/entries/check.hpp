#pragma once
// What the harnesses and their replay in the tests share: a broken promise of
// the code under test is printed and aborts, so the fuzzer keeps the input and
// a replay of it fails.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace berm_fuzz {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void check(bool ok, const std::string& what) {
    if (!ok)
        fail(what);
}

// Reads an input front to back; past the end every read gives zeros.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= static_cast<uint32_t>(byte()) << (8 * i);
        return w;
    }
    // Mostly small numbers (-16 to 111), else any 32-bit value.
    int number() {
        uint8_t tag = byte();
        if (tag & 0x80) {
            uint32_t w = word();
            int value = 0;
            std::memcpy(&value, &w, sizeof value);
            return value;
        }
        return static_cast<int>(tag) - 16;
    }
    float real() {
        uint32_t w = word();
        float value = 0;
        std::memcpy(&value, &w, sizeof value);
        return value;
    }
    std::string text(size_t maxLength) {
        size_t length = byte() % (maxLength + 1);
        std::string out;
        while (length-- > 0 && !empty())
            out.push_back(static_cast<char>(byte()));
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace berm_fuzz
