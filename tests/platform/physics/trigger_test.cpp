/*
 * Checks which trigger and collision callbacks the physics step sends, to whom and how often. The
 * trigger tests share one gate and one rider: fly() gives the rider a speed and steps the world,
 * recorders on both objects log lines such as "enter Rider", and the tests compare or count those
 * lines. Logs are not cleared between flights, so counts add up over a test. The collision tests
 * drop a crate into a scene without gate or rider.
 */
#include "physics_scene_fixture.hpp"

using namespace berm;
using berm::testing::EventRecorder;
using berm::testing::PhysicsFixture;

namespace {

// A gate trigger at the origin and a rider body that flies through it along X.
class TriggerTest : public PhysicsFixture {
protected:
    TriggerTest()
        : gate(makeTrigger("Gate", {0, 1, 0}, {1, 2, 4})),
          rider(makeBox("Rider", {-4, 1, 0}, Vec3(0.6f))),
          gateLog(gate.addComponent<EventRecorder>()),
          riderLog(rider.addComponent<EventRecorder>()), body(*rider.getComponent<Rigidbody>()) {
        body.setUseGravity(false);
        rider.setTag("Player");
    }

    // The speed is set once and not renewed, so a gate that braked the rider would show in its
    // final velocity. At 0.02 s a step, 80 steps at 5 m/s cover 8 m, from x = -4 to x = 4, and 40
    // steps end at x = 0, inside the gate.
    void fly(float vx, int steps) {
        body.setVelocity({vx, 0, 0});
        for (int i = 0; i < steps; ++i)
            step();
    }

    // Members are initialised in this order, whatever the constructor's list says: gate and rider
    // must come before the logs and the body, which are obtained through them.
    GameObject& gate;
    GameObject& rider;
    EventRecorder& gateLog;
    EventRecorder& riderLog;
    Rigidbody& body;
};

// Records the tag the other collider carries, as game triggers check it.
class TagReader : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override {
        tags.push_back(other.tag());
        ownerHasBody = other.attachedRigidbody() != nullptr;
    }
    std::vector<std::string> tags;
    // Overwritten by each enter, so it describes the latest collider, while tags grows by one
    // entry per enter.
    bool ownerHasBody = false;
};

} // namespace

TEST_F(TriggerTest, EnterAndExitFireOncePerPassOnBothSides) {
    fly(5, 80); // through and out the other side
    // Comparing the whole list fixes the order and rules out repeats during the steps spent
    // inside.
    EXPECT_EQ(gateLog.events, (std::vector<std::string>{"enter Rider", "exit Rider"}));
    EXPECT_EQ(riderLog.events, (std::vector<std::string>{"enter Gate", "exit Gate"}));
    // The gate stops nothing.
    EXPECT_NEAR(body.velocity().x, 5, 1e-3f);

    fly(-5, 80); // and back again
    EXPECT_EQ(gateLog.count("enter Rider"), 2);
    EXPECT_EQ(gateLog.count("exit Rider"), 2);
    EXPECT_EQ(riderLog.count("enter Gate"), 2);
    EXPECT_EQ(riderLog.count("exit Gate"), 2);
}

TEST_F(TriggerTest, TheGateLearnsTheOtherCollidersTagAndBody) {
    auto& reader = gate.addComponent<TagReader>();
    fly(5, 40);
    EXPECT_EQ(reader.tags, (std::vector<std::string>{"Player"}));
    EXPECT_TRUE(reader.ownerHasBody);
}

TEST_F(TriggerTest, AChildColliderReportsToItsObjectAndToItsBodysObject) {
    // The frame gets no Rigidbody of its own, so its collider counts towards the rider's body.
    GameObject& frame = runtime.createObject("Frame", &rider.transform());
    frame.transform().setLocalPosition({0, 0, 1.2f});
    frame.addComponent<SphereCollider>().radius = 0.2f;
    auto& frameLog = frame.addComponent<EventRecorder>();
    fly(5, 80);
    EXPECT_EQ(frameLog.events, (std::vector<std::string>{"enter Gate", "exit Gate"}));
    // The body's object hears about both of its colliders.
    EXPECT_EQ(riderLog.count("enter Gate"), 2);
    EXPECT_EQ(gateLog.count("enter Frame"), 1);
    EXPECT_EQ(gateLog.count("enter Rider"), 1);
}

TEST_F(TriggerTest, ATriggerRidingOnABodyMeetsStaticColliders) {
    // A trigger on the rider's own object (like a bike's pick-up volume) and a
    // static solid post in its path; the volume never reports the rider itself.
    GameObject& sensor = runtime.createObject("Sensor", &rider.transform());
    auto& volume = sensor.addComponent<SphereCollider>();
    // The post's near face is 1.1 m beside the flight line, clear of the rider's box but within
    // this sphere. They overlap from about x = -1.1 to x = 1.1, and the flight ends well past
    // that, so both enter and exit are due.
    volume.radius = 1.5f;
    volume.isTrigger = true;
    auto& sensorLog = sensor.addComponent<EventRecorder>();
    GameObject& post = runtime.createObject("Post");
    post.transform().setPosition({0, 1, 1.2f});
    post.addComponent<BoxCollider>().size = {0.2f, 2, 0.2f};
    auto& postLog = post.addComponent<EventRecorder>();
    fly(5, 80);
    EXPECT_EQ(sensorLog.count("enter Post"), 1);
    EXPECT_EQ(sensorLog.count("exit Post"), 1);
    EXPECT_EQ(postLog.count("enter Sensor"), 1);
    EXPECT_EQ(sensorLog.count("enter Rider"), 0);
    // The two trigger volumes meet once, not once per side.
    EXPECT_EQ(sensorLog.count("enter Gate"), 1);
    EXPECT_EQ(gateLog.count("enter Sensor"), 1);
}

TEST_F(TriggerTest, StaticTriggerOnStaticGroundStaysSilent) {
    GameObject& ground = makeGround();
    auto& groundLog = ground.addComponent<EventRecorder>();
    GameObject& zone = makeTrigger("FallZone", {10, 0, 0}, {4, 4, 4});
    auto& zoneLog = zone.addComponent<EventRecorder>();
    // Neither the ground nor the zone has a body, and the rider hangs still without gravity.
    step(10);
    EXPECT_TRUE(groundLog.events.empty());
    EXPECT_TRUE(zoneLog.events.empty());
}

TEST_F(TriggerTest, DeactivatingTheRiderInsideSendsExitToTheGateOnly) {
    // 45 steps bring the rider to x = 0.5, still overlapping the gate; the asserts below confirm
    // that before it is switched off.
    fly(5, 45);
    ASSERT_EQ(gateLog.count("enter Rider"), 1);
    ASSERT_TRUE(gateLog.count("exit Rider") == 0);
    rider.setActive(false);
    step(3);
    EXPECT_EQ(gateLog.count("exit Rider"), 1);
    EXPECT_EQ(riderLog.count("exit Gate"), 0); // inactive objects get no steps
    rider.setActive(true);
    step(3);
    // Coming back while still inside counts as a new enter.
    EXPECT_EQ(gateLog.count("enter Rider"), 2);
}

TEST_F(TriggerTest, DestroyedObjectsGetNoExit) {
    fly(5, 45);
    ASSERT_EQ(riderLog.count("enter Gate"), 1);
    gate.destroy();
    run.frames(3);
    EXPECT_EQ(riderLog.count("exit Gate"), 0);
    // And a destroyed rider leaves the gate silently too.
    GameObject& gate2 = makeTrigger("Gate2", rider.transform().position(), Vec3(3));
    auto& gate2Log = gate2.addComponent<EventRecorder>();
    // Gate2 was placed around the rider, so a single step is enough for the enter.
    step();
    ASSERT_EQ(gate2Log.count("enter Rider"), 1);
    rider.destroy();
    run.frames(3);
    EXPECT_EQ(gate2Log.count("exit Rider"), 0);
}

TEST_F(TriggerTest, DisabledTriggerReportsNothing) {
    gate.getComponent<BoxCollider>()->setEnabled(false);
    fly(5, 80);
    EXPECT_TRUE(riderLog.events.empty());
}

TEST_F(TriggerTest, AFaultInACallbackIsLoggedAndTheOtherSideStillHears) {
    struct Thrower : Behaviour {
        void OnTriggerEnter(Collider&) override { throw MissingReference("no target"); }
    };
    auto sink = std::make_shared<CaptureSink>();
    runtime.log().addSink(sink);
    gate.addComponent<Thrower>();
    fly(5, 40);
    EXPECT_TRUE(sink->contains("no target"));
    EXPECT_EQ(riderLog.count("enter Gate"), 1);
}

namespace {

// Derives straight from PhysicsFixture so that TriggerTest's gate and rider do not stand in the
// scene.
class CollisionTest : public PhysicsFixture {};

} // namespace

TEST_F(CollisionTest, CollisionEnterFiresOnceOnBothSidesWithTheImpact) {
    GameObject& ground = makeGround();
    auto& groundLog = ground.addComponent<EventRecorder>();
    GameObject& crate = makeBox("Crate", {0, 2, 0});
    auto& crateLog = crate.addComponent<EventRecorder>();
    // The fall takes about 0.55 s, so the crate then rests for over two seconds in which no
    // further hit may be logged.
    run.seconds(3);
    EXPECT_EQ(crateLog.events, (std::vector<std::string>{"hit Ground"}));
    EXPECT_EQ(groundLog.events, (std::vector<std::string>{"hit Crate"}));
    // Dropped 1.5 m: about 5.4 m/s at impact, the ground coming up at the crate.
    const Collision& c = crateLog.lastCollision;
    // Relative velocity is the other object's minus the receiver's: 0 - (-5.4) = +5.4 for the
    // crate.
    EXPECT_NEAR(c.relativeVelocity.y, 5.4f, 0.3f);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_EQ(c.contacts.size(), 1u);
    // The normal points towards the receiver: up for the crate, down for the ground.
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);
    EXPECT_EQ(&groundLog.lastCollision.transform(), &crate.transform());
    EXPECT_LT(groundLog.lastCollision.contacts[0].normal.y, -0.9f);
}

TEST_F(CollisionTest, TriggersMakeNoCollisions) {
    makeTrigger("Zone", {0, 0, 0}, Vec3(4));
    GameObject& crate = makeBox("Crate", {0, 1, 0});
    auto& crateLog = crate.addComponent<EventRecorder>();
    // The crate starts inside the zone. A free fall of 1 s covers about 4.9 m, from y = 1 to y =
    // -3.9, and this scene has no ground to stop it.
    run.seconds(1);
    EXPECT_EQ(crateLog.count("hit Zone"), 0);
    EXPECT_EQ(crateLog.count("enter Zone"), 1);
    EXPECT_LT(crate.transform().position().y, -1.0f); // fell straight through
}
