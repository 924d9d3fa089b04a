// The window's sounds without an audio device: the engine's pitch bands and
// the clips they are made from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/audio/clip_synth.hpp"
#include "app/audio/pitch_bands.hpp"

namespace {

using app::choosePitchBand;
using app::kPitchBands;
using app::kUnitPitchBand;
using app::nearestPitchBand;
using app::pitchOfBand;

// Bands are spaced by ratio, with band b at 2^((b - 3) / 3). Band 0 is therefore 2^-1 = 0.5 and
// band 7, the last, is 2^(4/3), about 2.52.
TEST(PitchBands, RunInThirdsOfAnOctaveFromHalfToTwoAndAHalf) {
    EXPECT_FLOAT_EQ(pitchOfBand(kUnitPitchBand), 1.0f);
    EXPECT_FLOAT_EQ(pitchOfBand(0), 0.5f);
    EXPECT_NEAR(pitchOfBand(kPitchBands - 1), 2.52f, 0.01f);
    for (int b = 1; b < kPitchBands; ++b)
        EXPECT_NEAR(pitchOfBand(b) / pitchOfBand(b - 1), std::cbrt(2.0f), 1e-4f);
    // An index outside the table is clamped to the nearer end, so it still gives a usable pitch.
    EXPECT_EQ(pitchOfBand(-3), pitchOfBand(0));
    EXPECT_EQ(pitchOfBand(99), pitchOfBand(kPitchBands - 1));
}

TEST(PitchBands, ThePitchPicksTheNearestBand) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float pitch;
        int band;
    };
    // The switch from band 3 to 4 lies between 1.12 and 1.13. A negative pitch goes by its size,
    // so -2 picks band 6 as 2 does. Finite values past either end clamp, but infinity falls to
    // band 0 with NaN, not to the top band.
    for (const Case& c :
         {Case{1.0f, 3}, Case{0.5f, 0}, Case{2.5f, 7}, Case{1.26f, 4}, Case{1.12f, 3},
          Case{1.13f, 4}, Case{2.0f, 6}, Case{3.0f, 7}, Case{0.1f, 0}, Case{-1.0f, 3},
          Case{-2.0f, 6}, Case{0.0f, 0}, Case{nan, 0}, Case{inf, 0}}) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(nearestPitchBand(c.pitch), c.band);
        // A current band of -1 has nothing to hold on to, so the choice must equal the plain
        // nearest band.
        EXPECT_EQ(choosePitchBand(c.pitch, -1), c.band) << "nothing playing yet";
    }
}

// At 1.13 the nearest band is 4, yet a clip playing band 3 stays there until the pitch gets
// further away, as at 1.16. A large jump goes straight to its band without stepping through those
// between, and a current band outside the table counts as none.
TEST(PitchBands, ABandHoldsUntilThePitchIsClearlyCloserToAnother) {
    struct Case {
        float pitch;
        int current, band;
    };
    // Band 3 is pitch 1, band 4 about 1.26; they meet near 1.1225.
    for (const Case& c : {Case{1.13f, 3, 3}, Case{1.16f, 3, 4}, Case{1.10f, 4, 4},
                          Case{1.05f, 4, 3}, Case{2.0f, 3, 6}, Case{0.5f, 7, 0}, Case{3.0f, 7, 7},
                          Case{1.0f, 99, 3}, Case{1.0f, -7, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.pitch << " from band " << c.current);
        EXPECT_EQ(choosePitchBand(c.pitch, c.current), c.band);
    }
}

TEST(PitchBands, APitchWobblingOnABoundaryDoesNotFlipTheBand) {
    int band = -1, switches = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // The pitch swings between about 1.1025 and 1.1425, crossing the midpoint over and over,
        // so picking the nearest band each frame would keep switching.
        const float pitch = 1.1225f + 0.02f * std::sin(static_cast<float>(frame) * 0.7f);
        const int next = choosePitchBand(pitch, band);
        // The first pick, made from -1, is not a switch.
        switches += band >= 0 && next != band;
        band = next;
    }
    EXPECT_EQ(switches, 0);

    // A pitch sweeping up and down switches once per band crossed each way.
    band = choosePitchBand(1.0f, -1);
    switches = 0;
    for (int frame = 0; frame <= 400; ++frame) {
        const float t = static_cast<float>(frame) / 200;
        const float pitch = 1.0f + (t <= 1 ? t : 2 - t); // 1 -> 2 -> 1
        const int next = choosePitchBand(pitch, band);
        switches += next != band;
        band = next;
    }
    // Going from 1 to 2 moves from band 3 to band 6, three switches, and coming back makes three
    // more.
    EXPECT_EQ(switches, 6);
    EXPECT_EQ(band, kUnitPitchBand);
}

// Samples are interleaved, so steps of two follow the left channel alone. Zero counts as positive,
// so touching it on the way down adds no extra crossing.
int zeroCrossings(const std::vector<std::int16_t>& stereo) {
    int n = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2)
        n += (stereo[i - 2] < 0) != (stereo[i] < 0);
    return n;
}

TEST(EngineClip, ABandsClipHumsAtItsPitchAndStillLoops) {
    constexpr int rate = 22050;
    const auto unit = app::synthesize(app::SoundKind::Engine, 1.0, rate, 1.0);
    for (int band : {0, 5, kPitchBands - 1}) {
        SCOPED_TRACE(band);
        const auto pcm = app::synthesize(app::SoundKind::Engine, 1.0, rate, pitchOfBand(band));
        ASSERT_EQ(pcm.size(), unit.size()) << "a band keeps the clip's length";
        // Crossings grow with frequency only over equal lengths, hence the size check first.
        const double ratio = static_cast<double>(zeroCrossings(pcm)) / zeroCrossings(unit);
        EXPECT_NEAR(ratio, pitchOfBand(band), 0.05 * pitchOfBand(band));
        // The loop point: the last sample leads smoothly into the first.
        EXPECT_LT(std::abs(pcm[pcm.size() - 2] - pcm[0]), 2500);
    }
    EXPECT_EQ(app::soundKindFor("Engine Idle"), app::SoundKind::Engine);
}

TEST(EngineClip, PitchLeavesOtherSoundsAndBadArgumentsAlone) {
    EXPECT_EQ(app::synthesize(app::SoundKind::Beep, 0.3, 8000, 2.0),
              app::synthesize(app::SoundKind::Beep, 0.3, 8000, 1.0));
    EXPECT_EQ(app::synthesize(app::SoundKind::Engine, 0.5, 8000, std::nan("")),
              app::synthesize(app::SoundKind::Engine, 0.5, 8000, 1.0));
    // Unlike the band choice, synthesis does not take a negative pitch by its size: it falls back
    // to 1.
    EXPECT_EQ(app::synthesize(app::SoundKind::Engine, 0.5, 8000, -2.0),
              app::synthesize(app::SoundKind::Engine, 0.5, 8000, 1.0));
    EXPECT_TRUE(app::synthesize(app::SoundKind::Engine, 0.5, 0, 1.0).empty());
}

} // namespace
