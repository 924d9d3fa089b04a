#include "platform/physics/suspension.hpp"

#include <cmath>

namespace berm {

namespace {

// Solves m * x = b in place by Gaussian elimination with partial pivoting.
std::vector<double> solveDense(std::vector<double> m, std::vector<double> b, size_t n) {
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::fabs(m[r * n + col]) > std::fabs(m[pivot * n + col]))
                pivot = r;
        if (pivot != col) {
            for (size_t c = 0; c < n; ++c)
                std::swap(m[col * n + c], m[pivot * n + c]);
            std::swap(b[col], b[pivot]);
        }
        double d = m[col * n + col];
        if (std::fabs(d) < 1e-12)
            continue;
        for (size_t r = col + 1; r < n; ++r) {
            double f = m[r * n + col] / d;
            for (size_t c = col; c < n; ++c)
                m[r * n + c] -= f * m[col * n + c];
            b[r] -= f * b[col];
        }
    }
    std::vector<double> x(n, 0.0);
    for (size_t r = n; r-- > 0;) {
        double s = b[r];
        for (size_t c = r + 1; c < n; ++c)
            s -= m[r * n + c] * x[c];
        double d = m[r * n + r];
        x[r] = std::fabs(d) < 1e-12 ? 0.0 : s / d;
    }
    return x;
}

} // namespace

std::vector<float> solveSuspension(const std::vector<SuspensionState>& wheels,
                                   const BodyResponse& body, float dt) {
    // Forces f satisfy f = K d + D u' with D = c + k dt and the compression
    // rates after the step u' = u - dt A f, where A[i][j] is how fast wheel i's
    // compression eases per unit of push at wheel j. So (1 + dt D A) f = K d + D u.
    const size_t n = wheels.size();
    std::vector<double> m(n * n, 0.0), rhs(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const SuspensionState& wi = wheels[i];
        double damping = static_cast<double>(wi.damper) + static_cast<double>(wi.spring) * dt;
        Vec3 ri = wi.point - body.centerOfMass;
        for (size_t j = 0; j < n; ++j) {
            const SuspensionState& wj = wheels[j];
            Vec3 rj = wj.point - body.centerOfMass;
            Vec3 spin = (body.invInertia * glm::cross(rj, wj.up)) * body.angularFactor;
            Vec3 dv = body.invMass * wj.up * body.linearFactor + glm::cross(spin, ri);
            double a = glm::dot(wi.up, dv);
            m[i * n + j] = (i == j ? 1.0 : 0.0) + dt * damping * a;
        }
        rhs[i] = static_cast<double>(wi.spring) * wi.displacement + damping * wi.closing;
    }
    std::vector<double> f = solveDense(std::move(m), std::move(rhs), n);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = std::isfinite(f[i]) ? static_cast<float>(f[i]) : 0.0f;
    return out;
}

} // namespace berm
