// Scenes: the registry by name and build index, loads at the end of the frame,
// background loads held at 0.9, and objects carried over.
#include "probe.hpp"

using namespace berm;
using namespace berm::testing;

namespace {

class ScenesTest : public RuntimeTest {
protected:
    ScenesTest() {
        // Leaves fixed steps out of the journal, so the exact step lists below don't depend on how
        // many fall due in a frame.
        journal.withFixedSteps = false;
        // The first entry spells out `std::pair`, which fixes the element type for the bare braces
        // after it. `name` is then a plain character pointer, so the builder captures its own
        // string copy, and each builder creates one root object with a probe named after its
        // scene.
        for (auto [name, index] : {std::pair{"Boot", 0}, {"startMenu", 1}, {"Garage", 2}})
            rt.registerScene(name, index, [this, n = std::string(name)](Runtime& r) {
                // Counting in the builder shows how often a scene was really built, which the
                // active scene's name alone can't tell, above all for a reload.
                ++builds[n];
                r.createObject(n + " root").addComponent<Probe>(journal, n);
            });
    }
    std::map<std::string, int> builds;
};

TEST_F(ScenesTest, TheRegistryByNameAndIndex) {
    EXPECT_EQ(rt.sceneCountInBuild(), 3);
    ASSERT_NE(rt.sceneByName("Garage"), nullptr);
    EXPECT_EQ(rt.sceneByName("Garage")->buildIndex, 2);
    ASSERT_NE(rt.sceneByIndex(1), nullptr);
    EXPECT_EQ(rt.sceneByIndex(1)->name, "startMenu");
    // Lookup by name is case-sensitive, and an unknown name or index gives null instead of a
    // fault.
    EXPECT_EQ(rt.sceneByName("garage"), nullptr);
    EXPECT_EQ(rt.sceneByIndex(3), nullptr);
    // Registering scenes loads none of them, and -1 stands for no active scene.
    EXPECT_EQ(rt.activeSceneIndex(), -1);
}

TEST_F(ScenesTest, LoadsByNameOrIndexHappenAtTheEndOfTheFrame) {
    struct Case {
        const char* what;
        std::function<void(Runtime&)> load;
        const char* wantScene;
        int wantIndex;
    } cases[] = {
        {"by name", [](Runtime& r) { r.LoadScene("Garage"); }, "Garage", 2},
        {"by index", [](Runtime& r) { r.LoadScene(0); }, "Boot", 0},
        {"reload", [](Runtime& r) { r.LoadScene(r.activeSceneName()); }, "startMenu", 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rt.loadSceneNow("startMenu"));
        // Loading startMenu in the line above has already counted one build. Without the clear,
        // the reload case would see 2 instead of 1.
        builds.clear();
        // One frame gets Start out of the way, and taking the journal then empties it, so the list
        // checked below holds only the steps of the frame that loads.
        run.frames(1);
        journal.take();
        // The load has replaced whatever the previous case left behind, so the only probe found is
        // the one on startMenu's root.
        Probe& menu = *rt.findObjectOfType<Probe>();
        // The hook captures `c` by reference, which is fine because the probe goes with its scene
        // during the next frame, inside this iteration. The check after the load call shows that
        // the call only files a request.
        menu.onUpdate = [&](Probe& self) {
            c.load(self.runtime());
            EXPECT_EQ(self.runtime().activeSceneName(), "startMenu") << "not yet";
        };
        run.frames(1);
        EXPECT_EQ(rt.activeSceneName(), c.wantScene) << c.what;
        EXPECT_EQ(rt.activeSceneIndex(), c.wantIndex) << c.what;
        EXPECT_EQ(builds[c.wantScene], 1) << c.what;
        // The old scene finished its frame, then went; the new one was built.
        Steps want{"startMenu:Update", "startMenu:LateUpdate", "startMenu:OnDisable",
                   "startMenu:OnDestroy"};
        // Only Awake and OnEnable are expected of the new scene: it is built after the frame's
        // steps, so its Start waits for the next frame.
        want.push_back(std::string(c.wantScene) + ":Awake");
        want.push_back(std::string(c.wantScene) + ":OnEnable");
        EXPECT_EQ(journal.take(), want) << c.what;
        EXPECT_EQ(rt.objects().size(), 1u) << c.what;
    }
}

TEST_F(ScenesTest, AnUnknownSceneLogsAnErrorAndTheGameCarriesOn) {
    ASSERT_TRUE(rt.loadSceneNow("startMenu"));
    rt.LoadScene("Nowhere");
    rt.LoadScene(42);
    EXPECT_EQ(rt.LoadSceneAsync(43), nullptr);
    EXPECT_EQ(rt.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(rt.loadSceneNow("Nowhere"));
    run.frames(2);
    EXPECT_EQ(rt.activeSceneName(), "startMenu");
    // Each of the five failed calls logs one error: two by `LoadScene`, two by `LoadSceneAsync`
    // and one by `loadSceneNow`.
    EXPECT_EQ(errorCount(), 5);
    EXPECT_TRUE(capture->contains("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_TRUE(capture->contains("build index 42"));
    // Still 1 after two more frames, so a failed request doesn't rebuild the current scene either.
    EXPECT_EQ(builds["startMenu"], 1);
}

TEST_F(ScenesTest, ABackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    ASSERT_TRUE(rt.loadSceneNow("Boot"));
    std::shared_ptr<AsyncOperation> op = rt.LoadSceneAsync(2);
    ASSERT_NE(op, nullptr);
    // Must be cleared before a frame runs, because a load that is allowed to activate finishes by
    // itself.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->sceneName(), "Garage");
    std::vector<float> progress;
    for (int i = 0; i < 10; ++i) {
        run.frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The first frame already makes progress, and after ten frames the value has settled at 0.9
    // while the operation is still not done.
    EXPECT_GT(progress.front(), 0);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(rt.activeSceneName(), "Boot");
    // A held load doesn't run the scene's builder, so no object of Garage exists alongside those
    // of Boot.
    EXPECT_EQ(builds["Garage"], 0);

    op->allowSceneActivation = true;
    // One frame is enough once activation is allowed: the builder runs, progress goes to 1 and
    // Garage becomes active.
    run.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_EQ(rt.activeSceneName(), "Garage");
    // Further frames would show a finished operation that activates its scene a second time.
    run.frames(3);
    EXPECT_EQ(builds["Garage"], 1) << "loaded once";
}

TEST_F(ScenesTest, ABackgroundLoadByNameThatIsAllowedAtOnceFinishesByItself) {
    ASSERT_TRUE(rt.loadSceneNow("Boot"));
    std::shared_ptr<AsyncOperation> op = rt.LoadSceneAsync("startMenu");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(run.until([&] { return op->isDone(); }, 1));
    EXPECT_EQ(rt.activeSceneName(), "startMenu");
}

TEST_F(ScenesTest, ObjectsMarkedToSurviveAreCarriedOverWithTheirChildren) {
    ASSERT_TRUE(rt.loadSceneNow("Boot"));
    GameObject& manager = rt.createObject("AdManager");
    // The handler sits below the manager, so marking it tests that the mark climbs to the root.
    // Marking the child alone would leave its parent to go with Boot.
    Probe& handler = probe("AdmobHandler", &manager.transform());
    rt.dontDestroyOnLoad(handler.gameObject()); // marks its root
    EXPECT_TRUE(manager.persistent());
    // Taken as a checked reference before the load, since a plain pointer to the root would dangle
    // once Boot is gone.
    Ref<GameObject> bootRoot = rt.find("Boot root")->ref();
    // Drops the Awake and OnEnable steps from the setup, so the survivor's list starts with its
    // first frame.
    journal.take();

    rt.LoadScene("startMenu");
    run.frames(1);
    rt.LoadScene("Garage");
    run.frames(1);
    EXPECT_FALSE(bootRoot);
    // The same addresses after two loads show that the objects were kept in place, not copied or
    // rebuilt.
    EXPECT_EQ(rt.find("AdManager"), &manager);
    EXPECT_EQ(handler.transform().parent(), &manager.transform());
    EXPECT_EQ(stepsOf("AdmobHandler"),
              (Steps{"Start", "Update", "LateUpdate", "Update", "LateUpdate"}))
        << "no disable or destroy step on the survivor";
    EXPECT_EQ(rt.objects().size(), 3u); // manager, handler, the Garage root
}

TEST_F(ScenesTest, ASceneBuiltEarlyLoadsEvenAfterMoreScenesAreRegistered) {
    ASSERT_TRUE(rt.loadSceneNow("Boot"));
    rt.LoadScene("Garage");
    // Twenty registrations can make a growing container move its entries. The load requested above
    // is still pending, so it must not rely on where Garage's entry was stored at the time of the
    // request.
    for (int i = 0; i < 20; ++i)
        rt.registerScene("extra " + std::to_string(i), 10 + i, [](Runtime&) {});
    run.frames(1);
    EXPECT_EQ(rt.activeSceneName(), "Garage");
    EXPECT_EQ(builds["Garage"], 1);
}

TEST_F(ScenesTest, ASceneWithoutABuilderLoadsEmpty) {
    // A default-constructed builder has nothing to call. The load logs one error but still goes
    // through: Empty becomes the active scene and Boot's root is removed.
    rt.registerScene("Empty", 9, SceneBuilder{});
    ASSERT_TRUE(rt.loadSceneNow("Boot"));
    rt.LoadScene("Empty");
    run.frames(1);
    EXPECT_EQ(rt.activeSceneName(), "Empty");
    EXPECT_TRUE(rt.objects().empty());
    EXPECT_EQ(errorCount(), 1);
}

} // namespace
