#include "app/render/scene/digits.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "app/render/scene/mesh_builder.hpp"

namespace app {

namespace {

// Segments a to g of each digit: top, upper right, lower right, bottom,
// lower left, upper left, middle.
constexpr std::array<unsigned, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void addDigit(MeshData& m, int digit, const berm::Vec3& centre, const berm::Vec3& right,
              const berm::Vec3& up, float height, const berm::Vec3& colour,
              const berm::Vec3& lift) {
    const float w = height * 0.55f, t = height * 0.18f;
    const float hw = w / 2, hh = height / 2;
    // Each segment as a rectangle from (x0, y0) to (x1, y1) in the digit's plane.
    struct Bar {
        float x0, y0, x1, y1;
    };
    const std::array<Bar, 7> bars = {{
        {-hw, hh - t, hw, hh},    // a
        {hw - t, 0, hw, hh},      // b
        {hw - t, -hh, hw, 0},     // c
        {-hw, -hh, hw, -hh + t},  // d
        {-hw, -hh, -hw + t, 0},   // e
        {-hw, 0, -hw + t, hh},    // f
        {-hw, -t / 2, hw, t / 2}, // g
    }};
    const unsigned mask = kSegments[static_cast<std::size_t>(std::clamp(digit, 0, 9))];
    for (std::size_t k = 0; k < bars.size(); ++k) {
        if (!(mask & (1u << k)))
            continue;
        const Bar& b = bars[k];
        auto at = [&](float x, float y) { return centre + lift + right * x + up * y; };
        shapes::quad(m, at(b.x0, b.y0), at(b.x0, b.y1), at(b.x1, b.y1), at(b.x1, b.y0), colour);
    }
}

} // namespace

void addNumber(MeshData& m, int number, const berm::Vec3& centre, const berm::Vec3& right,
               const berm::Vec3& up, float height, const berm::Vec3& colour, float lift) {
    const std::string text = std::to_string(std::clamp(number, 0, 99));
    const berm::Vec3 out = glm::normalize(glm::cross(up, right)) * lift;
    const float advance = height * 0.75f;
    const float first = -advance * static_cast<float>(text.size() - 1) / 2;
    for (std::size_t i = 0; i < text.size(); ++i)
        addDigit(m, text[i] - '0', centre + right * (first + advance * static_cast<float>(i)),
                 right, up, height, colour, out);
}

} // namespace app
