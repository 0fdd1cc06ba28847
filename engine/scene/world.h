#pragma once
// The world: the live scene objects, the lifecycle of their components, the
// frame loop, its services and the sequence scheduler. Scene files and prefabs
// are loaded by the scene service of engine/data (engine::scenes(world)). The runner has one
// world; a test may keep several and step them in turn.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/time.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object_index.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scheduler.h"

namespace engine {

class World;
struct WorldInternal;

// A per-world system (physics, cameras, interface routing, a package's frame
// hooks). Made on first use by World::service<T>(), with the world as its
// constructor argument; destroyed after the world's objects.
class WorldService {
public:
    virtual ~WorldService() = default;
};


class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in: the one being stepped, loaded or driven by
    // a console line (a Scope), else the latest made of the live worlds.
    static World& current();
    static bool exists();
    // Makes a world the current one until the scope ends; the world current
    // before comes back (when it still lives).
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    Time time;
    // The clock as the current frame began, before its delta was added.
    const Time& time_at_frame_start() const { return time_at_frame_start_; }
    Scheduler& scheduler() { return scheduler_; }
    // Scaled time not yet run as fixed steps: with `time`, the world's whole
    // clock (a replay starts a second world on the clock of the first).
    double fixed_accumulator() const { return fixed_accumulator_; }
    void set_fixed_accumulator(double seconds) { fixed_accumulator_ = seconds; }

    template <typename T>
    T& service() {
        static const size_t id = next_service_id();
        if (services_.size() <= id) services_.resize(id + 1);
        if (!services_[id]) services_[id] = std::make_unique<T>(*this);
        return static_cast<T&>(*services_[id]);
    }
    // Called for every world as it is made, in the order the layers' install
    // functions added them (the app's install sequence: engine, platform, kit,
    // tweens, indicators, game): a package sets up its service, whose hooks
    // join their stage's list in that order. Adding the same call again
    // changes nothing.
    static void on_create(void (*init)(World&));
    // Runs the on_create initialisers in order (the constructor does).
    void initialise_services();

    // --- objects -----------------------------------------------------------
    // A new active object (a root, or the last child of `parent`).
    SceneObject& create_object(std::string name, Transform* parent = nullptr);
    // Copies an object or prefab template with its hierarchy, components and
    // field values; references inside the copy point at the copies. The copy's
    // created calls run inside this call when it is active.
    SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             Transform* parent = nullptr);

    // Active objects only, indexed. find returns the first made active.
    SceneObject* find(std::string_view name) const;
    SceneObject& require(std::string_view name) const;  // raises a fault
    SceneObject* find_with_tag(std::string_view tag) const;
    void find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const;
    // A path of names from a root ("Canvas/Panel"); includes inactive objects.
    SceneObject* find_path(std::string_view path) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t object_count() const { return object_count_; }
    // Objects made so far (created, copied or read), for counting what a frame made.
    uint64_t objects_made() const { return objects_made_; }

    // --- templates ---------------------------------------------------------
    // Builds an inactive template object that belongs to no scene (prefabs are
    // templates too); instantiate copies it.
    SceneObject& create_template(std::string name);
    // Deletes an unspawned subtree without any calls (what a reader built and
    // nobody spawned).
    void discard(SceneObject* o) {
        detach(*o);
        delete_subtree(o);
    }

    // --- frame -------------------------------------------------------------
    // One frame of the host, in this order:
    //  1. input hooks   1b. simulation hooks (the crowd's steering, before the behaviours)
    //  2. scene hooks (a requested or finished scene load replaces the scene)
    //  3. fixed steps (behaviours, physics hooks, fixed-step waits)
    //  4. before-first-frame calls   5. frame calls   6. sequences due resume
    //  7. late-frame calls     8. deferred destruction
    //  9. render hooks (cameras' broadcasts, drawing)   10. end-of-frame waits
    // 11. end hooks           12. deferred destruction again (what the end-of-frame
    //     waits and end hooks destroyed goes before the next frame)
    // Each hook list is a stage; a service subscribes to the stage its hook
    // belongs to. Hooks of one stage run in the order their services were made
    // (on_create, then first use).
    void step_frame(float unscaled_delta);
    void step_frames(int count, float unscaled_delta);
    void step_seconds(double seconds, float unscaled_delta);

    CallbackList<> input_hooks;
    CallbackList<> simulation_hooks;  // after the input hooks, before the behaviours
    CallbackList<> scene_hooks;    // the scene service's replacing of the scene
    CallbackList<> physics_hooks;  // once per fixed step, after behaviours' fixed steps
    CallbackList<> render_hooks;
    CallbackList<> end_hooks;      // after the end-of-frame waits
    // As a scene is replaced: after the old scene's objects went, before the
    // new one's come in. Services forget what belonged to the old scene here
    // (its noises, its counters), so a scene played again in one run plays as
    // it did the first time.
    CallbackList<> scene_out_hooks;

    // The folder scenes, prefabs and the other assets are read from.
    std::string assets_dir = "assets";

    // Application quit: the quit calls of every behaviour, then the flag.
    void quit();
    bool quit_requested() const { return quit_requested_; }

    // The log of moves: from want_moves() on, every transform whose pose or
    // parent changes (Transform::stamp) is logged once until the next
    // take_moved(), which hands the log over (replacing `out`) and starts
    // another. Ids of transforms gone since find nothing.
    void want_moves();
    void take_moved(std::vector<ObjectId>& out);

    // Catches a fault from a call into game code and writes the fault line.
    template <typename F>
    void guarded(Component& c, const char* where, F&& f) {
        try {
            f();
        } catch (const Fault& e) {
            c.log_fault(where, e.what());
        }
    }

private:
    // Reached by scene objects, components and the scene service through
    // WorldInternal (internal/world_internal.h).
    friend struct WorldInternal;
    void refresh_live(Component& c);
    void request_destroy(SceneObject& o);
    void request_destroy(Component& c);
    void attach_root(SceneObject& o);
    // A new object's one attach step: under parent, or a root when it is null.
    void attach(SceneObject& o, Transform* parent);
    void detach(SceneObject& o);
    void log_move(Transform& t);
    void update_activity(SceneObject& o);
    void index_rename(SceneObject& o, const std::string& old_name);
    void index_retag(SceneObject& o, const std::string& old_tag);
    void spawn(SceneObject& o);
    SceneObject* make_object(std::string name);
    void keep_template(SceneObject& root);
    void replace_roots(std::vector<SceneObject*> roots);

    struct PhaseList {
        std::vector<Behaviour*> items;
        size_t holes = 0;
        int running = 0;
    };

    void set_activity(SceneObject& o, bool parent_active);
    void phase_add(Behaviour& b);
    void phase_remove(Behaviour& b);
    void run_phase(Phase p);
    void run_starts();
    void run_fixed_steps();
    void process_destroys();
    void destroy_now(SceneObject& o);
    void disable_subtree(SceneObject& o);
    void destroyed_subtree(SceneObject& o);
    void delete_subtree(SceneObject* o);
    void destroy_component_now(Component& c);
    void unload_scene();

    static size_t next_service_id();
    Scheduler scheduler_;
    std::vector<std::unique_ptr<WorldService>> services_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> templates_;
    ObjectIndex names_, tags_;
    PhaseList phases_[phase_count];
    // Where each behaviour stands in the phase lists (-1: not in it), by object
    // slot: kept here so a behaviour's own block stays small.
    struct PhaseIndex {
        int32_t at[phase_count] = {-1, -1, -1};
    };
    std::vector<PhaseIndex> phase_index_;
    PhaseIndex& phase_index(const Behaviour& b);
    std::vector<Behaviour*> pending_start_;
    std::vector<ObjectId> destroy_objects_, destroy_components_;
    double fixed_accumulator_ = 0.0;
    Time time_at_frame_start_;
    size_t object_count_ = 0;
    uint64_t objects_made_ = 0;
    bool quit_requested_ = false;
    bool moves_wanted_ = false;
    std::vector<ObjectId> moved_;
};

}  // namespace engine
