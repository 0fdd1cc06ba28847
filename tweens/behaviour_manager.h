#pragma once
// BehaviourManager: the tween package's single clock. Every tween registers one
// callback taking a float (the elapsed time of the step) in one of seven lists,
// one per update mode, and the manager invokes each list at its own point of the
// frame with that point's time measure:
//
//   Manual        never by the manager (other code steps the tween)
//   Frame         in the manager's frame call            scaled frame delta
//   LateFrame     in the manager's late-frame call       scaled frame delta
//   FixedStep     in each fixed step                     fixed step length
//   UnscaledTime  at the end of the frame, after EndOfFrame   unscaled frame delta
//   EndOfFrame    at the end of the frame (after rendering)   scaled frame delta
//   BeginRender   once per frame, at the first camera pre-cull or begin-camera-
//                 rendering broadcast after the frame call    scaled frame delta
//
// The manager makes itself on the first AddEvent (a scene object named
// "BehaviourManager" that survives scene loads) and shuts off for good when the
// application quits or the manager is destroyed: registrations are refused from
// then on. The class-wide state belongs to one world (one run of the game); a new
// world starts from the Absent state again.
//
// A dispatch calls the callbacks of a list as it stood when the dispatch began,
// in registration order; a callback may be registered more than once. Removal
// takes out the last registration of an equal callback (same method, same
// object). Lists are values: a change made while a dispatch reads a list goes to
// a fresh copy, so the running dispatch is unaffected. Buffers are recycled, so a
// steady frame allocates nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace Flen {

// A callback taking the elapsed time: a method bound to an object. Two
// callbacks are equal when they call the same method on the same object.
struct UpdateCallback {
    void* target = nullptr;
    void (*invoke)(void* target, float t) = nullptr;

    void operator()(float t) const { invoke(target, t); }
    bool operator==(const UpdateCallback&) const = default;
    explicit operator bool() const { return invoke != nullptr; }

    // UpdateCallback::of<&ITween::OnUpdate>(tween)
    template <auto Method, typename C>
    static UpdateCallback of(C& object) {
        return {static_cast<void*>(&object), &thunk<Method, C>};
    }

private:
    template <auto Method, typename C>
    static void thunk(void* object, float t) {
        (static_cast<C*>(object)->*Method)(t);
    }
};

// One list of callbacks (see the top of this file).
class UpdateList {
public:
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    const std::vector<UpdateCallback>& items() const { return items_; }
    size_t count(const UpdateCallback& c) const;

    void append(const UpdateCallback& c);
    // Removes the last registration equal to `c`; false when there is none.
    bool remove_last(const UpdateCallback& c);
    void clear();
    // Calls the callbacks of the list as it stands now, in order. A callback
    // that throws ends the dispatch (the exception goes to the caller).
    void invoke(float t);

    // A run of consecutive callbacks with the same invoke function may be
    // handed to one call that steps them all (a tween kind's loop): same order,
    // same effect as calling them one by one.
    using RunInvoke = void (*)(const UpdateCallback* items, size_t n, float t);
    static void set_run(void (*invoke)(void*, float), RunInvoke run);

private:
    static RunInvoke run_of(void (*invoke)(void*, float));
    void make_writable();
    std::vector<UpdateCallback> items_;
    std::vector<std::vector<UpdateCallback>> retired_;  // buffers running dispatches read
    std::vector<std::vector<UpdateCallback>> spare_;    // recycled buffers
    uint32_t generation_ = 0;                           // bumped when items_ gets a new buffer
    int readers_ = 0;  // running dispatches reading the current buffer
    int depth_ = 0;    // running dispatches of this list
};

class BehaviourManager : public engine::Behaviour {
public:
    enum class Mode : int32_t {
        Manual = 0,
        Frame = 1,
        LateFrame = 2,
        FixedStep = 3,
        UnscaledTime = 4,
        EndOfFrame = 5,
        BeginRender = 6,
    };
    static constexpr int mode_count = 7;
    static bool valid_mode(Mode mode) { return int32_t(mode) >= 0 && int32_t(mode) < mode_count; }

    using Callback = UpdateCallback;
    using EventList = UpdateList;

    // --- class-wide state (main thread) --------------------------------------
    // The live manager, or none (reads as none once its object is gone).
    static inline engine::Ref<BehaviourManager> instance;
    // Once true, registration is refused for the rest of the run.
    static inline bool ApplicationQuit = false;
    // The seven lists, indexed by Mode.
    static inline std::array<EventList, mode_count> onEvents;
    // Armed by the frame call, run and disarmed by the first camera callback.
    static inline void (*onBeginRender)() = nullptr;

    // Appends `callback` to the list of `mode`; with `once`, a wrapper that takes
    // itself out of the list and then calls `callback`. Makes the manager when
    // there is none. Does nothing after shut-down. A mode outside the seven
    // values raises a fault.
    static void AddEvent(Mode mode, Callback callback, bool once = false);
    // Removes the last registration equal to `callback` from the list of `mode`;
    // does nothing without a live manager. A bad mode raises a fault.
    static void RemoveEvent(Mode mode, Callback callback);

    static EventList& list(Mode mode);
    // Back to the Absent state (a new world; tests).
    static void reset();
    // The class-wide state whole, to swap with the live one: a replay of a level
    // runs in a world of its own with a manager of its own.
    struct ClassState;
    static void swap_class_state(ClassState& other);

    // Lifecycle.
    void on_created() override;
    void on_frame() override;
    void on_late_frame() override;
    void on_fixed_step() override;
    void on_application_quit() override;
    void on_destroyed() override;
    // The end-of-frame timed sequence, started by name in on_created.
    engine::Sequence EndOfFrame();

private:
    struct OnceWrapper {
        Mode mode;
        Callback callback;
        static void run(void* self, float t);
    };
    static OnceWrapper& make_wrapper(Mode mode, Callback callback);
    static void check_mode(Mode mode);
    static void run_begin_render();
    void on_camera_callback();
    void dispatch(Mode mode, float t, const char* where);
    void unsubscribe_cameras();

    static inline std::vector<std::unique_ptr<OnceWrapper>> wrappers_;
    static inline std::vector<OnceWrapper*> free_wrappers_;

public:
    struct ClassState {
        engine::Ref<BehaviourManager> instance;
        bool application_quit = false;
        std::array<EventList, mode_count> events;
        void (*begin_render)() = nullptr;
        std::vector<std::unique_ptr<OnceWrapper>> wrappers;
        std::vector<OnceWrapper*> free_wrappers;
    };

private:

    uint64_t pre_cull_id_ = 0;
    uint64_t begin_rendering_id_ = 0;
    bool subscribed_ = false;
};

}  // namespace Flen

#include "engine/types/field_codec.h"

ENGINE_ENUM_NAMES(Flen::BehaviourManager::Mode, {"Manual", 0}, {"Frame", 1}, {"LateFrame", 2},
                  {"FixedStep", 3}, {"UnscaledTime", 4}, {"EndOfFrame", 5}, {"BeginRender", 6})
