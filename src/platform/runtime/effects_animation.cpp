/*
 * Tracks playback for two players: one records bool parameters and the last state asked for, the
 * other times a named clip. Starting a clip resets its elapsed time and notes the current frame;
 * the per-frame update then adds delta time until a non-looping clip reaches its length and stops.
 */
#include "platform/runtime/effects_animation.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

// ---------------- Animator ----------------

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Play(std::string_view state) {
    state_ = std::string(state);
    // Counts each request, so asking for the same state again is still noticeable to a caller
    // comparing counts.
    ++plays_;
}

// ---------------- Animation ----------------

const Animation::Clip* Animation::find(std::string_view name) const {
    for (const Clip& c : clips)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    if (!find(name)) {
        runtime().log().error(fmt::format(
            "The animation state {} could not be played because it couldn't be found!", name));
        return false;
    }
    current_ = std::string(name);
    playing_ = true;
    elapsed_ = 0;
    startFrame_ = runtime().time().frameCount();
    return true;
}

void Animation::Stop() {
    playing_ = false;
    elapsed_ = 0;
}

void Animation::OnEnable() {
    if (!playAutomatically.empty())
        Play(playAutomatically);
}

void Animation::Update() {
    if (!playing_ || runtime().time().frameCount() == startFrame_)
        return;
    const Clip* clip = find(current_);
    if (!clip) { // the clip list changed under it
        Stop();
        return;
    }
    elapsed_ += runtime().time().deltaTime();
    // Summed deltas can land a hair short of the length; the slack saves the clip from running one
    // extra frame.
    if (!clip->loop && elapsed_ >= clip->length - 1e-6)
        Stop();
}

} // namespace berm
