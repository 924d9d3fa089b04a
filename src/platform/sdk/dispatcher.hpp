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
// depend on how the threads were scheduled.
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
    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }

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

// The SDKs' worker threads.
class Workers {
public:
    ~Workers() { joinAll(); }
    // Runs `job` on a new thread.
    void spawn(std::function<void()> job);
    // Joins every thread started so far, including those started by a joined one.
    void joinAll();
    size_t running() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::thread> threads_;
};

} // namespace berm::sdk
