/*
 * Checks the visual components: animator flags, legacy clips, particle emission, the choice of
 * main camera, rays through screen points and materials kept per renderer. Objects are built
 * straight in a runtime and read back at once; only the legacy animation test steps frames,
 * because only there does the result depend on elapsed time. The main camera test builds its own
 * runtime for each case instead of using the fixture's.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/runtime/effects.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

using namespace berm;

namespace {

class EffectsTest : public berm::testing::SceneTest {};

TEST_F(EffectsTest, AnimatorBoolsReadBackExactlyAsSet) {
    auto& notice = rt.createObject("notification").addComponent<Animator>();
    EXPECT_FALSE(notice.GetBool("Play")) << "never set reads false";
    // Fade in, then out, as the notification panel does.
    notice.SetBool("Play", true);
    notice.SetBool("FadeIN", true);
    notice.SetBool("Fadeout", false);
    EXPECT_TRUE(notice.GetBool("FadeIN"));
    EXPECT_FALSE(notice.GetBool("FadeIn")) << "names are case-sensitive";
    notice.SetBool("FadeIN", false);
    notice.SetBool("Fadeout", true);
    EXPECT_TRUE(notice.GetBool("Play"));
    EXPECT_FALSE(notice.GetBool("FadeIN"));
    EXPECT_TRUE(notice.GetBool("Fadeout"));

    // Play switches to a named state and is separate from the bool that happens to be called
    // "Play": setting that bool earlier did not add to playCount.
    notice.Play("Idle");
    EXPECT_EQ(notice.currentState(), "Idle");
    EXPECT_EQ(notice.playCount(), 1);
}

TEST_F(EffectsTest, LegacyAnimationPlaysKnownClipsForTheirLengthInScaledTime) {
    auto& anim = rt.createObject("weapon").addComponent<Animation>();
    // Each clip is a name, a length in seconds and whether it loops, so "fire" lasts 30 frames.
    anim.clips = {{"fire", 0.5f, false}, {"spin", 1, true}};

    EXPECT_FALSE(anim.Play("reload"));
    EXPECT_TRUE(log->contains(
        "The animation state reload could not be played because it couldn't be found!"));
    EXPECT_FALSE(anim.isPlaying());

    EXPECT_TRUE(anim.Play("fire"));
    run.frames(15);
    rt.time().setTimeScale(0); // a paused game holds the animation
    // Unlike audio, a legacy clip follows the time scale, so these 120 frames add nothing to it.
    // The 15 before and the 14 after make 29, and the one after that ends the clip.
    run.frames(120);
    EXPECT_TRUE(anim.IsPlaying("fire"));
    rt.time().setTimeScale(1);
    run.frames(14);
    EXPECT_TRUE(anim.isPlaying());
    run.frames(1);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(anim.lastPlayed(), "fire");

    anim.Play("spin");
    // Ten full rounds of the 1 s clip.
    run.frames(600);
    EXPECT_TRUE(anim.IsPlaying("spin")) << "a looping clip plays until stopped";
    EXPECT_FALSE(anim.Play("reload"));
    EXPECT_TRUE(anim.IsPlaying("spin")) << "an unknown name leaves it playing";
}

TEST_F(EffectsTest, ParticlesEmitOnlyWhilePlayingWithEmissionOn) {
    // No build scope is open here, so the creation steps run inside addComponent and the system
    // already plays on the next line.
    auto& boost = rt.createObject("shiftParticle1").addComponent<ParticleSystem>();
    EXPECT_TRUE(boost.isEmitting()) << "plays on creation by default";
    // Playing and emitting are separate states: with a rate of 0 the system goes on playing but
    // gives off nothing.
    boost.emission.rateOverTime = 0;
    EXPECT_TRUE(boost.isPlaying());
    EXPECT_FALSE(boost.isEmitting());
    // The rate is restored before emission is switched off, so that each check has a single cause.
    boost.emission.rateOverTime = 50;
    boost.emission.enabled = false;
    EXPECT_FALSE(boost.isEmitting());
    boost.emission.enabled = true;
    boost.Stop();
    EXPECT_FALSE(boost.isEmitting());
    // Started again so that the deactivation has something to stop.
    boost.Play();
    boost.gameObject().setActive(false);
    EXPECT_FALSE(boost.isPlaying()) << "deactivation stops it";
}

TEST_F(EffectsTest, MainCameraIsTheFirstLiveCameraTaggedMainCamera) {
    struct Cam {
        const char* name;
        const char* tag;
        bool active, enabled;
    };
    // The cameras are listed in creation order, which is also the order in which the search
    // prefers them.
    struct Case {
        const char* what;
        std::vector<Cam> cameras;
        const char* want; // nullptr: none
    } cases[] = {
        {"no cameras", {}, nullptr},
        {"untagged only", {{"minimap", "Untagged", true, true}}, nullptr},
        {"one", {{"chase", "MainCamera", true, true}}, "chase"},
        {"inactive skipped",
         {{"intro", "MainCamera", false, true}, {"chase", "MainCamera", true, true}},
         "chase"},
        {"disabled skipped",
         {{"intro", "MainCamera", true, false}, {"chase", "MainCamera", true, true}},
         "chase"},
        {"first of two",
         {{"intro", "MainCamera", true, true}, {"chase", "MainCamera", true, true}},
         "intro"},
        {"tag on a later one",
         {{"minimap", "Untagged", true, true}, {"chase", "MainCamera", true, true}},
         "chase"},
    };
    for (const auto& c : cases) {
        // A fresh runtime for each case: a live tagged camera left over from an earlier case would
        // be found first and hide the result.
        Runtime local;
        for (const Cam& cam : c.cameras) {
            auto& o = local.createObject(cam.name);
            o.setTag(cam.tag);
            o.addComponent<Camera>().setEnabled(cam.enabled);
            o.setActive(cam.active);
        }
        // No frame is run before the search, so tag, enabled and active changes must count at
        // once.
        Camera* main = Camera::main(local);
        // When a camera is expected but none is found, the name "none" is compared instead, so the
        // case fails with its label rather than reading through a null pointer.
        if (!c.want)
            EXPECT_EQ(main, nullptr) << c.what;
        else
            EXPECT_EQ(main ? main->gameObject().name() : "none", c.want) << c.what;
    }
}

float degreesBetween(Vec3 a, Vec3 b) {
    return angleBetween(a, b);
}

TEST_F(EffectsTest, ScreenPointToRayGoesThroughThePointWithinTheFieldOfView) {
    auto& o = rt.createObject("Main Camera");
    o.transform().setPosition({0, 1, -10});
    auto& cam = o.addComponent<Camera>();
    cam.fieldOfView = 60;
    const Vec2 screen{1280, 720};
    // The aspect ratio stretches the tangent of the half angle, not the angle itself: tan 30 is
    // 0.577, times 1280 / 720 gives 1.026, which is about 45.75 degrees. Scaling the angle would
    // give 53.3.
    const float halfWide = std::atan(std::tan(30 * kDeg2Rad) * 1280.0f / 720.0f) * kRad2Deg;

    Ray centre = cam.screenPointToRay({640, 360}, screen);
    // The middle of the screen looks straight ahead. The ray starts on the near plane and not at
    // the camera itself, hence nearClipPlane added to the camera's z of -10.
    EXPECT_LT(degreesBetween(centre.direction, kForward), 1e-3f);
    EXPECT_NEAR(glm::length(centre.origin - Vec3(0, 1, -10 + cam.nearClipPlane)), 0, 1e-5);

    struct Case {
        Vec2 point;
        float up, right; // expected angles from forward, degrees
    } cases[] = {
        {{640, 720}, 30, 0}, // top edge: half the vertical field of view
        {{640, 0}, -30, 0},  // bottom edge (screen y grows upwards)
        {{1280, 360}, 0, halfWide},
        {{0, 360}, 0, -halfWide},
    };
    for (const auto& c : cases) {
        Vec3 d = cam.screenPointToRay(c.point, screen).direction;
        EXPECT_NEAR(glm::length(d), 1, 1e-5);
        // As the direction has length 1, the arcsine of y is its angle above the horizon (y = 0.5
        // at the top edge, so 30 degrees), and atan2 of x and z is its turn to the right.
        EXPECT_NEAR(std::asin(d.y) * kRad2Deg, c.up, 0.01f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(std::atan2(d.x, d.z) * kRad2Deg, c.right, 0.01f)
            << c.point.x << "," << c.point.y;
    }

    // The ray turns with the camera, and the app's screen size is the default.
    o.transform().setEulerAngles({0, 90, 0});
    rt.app().screenWidth = 800;
    rt.app().screenHeight = 600;
    // This point is the centre of an 800 by 600 screen but off centre on the 1280 by 720 one used
    // above, so the check also fails if the app's size is not picked up.
    Ray turned = cam.screenPointToRay({400, 300});
    EXPECT_LT(degreesBetween(turned.direction, kRight), 1e-3f);

    // A screen with no width has no aspect ratio to work with. The camera is still turned by 90
    // degrees, so its forward is kRight, and the refusal is logged as the test's one error.
    Ray none = cam.screenPointToRay({0, 0}, {0, 720});
    EXPECT_LT(degreesBetween(none.direction, kRight), 1e-3f) << "falls back to forward";
    EXPECT_EQ(errors(), 1);
}

TEST_F(EffectsTest, RendererMaterialIsItsOwnCopyOfTheSharedOne) {
    auto shared = std::make_shared<Material>();
    shared->name = "arrow";
    auto& left = rt.createObject("arrowLeft").addComponent<MeshRenderer>();
    auto& right = rt.createObject("arrowRight").addComponent<MeshRenderer>();
    left.sharedMaterial = shared;
    right.sharedMaterial = shared;

    // Reading material() is what makes the copy. Later calls return the same one, so an offset set
    // through one call is seen by the next, while the shared material and the other renderer stay
    // as they were.
    EXPECT_EQ(left.material().mainTextureOffset(), Vec2(0)) << "no offset set reads (0, 0)";
    left.material().setTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(left.material().getTextureOffset("_MainTex"), Vec2(0.5f, 0)) << "same copy kept";
    EXPECT_EQ(left.material().name, "arrow");
    EXPECT_EQ(right.material().mainTextureOffset(), Vec2(0));
    EXPECT_EQ(shared->mainTextureOffset(), Vec2(0));

    // A new shared material set later is copied afresh.
    auto other = std::make_shared<Material>();
    other->setMainTextureOffset({0, 0.25f});
    // The copy belongs to the shared material it was made from: after the swap the old copy with
    // its (0.5, 0) offset is gone and the new one starts from (0, 0.25).
    left.sharedMaterial = other;
    EXPECT_EQ(left.material().mainTextureOffset(), Vec2(0, 0.25f));

    auto& bare = rt.createObject("sign").addComponent<MeshRenderer>();
    // With no shared material to copy, material() still gives one and sets sharedMaterial too, so
    // here a change does show through the shared pointer.
    bare.material().color = Color::red();
    EXPECT_EQ(bare.sharedMaterial->color, Color::red());
}

} // namespace
