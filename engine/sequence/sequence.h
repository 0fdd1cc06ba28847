#pragma once
// Timed sequences: C++20 coroutines returning Sequence that run on a behaviour.
//
//   engine::Sequence blast() {
//       shake();
//       co_await engine::wait_seconds(2.0f);   // scaled seconds
//       co_await engine::next_frame();
//       co_await engine::end_of_frame();
//       co_await engine::next_fixed_step();
//       co_await other_sequence();             // runs a nested sequence to its end
//   }
//
// A sequence starts synchronously up to its first wait when a behaviour starts it
// (Behaviour::start_sequence), and is then resumed by the world's scheduler. It ends
// when its body returns, when it is stopped (by name or all at once) and when its
// object is deactivated or destroyed. A fault inside it logs one fault line and
// ends that sequence only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/sequence/frame_pool.h"

namespace engine {

class Scheduler;

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;       // the world's scheduler it runs in
        uint32_t slot = 0;                    // scheduler slot of the top-level sequence
        std::coroutine_handle<> parent;       // the sequence awaiting this one, if nested
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames are pooled (frame_pool.h): starting a sequence allocates nothing
        // once one of its size has ended before.
        static void* operator new(std::size_t size) { return frame_pool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            frame_pool::release(frame, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it nested, in the same scheduler slot, to its end.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Waits. Each suspends the running sequence until the stated point.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Scaled seconds; a wait of 0 or less resumes on the next frame.
inline WaitSeconds wait_seconds(float seconds) { return {seconds}; }
inline WaitNextFrame next_frame() { return {}; }
inline WaitEndOfFrame end_of_frame() { return {}; }
inline WaitFixedStep next_fixed_step() { return {}; }

// Identifies a started sequence of one world's scheduler; reads as not
// running once it has ended.
struct SequenceHandle {
    Scheduler* scheduler = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool running() const;
    void stop() const;
};

}  // namespace engine
