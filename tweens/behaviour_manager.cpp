/*
 * Keeps one list of update callbacks per mode and runs each list at its point of the frame.
 * AddEvent creates the manager object on first use; its frame, late-frame and fixed-step calls, an
 * end-of-frame sequence and the camera signals then dispatch the lists. The lists, the wrappers
 * for one-time callbacks and the instance pointer are class state, swapped or reset per world.
 * Callbacks may edit a list while it is running, since the edit goes to a copy. After quit or
 * destruction AddEvent does nothing until that state is reset or swapped.
 */
#include "tweens/behaviour_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace Flen {

// --- EventList ----------------------------------------------------------------

size_t UpdateList::count(const UpdateCallback& c) const {
    return size_t(std::count(items_.begin(), items_.end(), c));
}

// A running dispatch reads the current buffer: retire it (it stays alive and
// unchanged until the dispatch ends) and carry on with a copy.
void UpdateList::make_writable() {
    if (readers_ == 0) return;
    std::vector<UpdateCallback> fresh;
    if (!spare_.empty()) {
        fresh = std::move(spare_.back());
        spare_.pop_back();
    }
    // Copy first, then move: moving a vector hands over its heap buffer, so the pointer a running
    // invoke holds stays valid inside retired_. A spare buffer brings its capacity along and can
    // save an allocation.
    fresh.assign(items_.begin(), items_.end());
    retired_.push_back(std::move(items_));
    items_ = std::move(fresh);
    // The new buffer has no readers yet. The new generation stops dispatches that began on the old
    // buffer from lowering this count when they end.
    ++generation_;
    readers_ = 0;
}

// A callback added during a dispatch is first called by the next one, because the running one
// keeps its buffer and length.
void UpdateList::append(const UpdateCallback& c) {
    make_writable();
    items_.push_back(c);
}

bool UpdateList::remove_last(const UpdateCallback& c) {
    auto it = std::find(items_.rbegin(), items_.rend(), c);
    if (it == items_.rend()) return false;
    // With duplicates the newest goes: for a, b, a the search stops at index 2. The position is
    // kept as an index because make_writable may replace the buffer the iterator points into.
    size_t index = size_t(items_.rend() - it) - 1;
    make_writable();
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    return true;
}

void UpdateList::clear() {
    if (items_.empty()) return;
    make_writable();
    items_.clear();
}

void UpdateList::invoke(float t) {
    // A destructor does the bookkeeping so that it also happens when a callback throws. Retired
    // buffers are recycled only when the outermost dispatch ends, as nested ones may still be
    // reading them.
    struct Scope {
        UpdateList& list;
        uint32_t generation;
        ~Scope() {
            if (generation == list.generation_) --list.readers_;
            if (--list.depth_ == 0) {
                for (auto& buffer : list.retired_) {
                    buffer.clear();
                    list.spare_.push_back(std::move(buffer));
                }
                list.retired_.clear();
            }
        }
    };
    const UpdateCallback* callbacks = items_.data();
    const size_t n = items_.size();
    ++readers_;
    ++depth_;
    Scope scope{*this, generation_};
    for (size_t i = 0; i < n;) {
        const auto f = callbacks[i].invoke;
        // Neighbours that share a function with a registered run go to it in one call, and the
        // rest are called singly. For f, f, g with a run for f, that is one call with two entries
        // and then g, so the order holds.
        const RunInvoke run = run_of(f);
        if (!run) {
            f(callbacks[i].target, t);
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < n && callbacks[end].invoke == f) ++end;
        run(callbacks + i, end - i, t);
        i = end;
    }
}

namespace {
struct RunEntry {
    void (*invoke)(void*, float);
    UpdateList::RunInvoke run;
};
// Few kinds give runs; a short table read in order.
constexpr size_t max_runs = 16;
std::array<RunEntry, max_runs> g_runs{};
size_t g_run_count = 0;
}  // namespace

// The first run registered for a function stays. Once the table is full a new pair is not stored,
// and its callbacks are called one by one.
void UpdateList::set_run(void (*invoke)(void*, float), RunInvoke run) {
    for (size_t i = 0; i < g_run_count; ++i)
        if (g_runs[i].invoke == invoke) return;
    if (g_run_count < max_runs) g_runs[g_run_count++] = {invoke, run};
}

UpdateList::RunInvoke UpdateList::run_of(void (*invoke)(void*, float)) {
    for (size_t i = 0; i < g_run_count; ++i)
        if (g_runs[i].invoke == invoke) return g_runs[i].run;
    return nullptr;
}

// --- registration ---------------------------------------------------------------

void BehaviourManager::check_mode(Mode mode) {
    if (!valid_mode(mode))
        engine::fault("update mode " + std::to_string(int32_t(mode)) +
                      " is not one of the seven modes (0 Manual .. 6 BeginRender)");
}

BehaviourManager::EventList& BehaviourManager::list(Mode mode) {
    check_mode(mode);
    return onEvents[size_t(mode)];
}

// The lists hold raw pointers to wrappers, so each is allocated separately and keeps its address
// while wrappers_ grows.
BehaviourManager::OnceWrapper& BehaviourManager::make_wrapper(Mode mode, Callback callback) {
    OnceWrapper* w;
    if (!free_wrappers_.empty()) {
        w = free_wrappers_.back();
        free_wrappers_.pop_back();
    } else {
        wrappers_.push_back(std::make_unique<OnceWrapper>());
        w = wrappers_.back().get();
    }
    w->mode = mode;
    w->callback = callback;
    return *w;
}

// Takes itself out of its list, then calls the wrapped callback. The wrapper is
// free for reuse before the call, so the callback may register a new one.
void BehaviourManager::OnceWrapper::run(void* self, float t) {
    auto* w = static_cast<OnceWrapper*>(self);
    // Both fields are copied out first, since the callback may register another one-time event and
    // overwrite this wrapper.
    const Mode mode = w->mode;
    const Callback callback = w->callback;
    onEvents[size_t(mode)].remove_last(Callback{w, &OnceWrapper::run});
    free_wrappers_.push_back(w);
    callback(t);
}

void BehaviourManager::AddEvent(Mode mode, Callback callback, bool once) {
    check_mode(mode);
    if (ApplicationQuit) return;
    // The manager must exist before the append: on_created clears every list and would drop a
    // callback added earlier.
    if (!instance) {
        engine::SceneObject& o = engine::World::current().create_object("BehaviourManager");
        o.add_component<BehaviourManager>();  // its created call runs here
    }
    EventList& l = onEvents[size_t(mode)];
    if (!once) {
        l.append(callback);
    } else {
        OnceWrapper& w = make_wrapper(mode, callback);
        l.append(Callback{&w, &OnceWrapper::run});
    }
}

void BehaviourManager::RemoveEvent(Mode mode, Callback callback) {
    check_mode(mode);
    if (!instance) return;
    EventList& l = onEvents[size_t(mode)];
    if (l.empty()) return;
    l.remove_last(callback);
}

// Unlike clear, this replaces the lists along with their counters and buffers, so no dispatch may
// be running. The free list points into wrappers_, so the two are emptied together.
void BehaviourManager::reset() {
    instance = nullptr;
    ApplicationQuit = false;
    for (EventList& l : onEvents) l = EventList();
    onBeginRender = nullptr;
    free_wrappers_.clear();
    wrappers_.clear();
}

// Each world starts without a manager.
void BehaviourManager::swap_class_state(ClassState& other) {
    // The lists point at the wrappers, so all of this state has to change hands together.
    std::swap(instance, other.instance);
    std::swap(ApplicationQuit, other.application_quit);
    std::swap(onEvents, other.events);
    std::swap(onBeginRender, other.begin_render);
    std::swap(wrappers_, other.wrappers);
    std::swap(free_wrappers_, other.free_wrappers);
}

void install_tween_reset() {
    engine::World::on_create([](engine::World&) { BehaviourManager::reset(); });
}

// --- the manager's lifecycle ------------------------------------------------------

void BehaviourManager::on_created() {
    instance = this;
    for (EventList& l : onEvents) l.clear();
    object().set_survive_scene_load(true);
    start_sequence("EndOfFrame");
    auto& cameras = world().service<engine::Cameras>();
    pre_cull_id_ = cameras.pre_cull.subscribe([this](engine::Camera&) { on_camera_callback(); });
    begin_rendering_id_ =
        cameras.begin_camera_rendering.subscribe([this](engine::Camera&) { on_camera_callback(); });
    subscribed_ = true;
}

// The callbacks run inside the world's guard, with where as the label; an empty list skips it.
void BehaviourManager::dispatch(Mode mode, float t, const char* where) {
    EventList& l = onEvents[size_t(mode)];
    if (l.empty()) return;
    world().guarded(*this, where, [&] { l.invoke(t); });
}

void BehaviourManager::on_frame() {
    dispatch(Mode::Frame, world().time.delta, "Frame");
    // Armed every frame after the Frame callbacks, even when no BeginRender callback is registered
    // yet, so one added before the first camera still runs this frame.
    onBeginRender = &run_begin_render;
}

void BehaviourManager::run_begin_render() {
    EventList& l = onEvents[size_t(Mode::BeginRender)];
    if (!l.empty()) l.invoke(engine::World::current().time.delta);
}

// Camera pre-cull and begin-camera-rendering: the first of them after the frame
// call runs the armed BeginRender dispatch; later cameras find it disarmed.
void BehaviourManager::on_camera_callback() {
    void (*action)() = onBeginRender;
    // Disarmed before the call, so a camera signal raised from within the action does not run it
    // again.
    onBeginRender = nullptr;
    if (action) world().guarded(*this, "BeginRender", action);
}

void BehaviourManager::on_late_frame() {
    dispatch(Mode::LateFrame, world().time.delta, "LateFrame");
}

void BehaviourManager::on_fixed_step() {
    dispatch(Mode::FixedStep, world().time.fixed_delta, "FixedStep");
}

engine::Sequence BehaviourManager::EndOfFrame() {
    const engine::WaitEndOfFrame wait = engine::end_of_frame();
    for (;;) {
        co_await wait;
        dispatch(Mode::EndOfFrame, world().time.delta, "EndOfFrame");
        // Both modes run at the same point of the frame; only the delta they receive differs.
        dispatch(Mode::UnscaledTime, world().time.unscaled_delta, "UnscaledTime");
    }
}

void BehaviourManager::unsubscribe_cameras() {
    // Quit and destruction both come here, and the flag makes the second call do nothing.
    if (!subscribed_) return;
    auto& cameras = world().service<engine::Cameras>();
    cameras.pre_cull.unsubscribe(pre_cull_id_);
    cameras.begin_camera_rendering.unsubscribe(begin_rendering_id_);
    subscribed_ = false;
}

void BehaviourManager::on_application_quit() {
    stop_sequence("EndOfFrame");
    unsubscribe_cameras();
    onBeginRender = nullptr;
    for (EventList& l : onEvents) l.clear();
    instance = nullptr;
    ApplicationQuit = true;
}

// The camera handlers go too: they would otherwise call a manager that is gone.
void BehaviourManager::on_destroyed() {
    unsubscribe_cameras();
    onBeginRender = nullptr;
    for (EventList& l : onEvents) l.clear();
    ApplicationQuit = true;
}

}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::BehaviourManager, "BehaviourManager") {
    // The name must match the one given to start_sequence and stop_sequence.
    t.sequence("EndOfFrame", &Flen::BehaviourManager::EndOfFrame);
}
}  // namespace Flen
