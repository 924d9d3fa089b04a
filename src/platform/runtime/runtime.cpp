/*
 * Runs a scene of game objects frame by frame and carries their behaviours from creation through
 * updates to destruction. frame() advances the clocks, runs the start, fixed, update and late
 * passes with delayed calls and sequences between them, then destroys objects and switches scene.
 * Steps go through dispatch(), which logs a standard exception instead of letting it end the
 * frame. Steps may change the scene while a pass walks it, so loops go by index, objects are
 * appended at the end, and removal waits for destroyPass(). structureVersion_ ties this together:
 * each change to the objects raises it, and the cached step lists and the start pass compare
 * against it.
 */
#include "platform/runtime/runtime.hpp"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>

#include <fmt/format.h>

namespace berm {

namespace {
// Waits and delayed calls fall due this close to their time, so that sums of
// frame deltas that land a hair short do not cost a whole frame.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// One running sequence. The promise keeps a pointer to state, so a Task must stay at its address;
// tasks_ therefore holds it through a unique_ptr.
struct Runtime::Task {
    SequenceTask state;
    Sequence::Handle root;
    std::weak_ptr<Behaviour> owner;
    bool finished = false;

    // Frees the coroutine frame and the locals in it. A coroutine may be destroyed only while
    // suspended, which is why the clean-ups of tasks_ skip a task that is still running.
    ~Task() {
        if (root)
            root.destroy();
    }
};

// Gives the dynamic type of the behaviour as a readable name without the namespace: berm::Door
// becomes Door.
std::string typeName(const Behaviour& b) {
    const char* mangled = typeid(b).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it is released with free; if it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.rfind("berm::", 0) == 0)
        name = name.substr(6);
    return name;
}

Runtime::Runtime(RuntimeOptions options) : random_(options.seed) {
    if (options.logToStderr) {
        stderrSink_ = std::make_shared<StderrSink>();
        log_.addSink(stderrSink_);
    }
    // After the sinks, so that what the store found while opening is seen.
    prefs_ = options.prefs ? std::move(options.prefs) : PreferenceStore::inMemory(&log_);
    // A store handed in through the options was made before this log existed, so it is connected
    // here.
    prefs_->setLog(&log_);
}

// Sequences go first, since their frames may hold references into the scene, and physics goes
// last, so it still exists while components are destroyed.
Runtime::~Runtime() {
    tasks_.clear();
    calls_.clear();
    // Children first would not matter: every object goes at once, with no steps run.
    for (auto& o : objects_) {
        // Links between objects are plain pointers; they are cut before any object is freed, so
        // that none points at a freed neighbour.
        o->parent_ = nullptr;
        o->children_.clear();
    }
    objects_.clear();
    physics_.reset();
}

// Takes ownership of the store, which must not be null: it is used at once.
void Runtime::setPrefs(std::unique_ptr<PreferenceStore> prefs) {
    prefs_ = std::move(prefs);
    prefs_->setLog(&log_);
}

// ---------------- objects ----------------

GameObject& Runtime::createObject(std::string name, Transform* parent) {
    structureChanged();
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    // Stays valid after the move and when objects_ grows, since the vector moves shared pointers
    // and not the objects.
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent) {
        ref.parent_ = &parent->gameObject();
        ref.parent_->children_.push_back(&ref);
        // The new object takes its place under the parent's activity, so one made under an
        // inactive parent does not count as active.
        ref.refreshActiveInHierarchy(ref.parent_->activeInHierarchy());
    }
    return ref;
}

GameObject& Runtime::instantiate(const Template& t, Transform* parent) {
    GameObject* root = nullptr;
    {
        // Closing this scope runs the creation steps, unless an outer build is still open, in
        // which case they wait for that one. The inner braces make this happen before the return.
        BuildScope build(*this);
        root = &t.build(*this);
        if (parent)
            root->transform().setParent(parent, false);
    }
    return *root;
}

GameObject& Runtime::instantiate(const Template& t, Transform* parent, const Vec3& position,
                                 const Quat& rotation) {
    GameObject* root = nullptr;
    {
        BuildScope build(*this);
        root = &t.build(*this);
        if (parent)
            root->transform().setParent(parent, false);
        // Set after the parent because the pose is in world space, and inside the scope so that
        // Awake already sees it.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return *root;
}

// Marks the root of the object's tree, because unloadScene() looks at roots only; calling it on a
// child keeps the whole tree.
void Runtime::dontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().persistent_ = true;
}

// With several active objects of the same name, the one created first wins.
GameObject* Runtime::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->name() == name)
            return o.get();
    return nullptr;
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->tag() == tag)
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->tag() == tag)
            out.push_back(o.get());
    return out;
}

// Puts the root before its descendants. The pointers stay usable while steps run, as objects are
// dropped only in destroyPass().
void Runtime::collectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* t : root.transform().descendants())
        out.push_back(&t->gameObject());
}

// ---------------- creation, activation ----------------

void Runtime::behaviourAdded(Behaviour& b) {
    structureChanged();
    GameObject& o = b.gameObject();
    if (buildDepth_ > 0) {
        // Drops only repeats in a row: behaviours added to A, A, B, A queue A, B, A. The second
        // visit to A is harmless, since bringUp() skips steps already run.
        if (pendingCreation_.empty() || pendingCreation_.back() != &o)
            pendingCreation_.push_back(&o);
        return;
    }
    bringUp(o);
}

void Runtime::endBuild() {
    // Builds nest, for instance a template instantiated by a scene builder; only the outermost one
    // runs the creation steps.
    if (--buildDepth_ > 0)
        return;
    // Taken out of the member first, so that a build opened by a creation step can fill and drain
    // the member list without disturbing this loop.
    std::vector<GameObject*> pending;
    pending.swap(pendingCreation_);
    // A creation step may itself create objects; those queue up again and run
    // when this pass is done, since the build is closed by then.
    for (GameObject* o : pending)
        if (!o->destroyPending())
            bringUp(*o);
}

// Can be called again at any time: the flags on each behaviour let through only the steps it still
// lacks. The index loop allows for a step that adds behaviours to the same object.
void Runtime::bringUp(GameObject& o) {
    for (size_t i = 0; i < o.behaviours_.size(); ++i) {
        // A step may deactivate the object: the rest wait for its next activation.
        if (!o.activeInHierarchy() || o.destroyStepsRun_)
            return;
        // Holds the behaviour alive while its own step runs.
        std::shared_ptr<Behaviour> b = o.behaviours_[i];
        if (!b->awakened_) {
            // Set before the step, because Awake may add a behaviour to this object and so enter
            // bringUp() again.
            b->awakened_ = true;
            // Sent with always set, so a disabled behaviour gets its Awake too; its OnEnable waits
            // until it is enabled.
            dispatch(
                *b, "Awake", [&] { b->Awake(); }, true);
        }
        sendEnable(*b);
    }
}

// Sends OnEnable once per active spell. Awake must have run, and both the behaviour and its object
// must be on.
void Runtime::sendEnable(Behaviour& b) {
    if (b.enableSent_ || !b.enabled_ || !b.awakened_ || !b.object_ ||
        !b.object_->activeInHierarchy() || b.object_->destroyStepsRun_)
        return;
    // Set before the step, so that a behaviour that disables itself inside OnEnable still gets the
    // matching OnDisable.
    b.enableSent_ = true;
    dispatch(
        b, "OnEnable", [&] { b.OnEnable(); }, true);
}

// Sends OnDisable only to a behaviour that got OnEnable, so the two stay paired however often this
// is called.
void Runtime::sendDisable(Behaviour& b) {
    if (!b.enableSent_)
        return;
    b.enableSent_ = false;
    // Needs always, because the behaviour is usually no longer active or enabled by now and
    // dispatch() would skip it.
    dispatch(
        b, "OnDisable", [&] { b.OnDisable(); }, true);
}

void Runtime::behaviourEnabledChanged(Behaviour& b) {
    // The step lists contain enabled behaviours only, so this change has to force a rebuild.
    structureChanged();
    if (b.enabled())
        sendEnable(b);
    else
        sendDisable(b);
}

void Runtime::objectActivated(GameObject& object) {
    structureChanged();
    std::vector<GameObject*> tree;
    collectTree(object, tree);
    if (buildDepth_ > 0) {
        // Objects already queued may be added again; bringUp() copes with that, and it skips those
        // that are still inactive themselves.
        pendingCreation_.insert(pendingCreation_.end(), tree.begin(), tree.end());
        return;
    }
    for (GameObject* o : tree)
        bringUp(*o);
}

void Runtime::objectDeactivated(GameObject& object) {
    structureChanged();
    std::vector<GameObject*> tree;
    collectTree(object, tree);
    for (GameObject* o : tree) {
        // The step of an earlier object may have switched this one on again.
        if (o->activeInHierarchy())
            continue;
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            std::shared_ptr<Behaviour> b = o->behaviours_[i];
            sendDisable(*b);
            // Deactivation ends sequences for good, while disabling a behaviour leaves them
            // running. Delayed calls stay scheduled in both cases.
            stopSequences(*b);
        }
    }
}

// ---------------- destruction ----------------

void Runtime::requestDestroy(GameObject& object) {
    // Only marks the tree, so destroyPending() is true at once while the objects live on until
    // destroyPass(). A repeated request does no harm.
    structureChanged();
    std::vector<GameObject*> tree;
    collectTree(object, tree);
    for (GameObject* o : tree)
        o->destroyPending_ = true;
    pendingDestroy_.push_back(&object);
}

void Runtime::runDestroySteps(GameObject& o) {
    // Set first: from here on bringUp() and sendEnable() refuse the object, and destroyPass() does
    // not pick it again.
    o.destroyStepsRun_ = true;
    for (size_t i = 0; i < o.behaviours_.size(); ++i) {
        std::shared_ptr<Behaviour> b = o.behaviours_[i];
        sendDisable(*b);
        // A behaviour that was never active had no Awake and gets no OnDestroy either.
        if (b->awakened_)
            dispatch(
                *b, "OnDestroy", [&] { b->OnDestroy(); }, true);
        // Sequences and calls are cleared after OnDestroy, so that any started from within it go
        // too. The empty name below stands for all calls.
        stopSequences(*b);
        cancelCalls(*b, {});
    }
}

// Works in two stages: first the destroy steps, with all objects still in place, then the removal.
// A step can thus still reach the other doomed objects.
void Runtime::destroyPass() {
    if (pendingDestroy_.empty())
        return;
    // Everything under a doomed object is doomed, also what was moved or made
    // under it after the request. Destroy steps may destroy or create more
    // objects, so repeat until no object is left without its steps.
    for (;;) {
        std::vector<GameObject*> todo;
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            // Takes only the top of each doomed tree; the rest comes in through collectTree(), so
            // no object is listed twice.
            if (!o.destroyPending_ || (o.parent_ && o.parent_->destroyPending_))
                continue;
            std::vector<GameObject*> tree;
            collectTree(o, tree);
            for (GameObject* t : tree) {
                t->destroyPending_ = true;
                if (!t->destroyStepsRun_)
                    todo.push_back(t);
            }
        }
        // If OnDestroy of A creates B under A, the next round finds B in A's tree, runs its steps,
        // and the round after that finds nothing.
        if (todo.empty())
            break;
        for (GameObject* o : todo)
            runDestroySteps(*o);
    }
    pendingDestroy_.clear();

    // Drop the objects; every reference to them reads as empty from here on.
    for (auto& o : objects_) {
        // Only the top of a doomed tree has a surviving parent whose child list must forget it.
        if (!o->destroyPending_ || !o->parent_ || o->parent_->destroyPending_)
            continue;
        auto& siblings = o->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o.get()), siblings.end());
    }
    std::vector<std::shared_ptr<GameObject>> doomed;
    // Stable, because finds and passes rely on the survivors keeping their creation order.
    auto keepEnd = std::stable_partition(objects_.begin(), objects_.end(),
                                         [](const auto& o) { return !o->destroyPending(); });
    doomed.assign(std::make_move_iterator(keepEnd), std::make_move_iterator(objects_.end()));
    objects_.erase(keepEnd, objects_.end());
    // Step lists hold indices into objects_, which the removal has shifted.
    structureChanged();
    for (auto& o : doomed) {
        o->parent_ = nullptr;
        o->transform_.touch();
        o->children_.clear();
    }
    // Objects are freed here, after objects_ is whole again and their links are cut.
    doomed.clear();
    // A running task may be on the call stack right now, when the pass was reached from inside a
    // sequence, so it is left for a later clean-up.
    std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->state.running; });
}

// ---------------- operations, calls ----------------

const Operations& Runtime::operationsOf(Behaviour& b) {
    // One list serves all instances of a class and is filled from the first one asked, so
    // listOperations() must not depend on an instance's state. References to map entries stay
    // valid as the map grows.
    const char* key = typeid(b).name();
    auto it = operationCache_.find(key);
    if (it == operationCache_.end()) {
        Operations ops;
        b.listOperations(ops);
        it = operationCache_.emplace(key, std::move(ops)).first;
    }
    return it->second;
}

// Due times are in scaled time. At time 10, a delay of 1.5 with a rate of 0.5 falls due at 11.5,
// then 12, then 12.5; a rate of zero or less means once.
void Runtime::scheduleCall(Behaviour& owner, std::string_view name, float delay, float rate) {
    if (!std::isfinite(delay))
        delay = 0;
    if (!std::isfinite(rate))
        rate = 0;
    calls_.push_back(
        {owner.weak_from_this(), std::string(name), time_.time_ + delay, rate, nextCallId_++});
}

// An empty name matches all of the owner's calls. Calls whose owner is gone are dropped along the
// way.
void Runtime::cancelCalls(const Behaviour& owner, std::string_view name) {
    std::erase_if(calls_, [&](const DelayedCall& c) {
        auto o = c.owner.lock();
        return !o || (o.get() == &owner && (name.empty() || c.name == name));
    });
}

bool Runtime::hasCall(const Behaviour& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        auto o = c.owner.lock();
        return o && o.get() == &owner && (name.empty() || c.name == name);
    });
}

void Runtime::runDelayedCalls() {
    // The calls due now, earliest first. A call may schedule or cancel calls,
    // so each one is looked up again by its id before it runs.
    std::vector<std::pair<double, uint64_t>> due;
    for (const DelayedCall& c : calls_)
        if (c.due <= time_.time_ + kTimeEpsilon)
            due.emplace_back(c.due, c.id);
    // Sorts by time and then by id, so calls due at the same moment run in the order they were
    // scheduled.
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(),
                               [id = id](const DelayedCall& c) { return c.id == id; });
        if (it == calls_.end())
            continue; // cancelled by an earlier call
        // Owner and name are copied out, since the entry may be erased before the call is made.
        std::shared_ptr<Behaviour> owner = it->owner.lock();
        std::string name = it->name;
        if (!owner || !owner->hasObject()) {
            calls_.erase(it);
            continue;
        }
        // A repeating call moves on to its next time; a one-shot call is no
        // longer pending while it runs, so it may schedule itself again.
        if (it->rate > 0)
            it->due += it->rate;
        else
            calls_.erase(it);
        // Comes last because the call may change calls_ and invalidate the iterator. A repeating
        // call runs at most once per frame: due at 1.0 with rate 0.1, it runs at time 1.25, moves
        // to 1.1 and runs again next frame.
        owner->call(name);
    }
}

// ---------------- sequences ----------------

void Runtime::startSequence(Behaviour& owner, Sequence sequence) {
    if (!sequence.valid())
        return;
    if (!owner.hasObject() || !owner.gameObject().activeInHierarchy()) {
        log_.error(fmt::format("Coroutine couldn't be started because the game object '{}' is "
                               "inactive!",
                               owner.hasObject() ? owner.gameObject().name() : "?"));
        return;
    }
    auto task = std::make_unique<Task>();
    task->root = sequence.release();
    // Lets the coroutine report its waits into this task; it must be set before the first resume.
    task->root.promise().task = &task->state;
    task->owner = owner.weak_from_this();
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    // The first stretch runs at once, before startSequence() returns. It may start more sequences
    // and grow tasks_, but the Task itself does not move.
    resume(ref);
}

// Only flags the tasks, because a sequence may be stopping itself and its frame cannot be freed
// while it runs. Tasks whose owner is gone are ended as well.
void Runtime::stopSequences(const Behaviour& owner) {
    for (auto& t : tasks_) {
        auto o = t->owner.lock();
        if (!o || o.get() == &owner) {
            t->state.cancelled = true;
            t->finished = true;
        }
    }
}

// Runs a task up to its next suspension, then either closes it or works out when it may go on.
void Runtime::resume(Task& task) {
    task.state.running = true;
    task.state.wait = WaitKind::None;
    std::coroutine_handle<> h = task.state.leaf ? task.state.leaf : task.root;
    // Cleared along with the old wait, so that what is found after the resume was set by this
    // stretch.
    task.state.leaf = {};
    h.resume();
    task.state.running = false;
    if (task.root.done()) {
        task.finished = true;
        if (task.root.promise().error) {
            // The promise kept the exception; rethrowing it here turns it into a log entry instead
            // of ending the frame loop.
            try {
                std::rethrow_exception(task.root.promise().error);
            } catch (const std::exception& e) {
                auto owner = task.owner.lock();
                reportFault(owner.get(), "sequence", e);
            } catch (...) {
                log_.error("a sequence ended with an unknown fault");
            }
        }
        return;
    }
    // The sequence was stopped during its own stretch, so the wait it has just asked for is void.
    if (task.state.cancelled) {
        task.finished = true;
        return;
    }
    // runSequences(false) wants a later frame than this one, so even a wait of zero lasts until
    // the next frame. A scaled wait of 0.5 begun at time 2.0 gets an until of 2.5.
    task.state.frame = time_.frame_;
    switch (task.state.wait) {
    case WaitKind::Scaled:
        task.state.until = time_.time_ + task.state.amount;
        break;
    case WaitKind::Real:
        task.state.until = time_.realtime_ + task.state.amount;
        break;
    default:
        break;
    }
}

// Collects the ready tasks first and resumes them afterwards, so a task runs at most once per
// call, even one that waits for the end of the frame again and again.
void Runtime::runSequences(bool endOfFrame) {
    std::vector<Task*> due;
    for (auto& t : tasks_) {
        Task& task = *t;
        if (task.finished || task.state.running)
            continue;
        bool ready = false;
        if (endOfFrame) {
            // No frame check here: a wait for the end of the frame that began earlier in this
            // frame ends in this frame.
            ready = task.state.wait == WaitKind::EndOfFrame;
        } else if (task.state.frame < time_.frame_) {
            switch (task.state.wait) {
            case WaitKind::Scaled:
                ready = time_.time_ >= task.state.until - kTimeEpsilon;
                break;
            case WaitKind::Real:
                ready = time_.realtime_ >= task.state.until - kTimeEpsilon;
                break;
            case WaitKind::NextFrame:
                ready = true;
                break;
            default:
                break;
            }
        }
        if (ready)
            due.push_back(&task);
    }
    // Tasks are only removed in the destroy pass, so these pointers stay valid.
    for (Task* task : due) {
        // A task resumed earlier in this loop may have stopped this one.
        if (task->finished)
            continue;
        auto owner = task->owner.lock();
        // A sequence whose owner is gone or inactive ends without being resumed; a merely disabled
        // owner keeps it.
        if (!owner || !owner->hasObject() || !owner->gameObject().activeInHierarchy()) {
            task->finished = true;
            continue;
        }
        resume(*task);
    }
}

// ---------------- scenes ----------------

void Runtime::registerScene(std::string name, int buildIndex, SceneBuilder build) {
    // Scenes are only ever appended, so an index stored in requestedScene_ stays right while
    // pointers into scenes_ may not.
    scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

const SceneInfo* Runtime::sceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s.name == name)
            return &s;
    return nullptr;
}

const SceneInfo* Runtime::sceneByIndex(int buildIndex) const {
    for (const auto& s : scenes_)
        if (s.buildIndex == buildIndex)
            return &s;
    return nullptr;
}

int Runtime::sceneCountInBuild() const {
    return static_cast<int>(scenes_.size());
}

void Runtime::LoadScene(std::string_view name) {
    const SceneInfo* s = sceneByName(name);
    if (!s) {
        log_.error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to "
                               "the build settings",
                               name));
        return;
    }
    // Records the request only; switchScene() acts on it at the end of the frame. A later request
    // in the same frame replaces this one.
    requestedScene_ = static_cast<int>(s - scenes_.data());
}

void Runtime::LoadScene(int buildIndex) {
    const SceneInfo* s = sceneByIndex(buildIndex);
    if (!s) {
        log_.error(fmt::format("Scene with build index {} couldn't be loaded because it has not "
                               "been added to the build settings",
                               buildIndex));
        return;
    }
    requestedScene_ = static_cast<int>(s - scenes_.data());
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
    const SceneInfo* s = sceneByIndex(buildIndex);
    if (!s) {
        log_.error(fmt::format("Scene with build index {} couldn't be loaded because it has not "
                               "been added to the build settings",
                               buildIndex));
        return nullptr;
    }
    // Shared with the caller, who can watch progress_ and hold back the switch through
    // allowSceneActivation.
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = s->name;
    asyncLoads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(std::string_view name) {
    const SceneInfo* s = sceneByName(name);
    if (!s) {
        log_.error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to "
                               "the build settings",
                               name));
        return nullptr;
    }
    // Passes the request on by build index, which relies on each scene having its own.
    return LoadSceneAsync(s->buildIndex);
}

bool Runtime::loadSceneNow(std::string_view name) {
    const SceneInfo* s = sceneByName(name);
    if (!s) {
        log_.error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to "
                               "the build settings",
                               name));
        return false;
    }
    // Copied because the builder may register scenes and move the array. The old scene is torn
    // down right here, so pointers to its objects are dead afterwards unless they were persistent.
    SceneInfo next = *s;
    unloadScene();
    buildScene(next);
    return true;
}

void Runtime::unloadScene() {
    if (physics_)
        physics_->sceneUnloading();
    // Requests roots only, as each request covers the whole tree. It sets flags without touching
    // objects_, so the loop is unaffected.
    for (auto& o : objects_)
        if (!o->persistent_ && !o->parent_ && !o->destroyPending_)
            requestDestroy(*o);
    destroyPass();
    // Calls of persistent objects survive the switch; those of freed owners go.
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [](const DelayedCall& c) { return c.owner.expired(); }),
                 calls_.end());
}

void Runtime::buildScene(const SceneInfo& scene) {
    // Set before the builder runs, so that the builder and the creation steps already see the new
    // scene as active.
    activeScene_ = {scene.name, scene.buildIndex, {}};
    time_.levelLoadTime_ = time_.time_;
    if (!scene.build) {
        log_.error(fmt::format("Scene '{}' has no builder; it loads empty", scene.name));
        return;
    }
    // Holds back each Awake until the builder has returned, so objects can find each other
    // whatever order they were built in.
    BuildScope build(*this);
    scene.build(*this);
}

void Runtime::updateAsyncLoads() {
    for (auto& op : asyncLoads_) {
        if (op->done_)
            continue;
        // Starting from 0, progress goes 0.3, 0.6, 0.9 over three frames and stays at 0.9 until
        // the switch is allowed.
        op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        // One switch at a time: when another is already requested, this load tries again next
        // frame.
        if (op->progress_ >= 0.9f && op->allowSceneActivation && requestedScene_ < 0) {
            const SceneInfo* s = sceneByName(op->scene_);
            requestedScene_ = s ? static_cast<int>(s - scenes_.data()) : -1;
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
    std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
}

void Runtime::switchScene() {
    // Comes first, so that a load completed now switches in this same frame.
    updateAsyncLoads();
    if (requestedScene_ < 0)
        return;
    // Copied: a builder may register scenes while it runs.
    SceneInfo next = scenes_[static_cast<size_t>(requestedScene_)];
    // Cleared before the build, so that a LoadScene() made by the new scene's creation steps is
    // kept for the next frame.
    requestedScene_ = -1;
    unloadScene();
    buildScene(next);
}

// ---------------- the frame ----------------

template <class Visit>
void Runtime::forEachStepper(StepList& list, uint8_t idleBit, Visit&& visit) {
    if (list.version != structureVersion_ || list.stale) {
        list.entries.clear();
        for (size_t i = 0; i < objects_.size(); ++i) {
            const GameObject& o = *objects_[i];
            if (!o.activeInHierarchy())
                continue;
            for (size_t j = 0; j < o.behaviours_.size(); ++j) {
                const Behaviour& b = *o.behaviours_[j];
                // A behaviour that has not started is listed whatever its idle bits say; it is
                // left out only once it has started and is marked idle for this step.
                if (b.enabled_ && !(b.started_ && (b.idleSteps_ & idleBit)))
                    list.entries.push_back({i, j});
            }
        }
        list.version = structureVersion_;
        list.stale = false;
    }
    const uint64_t version = structureVersion_;
    for (size_t k = 0; k < list.entries.size(); ++k) {
        const StepEntry e = list.entries[k];
        GameObject& o = *objects_[e.object];
        visit(o, e.behaviour);
        // Unchanged structure means the stored indices still hold. An idle bit set by now makes
        // the next pass rebuild the list without this behaviour.
        if (structureVersion_ == version) {
            if (o.behaviours_[e.behaviour]->idleSteps_ & idleBit)
                list.stale = true;
            continue;
        }
        // The step changed the scene: the rest of the pass sees the objects as
        // they are now, from just after this behaviour on.
        for (size_t i = e.object; i < objects_.size(); ++i) {
            GameObject& later = *objects_[i];
            if (i != e.object && !later.activeInHierarchy())
                continue;
            for (size_t j = i == e.object ? e.behaviour + 1 : 0; j < later.behaviours_.size(); ++j)
                visit(later, j);
        }
        return;
    }
}

void Runtime::startPass() {
    // Only a change of structure (a new, activated or enabled behaviour) can
    // give this pass something to do.
    if (startPassVersion_ == structureVersion_)
        return;
    // Read before the loop: if it is 7 and a Start raises it to 8, 7 is stored below and the next
    // frame does not skip the pass.
    const uint64_t seen = structureVersion_;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (!o.activeInHierarchy())
            continue;
        for (size_t j = 0; j < o.behaviours_.size(); ++j) {
            Behaviour& b = *o.behaviours_[j];
            if (b.started_ || !b.awakened_ || !b.isActiveAndEnabled())
                continue;
            // Set before the step, so Start runs once even if it throws.
            b.started_ = true;
            std::shared_ptr<Behaviour> keep = o.behaviours_[j];
            dispatch(b, "Start", [&] { b.Start(); });
        }
    }
    // A first frame that changed the structure has the pass run again next frame.
    startPassVersion_ = seen;
}

void Runtime::fixedStep() {
    time_.inFixedStep_ = true;
    time_.fixedTime_ += Time::kFixedDeltaTime;
    forEachStepper(fixedUpdaters_, Behaviour::kIdleFixedUpdate, [&](GameObject& o, size_t j) {
        Behaviour& b = *o.behaviours_[j];
        // A behaviour enabled after the start pass gets no FixedUpdate until it has started.
        if (b.started_ && b.enabled_ && !(b.idleSteps_ & Behaviour::kIdleFixedUpdate))
            dispatch(b, "FixedUpdate", [&] { b.FixedUpdate(); });
    });
    if (physics_)
        physics_->step(Time::kFixedDeltaTime);
    time_.inFixedStep_ = false;
}

void Runtime::frame(double realDelta) {
    // A negative or non-finite delta counts as zero, so the clocks never run backwards or turn
    // into NaN.
    if (!std::isfinite(realDelta) || realDelta < 0)
        realDelta = 0;
    ++time_.frame_;
    input_.latch();
    time_.unscaledDeltaTime_ = static_cast<float>(realDelta);
    time_.realtime_ += realDelta;
    // The cap comes before the time scale and touches scaled time only: after a long stall,
    // realtime_ takes the full delta while time_ takes a bounded one.
    time_.deltaTime_ =
        std::min(static_cast<float>(realDelta), Time::kMaximumDeltaTime) * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    log_.setClock(time_.frame_, time_.time_);

    // 1. first frames of behaviours that became active since the last frame
    startPass();

    // 2. physics at a fixed step of scaled time
    fixedAccumulator_ += time_.deltaTime_;
    // Spends the saved time in whole steps and carries the rest over. With a step of 0.02, a delta
    // of 0.05 gives two steps and leaves 0.01. The small slack keeps a rounding error from
    // delaying a step by a frame.
    while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        fixedStep();
    }

    // 3. every-frame steps (a behaviour enabled since the start pass starts here)
    forEachStepper(updaters_, Behaviour::kIdleUpdate, [&](GameObject& o, size_t j) {
        Behaviour& candidate = *o.behaviours_[j];
        // Leaves early, before the cost of copying the shared pointer below.
        if (candidate.started_ && (candidate.idleSteps_ & Behaviour::kIdleUpdate))
            return;
        std::shared_ptr<Behaviour> b = o.behaviours_[j];
        if (!b->awakened_ || !b->isActiveAndEnabled())
            return;
        // A behaviour that became active after the start pass gets its Start here, directly before
        // its first Update.
        if (!b->started_) {
            b->started_ = true;
            dispatch(*b, "Start", [&] { b->Start(); });
        }
        dispatch(*b, "Update", [&] { b->Update(); });
    });

    // 4. delayed calls, then sequences
    runDelayedCalls();
    runSequences(false);

    // 5. late steps
    forEachStepper(lateUpdaters_, Behaviour::kIdleLateUpdate, [&](GameObject& o, size_t j) {
        Behaviour& b = *o.behaviours_[j];
        if (b.started_ && b.enabled_ && !(b.idleSteps_ & Behaviour::kIdleLateUpdate))
            dispatch(b, "LateUpdate", [&] { b.LateUpdate(); });
    });

    // 6. end-of-frame waits
    runSequences(true);

    // 7. deferred destruction, then a requested scene switch
    destroyPass();
    // Follows the destroy pass, so a scene requested from an OnDestroy is still loaded in this
    // frame.
    switchScene();
    // Repeated here because destroyPass() returns early when nothing is to be destroyed.
    std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->state.running; });
}

void Runtime::applicationPause(bool paused) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        for (size_t j = 0; j < o.behaviours_.size(); ++j) {
            Behaviour& b = *o.behaviours_[j];
            // Goes without always, so among the awakened behaviours only active and enabled ones
            // hear of it.
            if (b.awakened_)
                dispatch(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); });
        }
    }
}

// Accepts a null behaviour, as when a sequence outlives its owner. With one, the entry reads like:
// Door on 'Gate' Update: message.
void Runtime::reportFault(const Behaviour* b, const char* step, const std::exception& e) {
    if (b && b->hasObject())
        log_.error(
            fmt::format("{} on '{}' {}: {}", typeName(*b), b->gameObject().name(), step, e.what()));
    else
        log_.error(fmt::format("{}: {}", step, e.what()));
}

} // namespace berm
