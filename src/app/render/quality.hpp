#pragma once
// Detail levels of the 3D view ("Low", "Medium", "High" in the settings), and
// the automatic drop to a lower one when frames take too long, which goes back
// up when they are quick again. Medium holds 60 frames a second in a
// four-rider race at 1280×720 on a software renderer; High draws everything at
// full resolution with softer shadows; Low is for the weakest machines.
#include <string>

namespace app {

struct DetailSettings {
    float renderScale = 1;       // share of the window's pixels the 3D view is drawn at
    int roundSegments = 24;      // segments of cylinders and spheres
    float drawDistance = 1000;   // metres
    int shadowSize = 2048;       // texels of the sun's shadow map; 0: round shadows under the bikes
    float shadowRange = 60;      // metres round the view that the shadow map covers
    int shadowTaps = 4;          // filtered shadow look-ups per pixel: 1 or 4
    bool backdropShadows = true; // the road and the scenery cast shadows too
    bool clouds = true;          // clouds in the sky
    bool groundDetail = true;    // a second, wider look-up that hides the ground texture's repeats
    float sceneryDistance = 450; // metres at which scenery has faded out
};

// Settings of quality level 0 (Low) to 2 (High); other levels are clamped.
DetailSettings detailFor(int level);

// Watches real frame times and allows a level at most the chosen one. After a
// window of slow frames it lowers the allowed level by one (never below Low);
// after windows of quick frames it raises it again (never above the chosen
// level). Frames while a scene loads, and for a while after, say nothing about
// drawing and are not counted; a new choice starts over at the chosen level.
// The choice itself is never changed.
class DetailGovernor {
public:
    static constexpr double kSlowFrame = 1.0 / 50.0;  // seconds: a window slower than this lowers
    static constexpr double kQuickFrame = 1.0 / 62.0; // a window quicker than this counts to raise
    static constexpr int kWindow = 120;               // frames averaged
    static constexpr double kSettleSeconds = 2.0;     // real time not counted after a load
    static constexpr double kStall = 0.25; // a frame this long is a stall (a dragged window...)
    static constexpr int kQuickWindowsToRaise = 2;
    static constexpr int kMostQuickWindowsToRaise = 32;

    enum class Change { None, Lowered, Raised };

    // The level the player (or the settings) chose; a different one than before
    // starts over: the allowed level becomes it and the counts start afresh.
    void choose(int level);
    // A scene is loading or was just switched in.
    void sceneLoading();
    // Records a frame of `realDelta` seconds; says whether the allowed level moved.
    Change record(double realDelta);
    // The level to draw at, for the chosen level `chosen`.
    int levelFor(int chosen) const;
    int cap() const { return cap_; }
    double averageFps() const { return average_ > 0 ? 1.0 / average_ : 0; }

private:
    void restartWindow();

    int chosen_ = 2;
    int cap_ = 2;
    int count_ = 0;
    double sum_ = 0;
    double average_ = 0;
    double settle_ = 0;    // real seconds still not counted
    int quickWindows_ = 0; // quick windows in a row at a lowered level
    int quickNeeded_ = kQuickWindowsToRaise;
    int sinceRaise_ = -1; // windows since the last raise; -1: none to judge
};

} // namespace app
