/*
 * Turns a quality level into fixed drawing settings, and moves an allowed level up or down from
 * measured frame times. Frames are summed into windows of 120, and only a finished window can move
 * the cap, one level at a time. Stalls and the time after a load are kept out of the sums.
 */
#include "app/render/quality.hpp"

#include <algorithm>

namespace app {

DetailSettings detailFor(int level) {
    switch (std::clamp(level, 0, 2)) {
    case 0:
        return {0.5f, 8, 220, 0, 0, 1, false, false, false, 140};
    case 1:
        return {0.75f, 14, 350, 1024, 32, 1, false, true, true, 260};
    default:
        return {1.0f, 24, 1000, 2048, 60, 4, true, true, true, 450};
    }
}

void DetailGovernor::restartWindow() {
    sum_ = 0;
    count_ = 0;
}

void DetailGovernor::choose(int level) {
    level = std::clamp(level, 0, 2);
    // Repeating the same choice changes nothing, so a cap already lowered survives it.
    if (level == chosen_)
        return;
    chosen_ = level;
    cap_ = level;
    restartWindow();
    quickWindows_ = 0;
    quickNeeded_ = kQuickWindowsToRaise;
    sinceRaise_ = -1;
}

void DetailGovernor::sceneLoading() {
    restartWindow();
    quickWindows_ = 0;
    settle_ = kSettleSeconds;
}

DetailGovernor::Change DetailGovernor::record(double realDelta) {
    if (!(realDelta > 0) || realDelta > kStall) {
        restartWindow(); // a stall says nothing about drawing, nor do its neighbours
        return Change::None;
    }
    if (settle_ > 0) {
        settle_ -= realDelta;
        return Change::None;
    }
    sum_ += realDelta;
    if (++count_ < kWindow)
        return Change::None;
    average_ = sum_ / count_;
    restartWindow();
    // A raise sets this to 0, so the next two windows read 1 and 2; a slow one among them doubles
    // the wait, from 2 to 4 and on up to 32.
    if (sinceRaise_ >= 0)
        ++sinceRaise_;

    if (average_ > kSlowFrame) {
        quickWindows_ = 0;
        if (cap_ == 0)
            return Change::None;
        // A raise that did not hold for two windows waits longer before the next.
        if (sinceRaise_ >= 0 && sinceRaise_ <= 2)
            quickNeeded_ = std::min(quickNeeded_ * 2, kMostQuickWindowsToRaise);
        sinceRaise_ = -1;
        --cap_;
        return Change::Lowered;
    }
    if (average_ < kQuickFrame && cap_ < chosen_) {
        if (++quickWindows_ < quickNeeded_)
            return Change::None;
        quickWindows_ = 0;
        ++cap_;
        sinceRaise_ = 0;
        return Change::Raised;
    }
    // An average between the two thresholds, or a cap already at the chosen level, breaks the run
    // of quick windows.
    quickWindows_ = 0;
    return Change::None;
}

int DetailGovernor::levelFor(int chosen) const {
    return std::clamp(std::min(chosen, cap_), 0, 2);
}

} // namespace app
