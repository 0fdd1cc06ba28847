#include "engine/scene/scheduler.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/scene/behaviour.h"

namespace engine {

Scheduler::Scheduler() : slots_(1) {}

Scheduler::~Scheduler() { clear(); }

uint32_t Scheduler::allocate(Behaviour& owner, std::string_view name) {
    uint32_t s;
    if (!free_.empty()) {
        s = free_.back();
        free_.pop_back();
    } else {
        s = uint32_t(slots_.size());
        slots_.emplace_back();
        // At most every sequence falls due in one frame: room for that now, so
        // no frame has to grow the list.
        if (due_.capacity() < slots_.capacity()) due_.reserve(slots_.capacity());
    }
    // Taken only after emplace_back, which may move the slots.
    Slot& slot = slots_[s];
    slot.in_use = true;
    slot.owner = &owner;
    slot.name.assign(name);
    slot.token = 0;
    slot.running = slot.stop_requested = slot.faulted = false;
    // Link at the end of the owner's list.
    slot.next = 0;
    slot.prev = 0;
    if (owner.first_sequence_ == 0) {
        owner.first_sequence_ = s;
    } else {
        slots_[owner.last_sequence_].next = s;
        slot.prev = owner.last_sequence_;
    }
    owner.last_sequence_ = s;
    ++live_count_;
    return s;
}

void Scheduler::unlink(uint32_t s) {
    // Safe to call twice: stop() unlinks a running sequence early, and release() then finds no
    // owner and returns. A zero prev or next marks an end of the list, where the owner's first or
    // last number is updated instead.
    Slot& slot = slots_[s];
    if (!slot.owner) return;
    if (slot.prev) slots_[slot.prev].next = slot.next;
    else slot.owner->first_sequence_ = slot.next;
    if (slot.next) slots_[slot.next].prev = slot.prev;
    else slot.owner->last_sequence_ = slot.prev;
    slot.prev = slot.next = 0;
    slot.owner = nullptr;
}

void Scheduler::release(uint32_t s) {
    Slot& slot = slots_[s];
    assert(slot.in_use && !slot.running);
    unlink(s);
    // The handle is taken out and the slot fully freed before the frame is destroyed. Destructors
    // in the frame may call the scheduler and even grow slots_, so the slot reference is not used
    // after that.
    Sequence::Handle top = slot.top;
    slot.top = {};
    slot.current = {};
    slot.in_use = false;
    slot.token = 0;
    timed_.remove(s);
    // Makes old handles stale. A handle {3, 1} stops matching once slot 3 moves to generation 2,
    // even if another sequence then takes the slot.
    ++slot.generation;
    free_.push_back(s);
    --live_count_;
    // Destroying the top frame destroys nested frames it owns.
    if (top) top.destroy();
}

SequenceHandle Scheduler::start(Behaviour& owner, Sequence sequence, std::string_view name) {
    if (!sequence.valid()) return {};
    uint32_t s = allocate(owner, name);
    Sequence::Handle h = sequence.release();
    h.promise().scheduler = this;
    h.promise().slot = s;
    slots_[s].top = h;
    slots_[s].current = h;
    SequenceHandle handle{this, s, slots_[s].generation};
    resume(s);
    return handle;
}

void Scheduler::resume(uint32_t s) {
    Slot& slot = slots_[s];
    // Real tokens start at 1, so 0 matches no queued entry and nothing can resume the sequence a
    // second time while it runs.
    slot.token = 0;
    slot.running = true;
    std::coroutine_handle<> h = slot.current;
    h.resume();
    Slot& after = slots_[s];  // slots_ may have grown while it ran
    after.running = false;
    // A fault in a nested sequence leaves the top frame unfinished, so done() alone would miss it.
    // A sequence stopped during its run may have queued one more wait; release() clears its token
    // and takes it off the wheel.
    if (after.stop_requested || after.faulted || after.top.done()) release(s);
}

uint64_t Scheduler::suspend(uint32_t s, std::coroutine_handle<> h) {
    Slot& slot = slots_[s];
    slot.current = h;
    // Each wait gets a new token, so an entry left from an earlier wait, or from an earlier user
    // of the slot, no longer matches.
    slot.token = next_token_++;
    return slot.token;
}

void Scheduler::wait_until(uint32_t s, std::coroutine_handle<> h, double wake) {
    timed_.insert(s, wake, suspend(s, h));
}

void Scheduler::wait_next_frame(uint32_t s, std::coroutine_handle<> h) {
    next_frame_.push_back({s, suspend(s, h)});
}

void Scheduler::wait_end_of_frame(uint32_t s, std::coroutine_handle<> h) {
    end_of_frame_.push_back({s, suspend(s, h)});
}

void Scheduler::wait_fixed_step(uint32_t s, std::coroutine_handle<> h) {
    fixed_.push_back({s, suspend(s, h)});
}

void Scheduler::report_fault(uint32_t s, const std::exception& e) {
    Slot& slot = slots_[s];
    // Only marks the slot: the coroutine is still executing here, and resume() frees it once
    // control returns.
    slot.faulted = true;
    std::string where = "sequence \"" + slot.name + "\"";
    if (slot.name.empty()) where = "a sequence";
    if (slot.owner) slot.owner->log_fault(where, e.what());
    else Log::fault("Fault in " + where + " of a behaviour that is gone: " + e.what());
}

void Scheduler::stop(SequenceHandle h) {
    if (!running(h)) return;
    Slot& slot = slots_[h.slot];
    if (slot.running) {
        // It is running now (it stopped itself, or its object went while it ran):
        // it is freed when it next suspends. Leave its behaviour's list at once, as
        // the behaviour itself may be deleted before then.
        slot.stop_requested = true;
        slot.token = 0;
        timed_.remove(h.slot);
        unlink(h.slot);
    } else {
        release(h.slot);
    }
}

void Scheduler::stop_named(Behaviour& owner, std::string_view name) {
    uint32_t s = owner.first_sequence_;
    while (s) {
        uint32_t next = slots_[s].next;
        if (slots_[s].name == name && !slots_[s].stop_requested) stop({this, s, slots_[s].generation});
        s = next;
    }
}

void Scheduler::stop_all(Behaviour& owner) {
    uint32_t s = owner.first_sequence_;
    while (s) {
        uint32_t next = slots_[s].next;
        if (!slots_[s].stop_requested) stop({this, s, slots_[s].generation});
        s = next;
    }
}

bool Scheduler::running(SequenceHandle h) const {
    return h.scheduler == this && h.slot != 0 && h.slot < slots_.size() && slots_[h.slot].in_use &&
           slots_[h.slot].generation == h.generation && !slots_[h.slot].stop_requested;
}

bool Scheduler::has_named(const Behaviour& owner, std::string_view name) const {
    for (uint32_t s = owner.first_sequence_; s; s = slots_[s].next)
        if (slots_[s].name == name && !slots_[s].stop_requested) return true;
    return false;
}

void Scheduler::resume_list(std::vector<Entry>& list, std::vector<Entry>& spare) {
    if (list.empty()) return;
    // Sequences that wait again while the list runs go into the fresh list.
    std::swap(list, spare);
    // New waits are pushed to the other vector, so this loop's references stay valid and a
    // sequence that waits again in a loop runs once per call.
    for (const Entry& e : spare) {
        if (slots_[e.slot].token == e.token) resume(e.slot);
    }
    spare.clear();
}

void Scheduler::begin_frame(double now) {
    now_ = now;
    // Relies on resume_frame() having emptied next_frame_due_, so that next_frame_ starts the
    // frame empty.
    std::swap(next_frame_, next_frame_due_);
}

void Scheduler::resume_frame(double now) {
    now_ = now;
    // Only the waits taken before this frame began; those taken since (in
    // fixed steps, frame calls, or by the sequences resumed here) are next frame's.
    for (size_t i = 0; i < next_frame_due_.size(); ++i) {
        // Copied, and the size read anew each pass, so a clear() made by a resumed sequence simply
        // ends the loop.
        Entry e = next_frame_due_[i];
        if (slots_[e.slot].token == e.token) resume(e.slot);
    }
    next_frame_due_.clear();
    // Those waking by now, earliest first; one stopped by an earlier one stays asleep.
    timed_.collect_due(now, due_);
    // The sleepers' slots and frames have gone cold while they slept: ask for
    // them all before resuming the first.
    for (const TimerWheel::Due& d : due_) __builtin_prefetch(&slots_[d.slot]);
    // A separate pass, as it reads the handle from the slot that the first pass asked for.
    for (const TimerWheel::Due& d : due_) __builtin_prefetch(slots_[d.slot].current.address());
    for (size_t i = 0; i < due_.size(); ++i) {
        const TimerWheel::Due d = due_[i];
        // The wheel carries the wait's token as its order, so this is the same staleness test as
        // for the lists.
        if (slots_[d.slot].token == d.order) resume(d.slot);
    }
}

void Scheduler::resume_end_of_frame() { resume_list(end_of_frame_, end_of_frame_spare_); }
void Scheduler::resume_fixed_step() { resume_list(fixed_, fixed_spare_); }

void Scheduler::clear() {
    for (uint32_t s = 1; s < slots_.size(); ++s) {
        // A running slot is left alone, since a coroutine may be destroyed only while it is
        // suspended.
        if (slots_[s].in_use && !slots_[s].running) release(s);
    }
    timed_.clear();
    next_frame_.clear();
    next_frame_due_.clear();
    end_of_frame_.clear();
    fixed_.clear();
}

// --- the coroutine side ---------------------------------------------------

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && !p.scheduler->faulted(p.slot)) return p.parent;
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const Fault& f) {
        scheduler->report_fault(slot, f);
    }
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    // A nested sequence waits in its parent's scheduler, in its parent's slot.
    handle_.promise().scheduler = parent.promise().scheduler;
    handle_.promise().slot = parent.promise().slot;
    handle_.promise().parent = parent;
    return handle_;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    Scheduler& s = *h.promise().scheduler;
    if (seconds <= 0.0f) s.wait_next_frame(h.promise().slot, h);
    else s.wait_until(h.promise().slot, h, s.now() + double(seconds));
}
void WaitNextFrame::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->wait_next_frame(h.promise().slot, h);
}
void WaitEndOfFrame::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->wait_end_of_frame(h.promise().slot, h);
}
void WaitFixedStep::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->wait_fixed_step(h.promise().slot, h);
}

bool SequenceHandle::running() const { return scheduler && scheduler->running(*this); }
void SequenceHandle::stop() const {
    if (scheduler) scheduler->stop(*this);
}

}  // namespace engine
