#pragma once
// The clock the components read. The runtime advances it once per frame; during
// a physics step `deltaTime` is the fixed step.
#include <chrono>

namespace berm {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    float timeScale() const { return timeScale_; }
    // Negative or NaN counts as 0.
    void setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
    // Scaled seconds since start; during a physics step, the time of that step.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return realtime_; }
    double realtimeSinceStartup() const { return realtime_; }
    double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    long frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Local wall-clock date and time: the start date plus real time elapsed.
    using Clock = std::chrono::system_clock;
    Clock::time_point now() const {
        return startDate_ + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(realtime_));
    }
    void setStartDate(Clock::time_point date) { startDate_ = date; }

private:
    friend class Runtime;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    double time_ = 0;
    double fixedTime_ = 0;
    double realtime_ = 0;
    double levelLoadTime_ = 0;
    long frame_ = 0;
    bool inFixedStep_ = false;
    Clock::time_point startDate_ =
        Clock::time_point(std::chrono::seconds(1798761600)); // 2027-01-01
};

} // namespace berm
