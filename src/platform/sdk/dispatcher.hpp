#pragma once
// The main-thread dispatcher and the worker threads of the stand-in SDKs.
//
// Any thread may post a job. A job posted on the main thread during frame N runs
// during frame N+1; a job posted on a worker thread runs during the next frame's
// drain after it was posted. The drain is run by the SDK environment's executor
// behaviour in its every-frame step (see SdkEnvironment), once per frame.
//
// Worker threads started by the SDKs are joined at the start of the next drain,
// so everything a worker posted is run by that drain: the outcome does not
// depend on how the threads were scheduled. A host without threads (the
// browser) runs the workers' steps on the main thread at that same point
// instead, so the outcome is the same.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/time.hpp"

namespace berm::sdk {

class MainThreadDispatcher {
public:
    using Job = std::function<void()>;

    // The thread that constructs it is the main thread; `time` gives its frame.
    explicit MainThreadDispatcher(const Time& time);

    // Thread-safe.
    void post(Job job);
    // Main thread: runs the jobs due in `frame`, in the order they were posted.
    // Jobs posted while it runs wait for the next drain. Returns how many ran.
    int drain(long frame);
    // Jobs waiting (thread-safe).
    size_t pending() const;
    // True on the main thread, outside a worker's step run there (which counts
    // as a worker's, so that it behaves as it would on a thread of its own).
    bool onMainThread() const;

private:
    struct Entry {
        Job job;
        long frame; // frame in which it was posted on the main thread; -1 from a worker
    };
    mutable std::mutex mutex_;
    std::vector<Entry> queue_;
    std::thread::id mainThread_;
    const Time* time_; // read on the main thread only
};

// Where the SDKs' worker steps run.
enum class WorkerMode {
    Threads,    // a thread each
    MainThread, // on the main thread, when the workers are joined
};

// The SDKs' worker threads.
class Workers {
public:
    explicit Workers(WorkerMode mode = WorkerMode::Threads) : mode_(mode) {}
    ~Workers() { joinAll(); }
    // Runs `job` on a new thread, or keeps it for the next joinAll().
    void spawn(std::function<void()> job);
    // Joins every thread started so far, including those started by a joined
    // one; without threads, runs the kept jobs (and those they spawn) in order.
    void joinAll();
    size_t running() const;
    WorkerMode mode() const { return mode_; }
    // True while this thread runs a worker's step kept for the main thread.
    static bool runningKeptStep();

private:
    const WorkerMode mode_;
    mutable std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::vector<std::function<void()>> kept_;
};

} // namespace berm::sdk
