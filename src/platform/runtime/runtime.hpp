#pragma once
// The runtime: the scene's objects, the frame loop, time, sequences, delayed
// calls, scenes and the services the components use.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/app.hpp"
#include "platform/runtime/input.hpp"
#include "platform/runtime/log.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/prefs.hpp"
#include "platform/runtime/random.hpp"
#include "platform/runtime/scene.hpp"
#include "platform/runtime/time.hpp"

namespace berm {

// The physics world plugs in here; the runtime calls it once per fixed step,
// after the behaviours' physics steps.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    virtual void step(float dt) = 0;
    // Called before a scene's objects are torn down.
    virtual void sceneUnloading() {}
};

// Listener volume and pause switch of the whole game's sound.
struct AudioListenerState {
    float volume = 1;
    bool paused = false;
};

struct RuntimeOptions {
    uint64_t seed = 1;
    // When empty, an in-memory store is used.
    std::unique_ptr<PreferenceStore> prefs;
    bool logToStderr = false;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // ---- services ----
    Time& time() { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    AppServices& app() { return app_; }
    AudioListenerState& audioListener() { return audio_; }
    PreferenceStore& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<PreferenceStore> prefs);
    PhysicsSystem* physics() { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }

    // ---- objects ----
    // A new object (active) under `parent`, or at the root.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Builds the template under `parent` at the given world pose and runs creation.
    GameObject& instantiate(const Template& t, Transform* parent = nullptr);
    GameObject& instantiate(const Template& t, Transform* parent, const Vec3& position,
                            const Quat& rotation);
    void dontDestroyOnLoad(GameObject& object);

    // Finds look at active objects only.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // Every object, in creation order (for tools and the window).
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

    // Counts changes to the set of objects, their activity, their behaviours'
    // enabled state and their tags, so that a lookup over the whole scene (the
    // main camera) can keep its answer until something it depends on changes.
    uint64_t structureVersion() const { return structureVersion_; }
    void structureChanged() { ++structureVersion_; }
    struct CachedLookup {
        uint64_t version = UINT64_MAX;
        Behaviour* found = nullptr;
    };
    CachedLookup& mainCameraLookup() { return mainCameraLookup_; }

    // While a build is open, creation steps wait until it closes, so that the
    // builder can set every field first. Scenes and templates build inside one.
    class BuildScope {
    public:
        explicit BuildScope(Runtime& r) : r_(r) { ++r_.buildDepth_; }
        ~BuildScope() { r_.endBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Runtime& r_;
    };

    // ---- scenes ----
    void registerScene(std::string name, int buildIndex, SceneBuilder build);
    const SceneInfo* sceneByName(std::string_view name) const;
    const SceneInfo* sceneByIndex(int buildIndex) const;
    // Loads at the end of the current frame; an unknown scene logs an error.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads at once (start-up, tests, tools).
    bool loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_.name; }
    int activeSceneIndex() const { return activeScene_.buildIndex; }
    int sceneCountInBuild() const;

    // ---- the frame loop ----
    // Runs one frame that took `realDelta` seconds of real time.
    void frame(double realDelta);
    void applicationPause(bool paused);
    // Runs `f` as a step of `b`: skipped when `b` is not active and enabled
    // (unless `always`), with a content fault logged instead of propagated.
    template <class F> void dispatch(Behaviour& b, const char* step, F&& f, bool always = false);
    void reportFault(const Behaviour* b, const char* step, const std::exception& e);

    // ---- used by objects and behaviours ----
    void objectActivated(GameObject& object);
    void objectDeactivated(GameObject& object);
    void behaviourAdded(Behaviour& b);
    // Runs the enable or disable step that a change of `enabled` calls for.
    void behaviourEnabledChanged(Behaviour& b);
    void startSequence(Behaviour& owner, Sequence sequence);
    void stopSequences(const Behaviour& owner);
    void scheduleCall(Behaviour& owner, std::string_view name, float delay, float rate);
    void cancelCalls(const Behaviour& owner, std::string_view name);
    bool hasCall(const Behaviour& owner, std::string_view name) const;
    const Operations& operationsOf(Behaviour& b);
    void requestDestroy(GameObject& object);

private:
    struct Task;
    struct DelayedCall {
        std::weak_ptr<Behaviour> owner;
        std::string name;
        double due = 0;
        float rate = -1; // not positive: once
        uint64_t id = 0;
    };

    void endBuild();
    // Runs the creation and enable steps an active object's behaviours still need.
    void bringUp(GameObject& object);
    void sendEnable(Behaviour& b);
    void sendDisable(Behaviour& b);
    void startPass();
    void fixedStep();
    // The behaviours that have a given every-frame step, in object order, kept
    // between changes of structure so that a pass skips the scene's many
    // objects without that step.
    struct StepEntry {
        size_t object;
        size_t behaviour;
    };
    struct StepList {
        uint64_t version = UINT64_MAX;
        bool stale = true; // a behaviour turned out not to have the step
        std::vector<StepEntry> entries;
    };
    // Runs `visit(object, behaviourIndex)` for every behaviour that may have the
    // step marked by `idleBit`, as a full scan of the objects would, also for
    // objects and behaviours that appear while the pass runs.
    template <class Visit> void forEachStepper(StepList& list, uint8_t idleBit, Visit&& visit);
    void runDelayedCalls();
    void runSequences(bool endOfFrame);
    void resume(Task& task);
    void destroyPass();
    void switchScene();
    void unloadScene();
    void buildScene(const SceneInfo& scene);
    void updateAsyncLoads();
    void collectTree(GameObject& root, std::vector<GameObject*>& out);
    void runDestroySteps(GameObject& object);

    Time time_;
    Log log_;
    Random random_;
    Input input_;
    AppServices app_;
    AudioListenerState audio_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<PhysicsSystem> physics_;

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingCreation_;
    std::vector<GameObject*> pendingDestroy_;
    int buildDepth_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t structureVersion_ = 0;
    uint64_t startPassVersion_ = UINT64_MAX;
    StepList updaters_, fixedUpdaters_, lateUpdaters_;
    CachedLookup mainCameraLookup_;

    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<DelayedCall> calls_;
    uint64_t nextCallId_ = 1;
    std::map<std::string, Operations, std::less<>> operationCache_;

    std::vector<SceneInfo> scenes_;
    SceneInfo activeScene_;
    // Index into scenes_ of the scene to switch to at the end of the frame, or -1.
    int requestedScene_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    std::shared_ptr<StderrSink> stderrSink_;
};

template <class T> T* Runtime::findObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (!includeInactive && !o->activeInHierarchy())
            continue;
        if (T* t = o->getComponent<T>())
            return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> Runtime::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (!includeInactive && !o->activeInHierarchy())
            continue;
        for (T* t : o->getComponents<T>())
            out.push_back(t);
    }
    return out;
}

template <class F> void Runtime::dispatch(Behaviour& b, const char* step, F&& f, bool always) {
    if (!always && !b.isActiveAndEnabled())
        return;
    try {
        f();
    } catch (const std::exception& e) {
        reportFault(&b, step, e);
    }
}

} // namespace berm
