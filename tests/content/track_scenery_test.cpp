// The scenery the track builder lays round every built-in track: none of it on
// the road (any stretch, jump gaps included) or its banks, or on the riders'
// lines; the same pieces every time for a track; and each track gets some of
// every kind that suits it.
#include <gtest/gtest.h>

#include <map>

#include "content/tracks/track_builder.hpp"
#include "content/tracks/track_scenery.hpp"
#include "platform/physics/physics.hpp"
#include "platform/runtime/headless.hpp"

namespace {

using berm::Vec2;
using berm::Vec3;

const char* const kTracks[] = {"flat_oval",     "figure_eight",  "hilly_dirt",
                               "street_course", "long_downhill", "stunt_park"};

content::Track load(const std::string& stem) {
    content::TrackLoad l = content::loadTrackFile(content::tracksDirectory() / (stem + ".json"));
    EXPECT_TRUE(l.ok()) << l.error.message();
    return l.ok() ? std::move(*l.track) : content::Track{};
}

Vec2 plan(const Vec3& p) {
    return {p.x, p.z};
}

float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

class BuiltInScenery : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltInScenery, NeverStandsOnTheRoadItsBanksOrTheRidersLines) {
    const content::Track track = load(GetParam());
    ASSERT_TRUE(track.line);
    const content::RoadSupports supports(track);
    const std::vector<content::SceneryItem> items = content::layScenery(track, supports);
    ASSERT_GT(items.size(), 50u);
    const auto& sections = track.line->sections();
    // The riders' lines as the builder lays them.
    berm::Runtime runtime;
    berm::HeadlessRunner run(runtime);
    berm::PhysicsWorld::install(runtime);
    const content::BuiltTrack built = content::buildTrack(runtime, track);
    std::vector<Vec2> riderPoints;
    for (const auto& line : built.riderLines)
        for (int k = 0; k < line->transform().childCount(); ++k)
            riderPoints.push_back(plan(line->transform().child(k).position()));
    ASSERT_FALSE(riderPoints.empty());

    for (const content::SceneryItem& item : items)
        for (const content::Footprint& foot : content::footprintOf(item)) {
            SCOPED_TRACE(testing::Message() << "piece of kind " << static_cast<int>(item.kind)
                                            << " at " << foot.centre.x << ", " << foot.centre.y);
            // Every stretch of the centre line, the gaps too, with its width and bank.
            for (std::size_t k = 0; k < sections.size(); ++k) {
                const auto& a = sections[k];
                const auto& b = sections[(k + 1) % sections.size()];
                const float half =
                    std::max(a.width, b.width) / 2 +
                    std::max(supports.bank[k], supports.bank[(k + 1) % sections.size()]);
                ASSERT_GT(distanceToSegment(foot.centre, plan(a.position), plan(b.position)),
                          half + foot.radius)
                    << "on the road at s = " << a.s;
            }
            for (const Vec2& p : riderPoints)
                ASSERT_GT(glm::distance(foot.centre, p), foot.radius + 1) << "on a rider's line";
        }
}

TEST_P(BuiltInScenery, IsTheSameEveryTimeAndStandsOnTheGround) {
    const content::Track track = load(GetParam());
    ASSERT_TRUE(track.line);
    const content::RoadSupports supports(track);
    const auto a = content::layScenery(track, supports);
    const auto b = content::layScenery(track, supports);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].kind, b[k].kind);
        EXPECT_EQ(a[k].position, b[k].position);
        EXPECT_EQ(a[k].heading, b[k].heading);
        EXPECT_EQ(a[k].size, b[k].size);
        EXPECT_EQ(a[k].variant, b[k].variant);
        EXPECT_EQ(a[k].position.y, content::groundUnder(track));
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, BuiltInScenery, ::testing::ValuesIn(kTracks));

TEST(TrackScenery, EachTrackGetsWhatSuitsIt) {
    std::map<std::string, std::map<content::SceneryKind, int>> kinds;
    for (const char* stem : kTracks) {
        const content::Track track = load(stem);
        for (const auto& item : content::layScenery(track, content::RoadSupports(track)))
            ++kinds[stem][item.kind];
    }
    for (const char* stem : kTracks) {
        SCOPED_TRACE(stem);
        EXPECT_GT(kinds[stem][content::SceneryKind::Tree] + kinds[stem][content::SceneryKind::Pine],
                  40);
    }
    // Tracks at ground level are lined: stands by the start, banners, fences, tyres in the bends.
    for (const char* stem : {"flat_oval", "street_course"}) {
        SCOPED_TRACE(stem);
        EXPECT_GE(kinds[stem][content::SceneryKind::Grandstand], 1);
        EXPECT_GT(kinds[stem][content::SceneryKind::Banner], 3);
        EXPECT_GT(kinds[stem][content::SceneryKind::Fence], 20);
        EXPECT_GT(kinds[stem][content::SceneryKind::TyreWall], 3);
    }
    // Different tracks, different layouts.
    EXPECT_NE(kinds["flat_oval"][content::SceneryKind::Tree],
              kinds["street_course"][content::SceneryKind::Tree]);
}

TEST(TrackScenery, ARaisedRoadStandsOnABankOrPillarsButNeverOnItselfBelow) {
    const content::Track eight = load("figure_eight");
    const content::RoadSupports supports(eight);
    const auto crossings = eight.line->crossings(eight.data.thickness);
    ASSERT_FALSE(crossings.empty());
    // Over the crossing the upper road stands on pillars, not on a bank.
    const auto& sections = eight.line->sections();
    for (const auto& c : crossings)
        for (std::size_t k = 0; k < sections.size(); ++k)
            if (std::abs(sections[k].s - c.upperS) < 3) {
                EXPECT_EQ(supports.bank[k], 0.0f) << "a bank over the lower road";
            }
    // The stunt park's deck stands on posts all round.
    const content::Track park = load("stunt_park");
    const content::RoadSupports deck(park);
    int posts = 0;
    for (std::size_t k = 0; k < deck.posts.size(); ++k)
        posts += deck.posts[k];
    EXPECT_GT(posts, static_cast<int>(deck.posts.size() / 2));
    EXPECT_GT(content::roadSupportsMesh(park, deck).triangleCount(), 100u);
}

} // namespace
