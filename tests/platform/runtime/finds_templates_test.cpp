// Finds by name, tag and type, and templates instantiated under a parent.
#include "platform/runtime/effects_camera.hpp"
#include "probe.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

// Checks how live objects are looked up by name, tag, type and main camera, and how templates
// become trees of objects. The find tests switch objects on and off and ask again, since most
// lookups see only what is active in the hierarchy. The template tests instantiate one small tree
// under different parents and use its Awake to record what already exists at that moment. These
// two empty behaviours serve only as types to search for.
struct Manager : Behaviour {};
struct Tween : Behaviour {
    int id = 0;
};

class FindsTest : public RuntimeTest {};

TEST_F(FindsTest, FindsSeeActiveObjectsOnly) {
    GameObject& scenario = rt.createObject("gameScenario");
    GameObject& hiddenRoot = rt.createObject("hidden root");
    GameObject& manager = rt.createObject("SCPS Manager", &hiddenRoot.transform());
    manager.addComponent<Manager>();
    GameObject& place1 = rt.createObject("place 1");
    GameObject& place2 = rt.createObject("place 2");
    GameObject& place3 = rt.createObject("place 3");
    for (GameObject* o : {&place1, &place2, &place3})
        o->setTag("ParkPlace");
    place2.setActive(false);

    EXPECT_EQ(rt.find("gameScenario"), &scenario);
    EXPECT_EQ(rt.find("SCPS Manager"), &manager);
    EXPECT_EQ(rt.find("nothing"), nullptr);
    // All three places carry the tag. The single find gives the first active one in creation
    // order, and the list below leaves out place 2, which is inactive.
    EXPECT_EQ(rt.findWithTag("ParkPlace"), &place1);
    EXPECT_EQ(rt.findGameObjectsWithTag("ParkPlace"), (std::vector<GameObject*>{&place1, &place3}));
    EXPECT_EQ(rt.findObjectOfType<Manager>(), manager.getComponent<Manager>());

    hiddenRoot.setActive(false);
    EXPECT_EQ(rt.find("SCPS Manager"), nullptr) << "an inactive ancestor hides it";
    EXPECT_EQ(rt.findObjectOfType<Manager>(), nullptr);
    // With true the activity check is dropped, so the manager is found below its inactive
    // ancestor.
    EXPECT_EQ(rt.findObjectOfType<Manager>(true), manager.getComponent<Manager>());
    place1.setActive(false);
    place3.setActive(false);
    EXPECT_EQ(rt.findWithTag("ParkPlace"), nullptr);
    EXPECT_TRUE(rt.findGameObjectsWithTag("ParkPlace").empty());
}

TEST_F(FindsTest, AllOfATypeIncludingInactiveOnesInCreationOrder) {
    std::vector<Tween*> made;
    for (int i = 0; i < 4; ++i) {
        GameObject& o = rt.createObject("tween " + std::to_string(i));
        Tween& t = o.addComponent<Tween>();
        t.id = i;
        made.push_back(&t);
        // Tweens 1 and 3 become inactive, which leaves 0 and 2 for the plain search. The search
        // with true must return all four in the order they were made.
        if (i % 2 == 1)
            o.setActive(false);
    }
    // A disabled behaviour on an active object is still found.
    made[2]->setEnabled(false);
    EXPECT_EQ(rt.findObjectsOfType<Tween>(), (std::vector<Tween*>{made[0], made[2]}));
    EXPECT_EQ(rt.findObjectsOfType<Tween>(true), made);
    // Searching for the base type matches the derived behaviours too, so the four tweens count
    // here.
    EXPECT_EQ(rt.findObjectsOfType<Behaviour>(true).size(), 4u);
}

class TemplatesTest : public RuntimeTest {
protected:
    // A ramp: a root with a collider child, and a probe on the root that reads a field.
    Template ramp() {
        // The function runs anew for every instantiate() and writes to members of the fixture, so
        // the template must not be used after the test object is gone.
        return Template("Ramp", [this](Runtime& r) -> GameObject& {
            GameObject& root = r.createObject("Ramp");
            Probe& p = root.addComponent<Probe>(journal, "ramp");
            // Setting the hook after addComponent() works only because instantiate() holds
            // creation back until the function has returned. Otherwise Awake would have run one
            // line earlier, with no hook and no child.
            p.onAwake = [this](Probe& self) {
                // The whole tree exists, and the pose is set, when creation runs.
                awakeChildren = self.transform().childCount();
                awakePosition = self.transform().position();
            };
            GameObject& collider = r.createObject("collider", &root.transform());
            collider.transform().setLocalPosition({0, 1, 0});
            return root;
        });
    }
    // A child count is never negative, so -1 shows that Awake did not run.
    int awakeChildren = -1;
    Vec3 awakePosition{-1};
};

TEST_F(TemplatesTest, InstantiateUnderAParentAtAPose) {
    GameObject& track = rt.createObject("track");
    // The parent is moved and turned on purpose. If the pose given to instantiate() were taken as
    // local to it, the instance would land near x = 100 and not at x = 5.
    track.transform().setPosition({100, 0, 0});
    track.transform().setEulerAngles({0, 90, 0});
    Template t = ramp();
    GameObject& a = rt.instantiate(t, &track.transform(), {5, 0, 5}, Euler(0, 180, 0));
    EXPECT_EQ(a.transform().parent(), &track.transform());
    EXPECT_NEAR(glm::length(a.transform().position() - Vec3{5, 0, 5}), 0, 1e-4);
    EXPECT_LT(angleBetween(a.transform().rotation(), Euler(0, 180, 0)), 0.01f);
    // The collider sits at local {0, 1, 0}. The turn about y leaves that offset alone, so it ends
    // up one unit above the root's {5, 0, 5}.
    EXPECT_NEAR(glm::length(a.transform().child(0).position() - Vec3{5, 1, 5}), 0, 1e-4);
    EXPECT_EQ(awakeChildren, 1);
    EXPECT_NEAR(glm::length(awakePosition - Vec3{5, 0, 5}), 0, 1e-4);
    EXPECT_EQ(journal.take(), (Steps{"ramp:Awake", "ramp:OnEnable"}));

    // Without a pose the template's own local values are kept under the parent.
    GameObject& b = rt.instantiate(t, &track.transform());
    // The template never sets the root's position, so its local value is zero and its world
    // position is that of the track.
    EXPECT_NEAR(glm::length(b.transform().localPosition()), 0, 1e-6);
    EXPECT_NEAR(glm::length(b.transform().position() - Vec3{100, 0, 0}), 0, 1e-4);

    // Every instance is its own tree.
    EXPECT_NE(&a, &b);
    EXPECT_EQ(track.transform().childCount(), 2);
    GameObject& c = rt.instantiate(t);
    EXPECT_EQ(c.transform().parent(), nullptr);
    run.frames(1);
    // The instances a, b and c each get their own first frame, all within this one.
    EXPECT_EQ(journal.count("ramp:Start"), 3);
}

TEST_F(TemplatesTest, AnInstanceUnderAnInactiveParentWaitsForItsActivation) {
    GameObject& holder = rt.createObject("holder");
    holder.setActive(false);
    GameObject& a = rt.instantiate(ramp(), &holder.transform(), {0, 0, 0}, identityRotation());
    // The instance's own flag is on, but the holder keeps it inactive, so creation waits although
    // the build is finished.
    EXPECT_FALSE(a.activeInHierarchy());
    EXPECT_TRUE(journal.lines.empty());
    holder.setActive(true);
    EXPECT_EQ(journal.take(), (Steps{"ramp:Awake", "ramp:OnEnable"}));
}

TEST_F(TemplatesTest, AnUnsetTemplateIsAFaultThatTheStepReports) {
    Template unset;
    EXPECT_FALSE(unset);
    EXPECT_THROW(rt.instantiate(unset), MissingReference);
    // A direct call lets the exception through to the caller. Thrown inside a step, it ends that
    // step before the note is written, and the runtime logs one error and finishes the frame.
    Probe& spawner = probe("spawner");
    spawner.onUpdate = [&](Probe& self) {
        self.runtime().instantiate(unset);
        self.note("spawned");
    };
    run.frames(1);
    EXPECT_EQ(journal.count("spawner:spawned"), 0);
    EXPECT_EQ(errorCount(), 1);
    // Only the spawner is in the list, so the failed call left no object behind.
    EXPECT_EQ(rt.objects().size(), 1u);
}

// The main camera is looked up every frame and kept between changes; every
// change that can move the answer must be seen at once.
TEST_F(FindsTest, MainCameraFollowsEveryChangeThatCanMoveIt) {
    GameObject& rig = rt.createObject("rig");
    // This camera is created before the start camera, which makes it the answer whenever both are
    // tagged and active, whatever the order of tagging.
    GameObject& first = rt.createObject("chase camera", &rig.transform());
    Camera& chase = first.addComponent<Camera>();
    GameObject& second = rt.createObject("start camera");
    Camera& start = second.addComponent<Camera>();
    EXPECT_EQ(Camera::main(rt), nullptr); // nothing tagged yet

    struct Step {
        const char* what;
        std::function<void()> change;
        Camera* expected;
    };
    // The entries form one sequence, each starting from the state the previous one left, so they
    // can't be reordered. Destroying the rig moves the answer to the start camera at once, a frame
    // before the objects are removed, unlike find(), which still returns an object marked for
    // destruction.
    const std::vector<Step> steps = {
        {"tag the later camera", [&] { second.setTag(Camera::kMainCameraTag); }, &start},
        {"tag the earlier camera", [&] { first.setTag(Camera::kMainCameraTag); }, &chase},
        {"disable the earlier camera", [&] { chase.setEnabled(false); }, &start},
        {"enable it again", [&] { chase.setEnabled(true); }, &chase},
        {"deactivate its parent", [&] { rig.setActive(false); }, &start},
        {"reactivate the parent", [&] { rig.setActive(true); }, &chase},
        {"untag it", [&] { first.setTag("Untagged"); }, &start},
        {"retag it", [&] { first.setTag(Camera::kMainCameraTag); }, &chase},
        {"destroy it", [&] { rig.destroy(); }, &start},
        {"run the frame that drops it", [&] { run.frames(1); }, &start},
        {"deactivate the last one", [&] { second.setActive(false); }, nullptr},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(Camera::main(rt), s.expected) << s.what;
        // Asking twice with no change in between checks that the kept answer agrees with the one
        // just looked up.
        EXPECT_EQ(Camera::main(rt), s.expected) << s.what << " (asked again)";
    }
    // A camera made after the answer was kept is found too.
    GameObject& late = rt.createObject("late camera");
    // The last answer was "none", and that must not stick. The tag is set before the camera
    // exists, so adding the component has to count as a change by itself.
    late.setTag(Camera::kMainCameraTag);
    Camera& lateCamera = late.addComponent<Camera>();
    EXPECT_EQ(Camera::main(rt), &lateCamera);
}

} // namespace
