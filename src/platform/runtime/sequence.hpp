#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour and resumed by the runtime.
//
//   Sequence Countdown() {
//       co_await WaitSeconds{1.0f};     // scaled game time
//       co_await WaitRealSeconds{0.5f}; // real time, also while paused
//       co_await NextFrame{};           // the next frame's sequence pass
//       co_await EndOfFrame{};          // after this frame's late steps
//       co_await Other();               // runs another sequence to its end
//   }
//
// A sequence stops at its next wait once its object is deactivated or destroyed,
// and ends with its scene.
#include <coroutine>
#include <exception>
#include <utility>

namespace berm {

enum class WaitKind { None, Scaled, Real, NextFrame, EndOfFrame };

// Shared state of one running sequence (its outermost coroutine and the nested
// ones it awaits). Owned by the runtime's scheduler.
struct SequenceTask {
    WaitKind wait = WaitKind::None;
    double amount = 0;  // seconds asked for by the latest wait
    double until = 0;   // its deadline in game time or real time, by wait kind
    long frame = 0;     // frame in which the wait was issued
    std::coroutine_handle<> leaf; // innermost suspended coroutine
    bool cancelled = false;
    bool running = false;
};

class Sequence {
public:
    struct promise_type {
        SequenceTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_)
            handle_.destroy();
    }

    bool valid() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it inside the caller's task until it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
        handle_.promise().task = parent.promise().task;
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
    }

private:
    Handle handle_;
};

namespace detail {
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    template <class P> void park(std::coroutine_handle<P> h, WaitKind kind, double amount) const {
        SequenceTask* task = h.promise().task;
        task->wait = kind;
        task->amount = amount; // the scheduler turns the amount into a deadline
        task->leaf = h;
    }
};
} // namespace detail

struct WaitSeconds : detail::WaitBase {
    float seconds = 0;
    WaitSeconds(float s) : seconds(s) {}
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        park(h, WaitKind::Scaled, seconds);
    }
};

struct WaitRealSeconds : detail::WaitBase {
    float seconds = 0;
    WaitRealSeconds(float s) : seconds(s) {}
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        park(h, WaitKind::Real, seconds);
    }
};

struct NextFrame : detail::WaitBase {
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        park(h, WaitKind::NextFrame, 0);
    }
};

struct EndOfFrame : detail::WaitBase {
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        park(h, WaitKind::EndOfFrame, 0);
    }
};

} // namespace berm
