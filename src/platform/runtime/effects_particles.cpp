/*
 * Combines the play flag, emission settings and object activity, and autostarts on enable.
 */
#include "platform/runtime/effects_particles.hpp"

namespace berm {

bool ParticleSystem::isEmitting() const {
    return playing_ && emission.enabled && emission.rateOverTime > 0 && isActiveAndEnabled();
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake)
        Play();
}

} // namespace berm
