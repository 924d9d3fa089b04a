/*
 * Splits a body's mass into one share per wheel offset. With two or more offsets, they build a 3x3
 * system, solve3 returns three multipliers, and the shares are read off as a linear function of
 * the offset. Shares that come out negative are cut to zero and the rest scaled back to the full
 * mass.
 */
#include "platform/physics/sprung_mass.hpp"

#include <array>
#include <cmath>

namespace berm {

namespace {

// Solves the 3x3 system m * x = b by Gaussian elimination with partial pivoting.
std::array<double, 3> solve3(std::array<std::array<double, 3>, 3> m, std::array<double, 3> b) {
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                pivot = r;
        std::swap(m[col], m[pivot]);
        std::swap(b[col], b[pivot]);
        // A column with no usable pivot is skipped, and the back substitution sets its unknown to
        // zero instead of dividing by it.
        if (std::fabs(m[col][col]) < 1e-300)
            continue;
        for (int r = col + 1; r < 3; ++r) {
            double f = m[r][col] / m[col][col];
            for (int c = col; c < 3; ++c)
                m[r][c] -= f * m[col][c];
            b[r] -= f * b[col];
        }
    }
    std::array<double, 3> x{};
    for (int r = 2; r >= 0; --r) {
        double s = b[r];
        for (int c = r + 1; c < 3; ++c)
            s -= m[r][c] * x[c];
        x[r] = std::fabs(m[r][r]) < 1e-300 ? 0 : s / m[r][r];
    }
    return x;
}

} // namespace

std::vector<float> sprungMasses(const std::vector<Vec2>& offsets, float mass) {
    const size_t n = offsets.size();
    std::vector<float> out(n, 0.0f);
    // The negated test also turns away a NaN mass.
    if (n == 0 || !(mass > 0))
        return out;
    if (n == 1) {
        out[0] = mass;
        return out;
    }
    // Least-norm shares m = A^T (A A^T)^-1 b with rows A = [1, x_i, z_i] and
    // b = [mass, 0, 0]; a little regularisation keeps wheels in a line solvable.
    std::array<std::array<double, 3>, 3> aat{};
    for (const Vec2& o : offsets) {
        const double row[3] = {1.0, o.x, o.y};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                aat[r][c] += row[r] * row[c];
    }
    double trace = aat[0][0] + aat[1][1] + aat[2][2];
    for (int i = 0; i < 3; ++i)
        aat[i][i] += 1e-9 * trace;
    std::array<double, 3> lambda = solve3(aat, {static_cast<double>(mass), 0, 0});

    double sum = 0;
    std::vector<double> shares(n);
    for (size_t i = 0; i < n; ++i) {
        // Offsets x = 1 and x = -3 with mass 100 give multipliers near 62.5 and 12.5, so shares of
        // 75 and 25.
        double s = lambda[0] + lambda[1] * offsets[i].x + lambda[2] * offsets[i].y;
        shares[i] = std::isfinite(s) && s > 0 ? s : 0;
        sum += shares[i];
    }
    // Cutting negative shares leaves the sum above the mass, hence the rescaling; with no positive
    // finite share the mass is split evenly.
    for (size_t i = 0; i < n; ++i)
        out[i] =
            sum > 0 ? static_cast<float>(shares[i] / sum * mass) : mass / static_cast<float>(n);
    return out;
}

} // namespace berm
