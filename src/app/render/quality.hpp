#pragma once
// Detail levels of the 3D view ("Low", "Medium", "High" in the settings), and
// the automatic drop to a lower one when frames take too long. Medium holds 60
// frames a second in a four-rider race at 1280×720 on a software renderer;
// High draws everything at full resolution with softer shadows; Low is for
// the weakest machines.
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

// Watches real frame times; after a long run of slow frames it lowers the
// level it allows by one, never below Low, never above the chosen level.
class DetailGovernor {
public:
    static constexpr double kSlowFrame = 1.0 / 50.0; // seconds
    static constexpr int kWindow = 120;              // frames averaged

    // Records a frame; returns true when the allowed level was just lowered.
    bool record(double realDelta);
    // The level to draw at, for the settings' level `chosen`.
    int levelFor(int chosen) const;
    int cap() const { return cap_; }
    double averageFps() const { return average_ > 0 ? 1.0 / average_ : 0; }

private:
    int cap_ = 2;
    int count_ = 0;
    double sum_ = 0;
    double average_ = 0;
};

} // namespace app
