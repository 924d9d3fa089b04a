/*
 * Tracks what a source is playing as plain timing, without producing sound. Play and PlayOneShot
 * pass through canPlay and then record a start frame; Update moves the clip position and the
 * one-shot voices forward and retires what has ended. Enabling the source may start its clip, and
 * disabling it stops everything.
 */
#include "platform/runtime/audio.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

namespace {
constexpr double kEndSlack = 1e-6; // frame sums of 1/60 s land a hair short of whole seconds
}

void AudioSource::setVolume(float v) {
    volume_ = std::isnan(v) ? 0.0f : clamp01(v);
}

void AudioSource::setPitch(float p) {
    pitch_ = std::isnan(p) ? 1.0f : clamp(p, -3, 3);
}

// Only Play needs the clip, since a one-shot brings its own. A success rearms the warning.
bool AudioSource::canPlay(const char* what) {
    const char* reason = nullptr;
    if (!isActiveAndEnabled())
        reason = "the source is not active and enabled";
    else if (std::string_view(what) == "Play" && !clip)
        reason = "it has no clip";
    if (!reason) {
        warned_ = false;
        return true;
    }
    // A component that retries every step would otherwise flood the log.
    if (!warned_ && hasObject())
        runtime().log().warning(
            fmt::format("AudioSource on '{}' cannot {}: {}", gameObject().name(), what, reason));
    warned_ = true;
    return false;
}

void AudioSource::Play() {
    if (!canPlay("Play"))
        return;
    playing_ = true;
    position_ = 0;
    // Update skips the clip during this frame, so time from before the start is not counted.
    startFrame_ = runtime().time().frameCount();
    ++plays_;
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
    voices_.clear();
}

void AudioSource::PlayOneShot(const AudioClipHandle& oneShot, float volumeScale) {
    if (!oneShot) {
        if (hasObject())
            runtime().log().error(
                fmt::format("AudioSource on '{}': PlayOneShot was called with a null AudioClip.",
                            gameObject().name()));
        return;
    }
    if (!canPlay("PlayOneShot"))
        return;
    long frame = runtime().time().frameCount();
    voices_.push_back({static_cast<double>(oneShot->length), frame});
    recent_.push_back({oneShot, volumeScale, frame});
    // Drops the oldest entry of the history; the voice that is sounding lives in voices_ and is
    // unaffected.
    if (recent_.size() > kOneShotHistory)
        recent_.pop_front();
    ++oneShots_;
}

float AudioSource::effectiveVolume() const {
    if (mute || !hasObject())
        return 0;
    return volume_ * clamp01(runtime().audioListener().volume);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (runtime().audioListener().paused)
        return;
    const Time& time = runtime().time();
    // The size of the pitch sets the pace, so negative pitch also runs towards the end, and pitch
    // zero holds the sound where it is.
    double step = static_cast<double>(time.unscaledDeltaTime()) * std::fabs(pitch_);
    long frame = time.frameCount();
    if (playing_ && frame != startFrame_) {
        position_ += step;
        double length = clip ? clip->length : 0.0;
        if (length <= 0 || position_ >= length - kEndSlack) {
            // The remainder carries over: position 2.01 in a 2 second loop continues at 0.01. A
            // missing or empty clip ends even when looping.
            if (loop && length > 0)
                position_ = std::fmod(position_, length);
            else
                playing_ = false;
        }
    }
    // Voices age even when the clip is not playing.
    for (Voice& v : voices_)
        if (v.startFrame != frame)
            v.remaining -= step;
    std::erase_if(voices_, [](const Voice& v) { return v.remaining <= kEndSlack; });
}

AudioListener* AudioListener::active(Runtime& runtime) {
    for (AudioListener* l : runtime.findObjectsOfType<AudioListener>())
        if (l->isActiveAndEnabled())
            return l;
    return nullptr;
}

} // namespace berm
