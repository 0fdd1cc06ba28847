#pragma once
// The scheduler keeps every running timed sequence of a world. Sleeping
// sequences wait in one of four queues: a timing wheel of scaled wake times
// (timer_wheel.h), the next-frame list, the end-of-frame list and the
// fixed-step list. A frame only touches what is due; stale list entries (of
// stopped sequences) are dropped when they surface, and a stopped sequence
// leaves the wheel at once.
#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence/sequence.h"
#include "engine/sequence/timer_wheel.h"

namespace engine {

class Behaviour;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence synchronously to its first wait.
    SequenceHandle start(Behaviour& owner, Sequence sequence, std::string_view name);
    void stop(SequenceHandle handle);
    void stop_named(Behaviour& owner, std::string_view name);
    void stop_all(Behaviour& owner);
    bool running(SequenceHandle handle) const;
    bool has_named(const Behaviour& owner, std::string_view name) const;
    size_t running_count() const { return live_count_; }

    // Frame points. `now` is the scaled time of the frame. begin_frame opens a
    // frame: the next-frame waits taken before it are the ones resume_frame
    // resumes; waits taken later in the frame wait for the next frame.
    void begin_frame(double now);
    void resume_frame(double now);
    void resume_end_of_frame();
    void resume_fixed_step();

    // Destroys every sequence (world teardown).
    void clear();

    // Used by the waits.
    void wait_until(uint32_t slot, std::coroutine_handle<> h, double wake);
    void wait_next_frame(uint32_t slot, std::coroutine_handle<> h);
    void wait_end_of_frame(uint32_t slot, std::coroutine_handle<> h);
    void wait_fixed_step(uint32_t slot, std::coroutine_handle<> h);
    void report_fault(uint32_t slot, const std::exception& e);
    bool faulted(uint32_t slot) const { return slots_[slot].faulted; }
    double now() const { return now_; }
    void set_now(double now) { now_ = now; }

private:
    struct Slot {
        Sequence::Handle top;
        std::coroutine_handle<> current;
        Behaviour* owner = nullptr;
        std::string name;
        uint64_t token = 0;  // token of the queue entry that may resume it; 0 = none
        uint32_t generation = 1;
        uint32_t prev = 0, next = 0;  // the owner's list of sequences
        bool in_use = false;
        bool running = false;
        bool stop_requested = false;
        bool faulted = false;
    };
    struct Entry {
        uint32_t slot;
        uint64_t token;
    };

    uint32_t allocate(Behaviour& owner, std::string_view name);
    void release(uint32_t slot);
    void unlink(uint32_t slot);
    void resume(uint32_t slot);
    void resume_list(std::vector<Entry>& list, std::vector<Entry>& spare);
    uint64_t suspend(uint32_t slot, std::coroutine_handle<> h);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    TimerWheel timed_;
    std::vector<TimerWheel::Due> due_;
    std::vector<Entry> next_frame_, next_frame_due_;
    std::vector<Entry> end_of_frame_, end_of_frame_spare_;
    std::vector<Entry> fixed_, fixed_spare_;
    uint64_t next_token_ = 1;
    size_t live_count_ = 0;
    double now_ = 0.0;
};

}  // namespace engine
