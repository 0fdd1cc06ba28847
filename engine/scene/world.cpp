/*
 * Keeps the scene objects of a world and runs the hooks of their components through creation,
 * frames and destruction. An object is made, attached under a parent or to the roots, then
 * spawned. Spawning reaches set_activity, which fills the name and tag indexes and calls
 * refresh_live per component. From there a behaviour waits in the start queue until run_starts
 * puts it in the phase lists that run_phase walks. Destroy requests only queue an id, and
 * process_destroys carries them out at two points of step_frame. Hooks may change the lists being
 * walked, so the loops go by index, leave null holes or look objects up again by id.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/scene/copy.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/contexts.h"

namespace engine {

namespace {
// The behaviour a component is, by its registered type (no cast search).
Behaviour* as_behaviour(Component& c) {
    return c.type().is_behaviour() ? static_cast<Behaviour*>(&c) : nullptr;
}
World* g_world = nullptr;
// The live worlds, oldest first (a handful at most).
std::vector<World*>& live_worlds() {
    // A static inside the function is built on first use, so a world made during static
    // initialisation elsewhere still finds a ready list.
    static std::vector<World*> v;
    return v;
}
// Compares addresses without reading through w, so a pointer to a world already destroyed may be
// asked about. Null gives false.
bool is_live(const World* w) {
    const auto& v = live_worlds();
    return std::find(v.begin(), v.end(), w) != v.end();
}
}  // namespace

static std::vector<void (*)(World&)>& initialisers();

World::World()
    : names_(&SceneObject::name_place_), tags_(&SceneObject::tag_place_) {
    // Listed and made current before the initialisers run, so that World::current() inside them
    // gives this world.
    live_worlds().push_back(this);
    g_world = this;
    // Room for the behaviours a panel or a wave brings in at once, so bringing
    // one in during play does not allocate.
    pending_start_.reserve(256);
    initialise_services();
}

World::~World() {
    // Component destructors that ask for World::current() get the dying world. The scope ends
    // after the body, when this world has left the live list, so its destructor picks the previous
    // world or the newest live one.
    Scope scope(*this);
    scheduler_.clear();
    // Tear down without game calls: the program (or the test) is over.
    std::vector<SceneObject*> all = roots_;
    // Emptied before the deletes, so a component destructor that walks roots() or calls find_path
    // meets no freed object.
    roots_.clear();
    for (SceneObject* o : all) delete_subtree(o);
    for (SceneObject* t : templates_) delete_subtree(t);
    templates_.clear();
    // Services last: component destructors may still reach them.
    while (!services_.empty()) services_.pop_back();
    std::erase(live_worlds(), this);
    if (g_world == this) g_world = live_worlds().empty() ? nullptr : live_worlds().back();
}

// The counter is shared by all worlds, so a service type has the same slot in each. A world that
// first uses the type with id 3 grows its list to four, and slots it has not used stay null.
size_t World::next_service_id() {
    static size_t next = 0;
    return next++;
}

static std::vector<void (*)(World&)>& initialisers() {
    static std::vector<void (*)(World&)> v;
    return v;
}

// Only records the function: worlds already made do not run it by this call.
void World::on_create(void (*init)(World&)) {
    auto& v = initialisers();
    if (std::find(v.begin(), v.end(), init) == v.end()) v.push_back(init);
}

void World::initialise_services() {
    for (auto init : initialisers()) init(*this);
}

World& World::current() {
    // The assert is gone in builds with NDEBUG, so code that may run without a world asks exists()
    // first.
    assert(g_world && "no world exists");
    return *g_world;
}
bool World::exists() { return g_world != nullptr; }

World::Scope::Scope(World& world) : previous_(g_world) { g_world = &world; }

// The previous world may have been destroyed inside the scope, or there was none. In both cases
// the newest live world takes over, or null when none is left.
World::Scope::~Scope() {
    if (is_live(previous_)) g_world = previous_;
    else g_world = live_worlds().empty() ? nullptr : live_worlds().back();
}

// --- objects ----------------------------------------------------------------

SceneObject* World::make_object(std::string name) {
    ++object_count_;
    ++objects_made_;
    return new SceneObject(*this, std::move(name));
}

SceneObject& World::create_object(std::string name, Transform* parent) {
    SceneObject* o = make_object(std::move(name));
    // Attached before it is spawned, because spawn reads the parent's activity. The other way
    // round, a child of an inactive parent would count as an active root and get its created
    // calls.
    attach(*o, parent);
    spawn(*o);
    return *o;
}

// Not spawned, so set_activity keeps it inactive whatever active_self_ says, and its components
// get no hooks. listed_ tells detach that the object stands in roots_ or templates_.
SceneObject& World::create_template(std::string name) {
    SceneObject* o = make_object(std::move(name));
    o->listed_ = true;
    templates_.push_back(o);
    return *o;
}

// Marks the whole subtree before the first hook runs, since set_activity goes down the tree and
// leaves an unspawned child inactive.
void World::spawn(SceneObject& o) {
    o.spawned_ = true;
    for (Transform* c : o.transform_->children_) c->object().spawned_ = true;
    // Children of a spawned object are spawned too (whole subtree).
    std::vector<Transform*> stack(o.transform_->children_.begin(), o.transform_->children_.end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->object().spawned_ = true;
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
    update_activity(o);
}

void World::keep_template(SceneObject& root) {
    root.listed_ = true;
    templates_.push_back(&root);
}

void World::replace_roots(std::vector<SceneObject*> roots) {
    unload_scene();
    scene_out_hooks();
    // All roots are attached before the first is spawned, so a created hook in the first root can
    // already reach the last through find_path.
    for (SceneObject* r : roots) attach_root(*r);
    for (SceneObject* r : roots)
        if (Object::find(r->id())) spawn(*r);
}

void World::unload_scene() {
    // Ids instead of pointers, since a disabled or destroyed hook may itself delete another doomed
    // root. The lookup then finds nothing and the entry is skipped.
    std::vector<ObjectId> doomed;
    for (SceneObject* r : roots_)
        if (!r->survive_load_) doomed.push_back(r->id());
    // Disabled and destroyed calls first, for the whole scene; then the roots
    // leave the list in one pass and go.
    for (ObjectId id : doomed)
        if (auto* o = static_cast<SceneObject*>(Object::find(id))) {
            disable_subtree(*o);
            destroyed_subtree(*o);
        }
    // Looked up once more because hooks have run in between. A root that a hook detached has
    // listed_ false and is left alone here.
    std::vector<SceneObject*> gone;
    for (ObjectId id : doomed)
        if (auto* o = static_cast<SceneObject*>(Object::find(id)); o && o->listed_) {
            // Doubles as the mark for the erase_if below, which spares a search of roots_ for each
            // root. It relies on attach_root having set listed_ on everything in roots_.
            o->listed_ = false;
            gone.push_back(o);
        }
    std::erase_if(roots_, [](SceneObject* r) { return !r->listed_; });
    for (SceneObject* o : gone) delete_subtree(o);
}

void World::attach_root(SceneObject& o) {
    o.listed_ = true;
    roots_.push_back(&o);
}

void World::want_moves() {
    moves_wanted_ = true;
    moved_.clear();
    // The epoch is static, so the step reaches transforms of other worlds too. In a world that
    // never asked for moves, log_move drops what they report.
    ++Transform::move_epoch_;  // every transform logs its next change
}

void World::take_moved(std::vector<ObjectId>& out) {
    out.clear();
    // The swap gives the caller's old buffer to the next log, so a caller that passes the same
    // vector each time soon stops allocating.
    out.swap(moved_);
    ++Transform::move_epoch_;
}

void World::log_move(Transform& t) {
    if (moves_wanted_) moved_.push_back(t.id());
}

// Expects an object that stands nowhere yet: it is not taken out of an earlier parent or list.
// Under a parent listed_ stays false, as the parent's children_ holds the object.
void World::attach(SceneObject& o, Transform* parent) {
    if (!parent) return attach_root(o);
    o.transform_->parent_ = parent;
    o.transform_->moved();
    parent->children_.push_back(o.transform_);
}

// An object is under a parent, in one of the two lists, or in neither. The last case falls through
// unchanged, which lets discard take a tree that was never attached.
void World::detach(SceneObject& o) {
    Transform& t = *o.transform_;
    if (t.parent_) {
        auto& v = t.parent_->children_;
        v.erase(std::find(v.begin(), v.end(), &t));
        t.parent_ = nullptr;
        t.moved();
    } else if (o.listed_) {
        o.listed_ = false;
        // listed_ does not say which of the two lists holds the object, so both are searched.
        auto it = std::find(roots_.begin(), roots_.end(), &o);
        if (it != roots_.end()) roots_.erase(it);
        auto tt = std::find(templates_.begin(), templates_.end(), &o);
        if (tt != templates_.end()) templates_.erase(tt);
    }
}

SceneObject& World::instantiate(const SceneObject& original, Transform* parent) {
    Scope scope(*this);
    CopyContext ctx;
    SceneObject* copy = clone_tree(*this, original, ctx);
    // Runs once the whole tree is cloned, so a reference to an object further down can be pointed
    // at its copy. Spawning comes last, so created hooks see the copied values.
    copy_fields(original, ctx);
    attach(*copy, parent);
    spawn(*copy);
    return *copy;
}

SceneObject& World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
    Scope scope(*this);
    CopyContext ctx;
    SceneObject* copy = clone_tree(*this, original, ctx);
    copy_fields(original, ctx);
    attach(*copy, parent);
    // The pose is set before spawn, so on_created and on_enabled already see it.
    copy->transform_->set_position(position);
    copy->transform_->set_rotation(rotation);
    spawn(*copy);
    return *copy;
}

SceneObject* World::find(std::string_view name) const {
    return names_.first(name);
}

// Thrown inside a component hook, the Fault ends that hook alone: guarded or run_phase catches and
// logs it.
SceneObject& World::require(std::string_view name) const {
    if (SceneObject* o = find(name)) return *o;
    throw Fault("no active object named \"" + std::string(name) + "\"");
}

SceneObject* World::find_with_tag(std::string_view tag) const {
    return tags_.first(tag);
}

void World::find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const {
    tags_.all(tag, out);
}

// For "Canvas/Panel" the head is "Canvas" and "Panel" is searched below that root. Roots may share
// a name, so when the rest is not found under one, the next is tried.
SceneObject* World::find_path(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform_->find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

// Expects name_ to hold the new name already, with the old one passed in to find the entry. An
// inactive object has no entry and is added under its current name when it becomes active.
void World::index_rename(SceneObject& o, const std::string& old_name) {
    if (!o.active_in_hierarchy_) return;
    names_.remove(old_name, o);
    names_.add(o.name_, o);
}

void World::index_retag(SceneObject& o, const std::string& old_tag) {
    if (!o.active_in_hierarchy_) return;
    tags_.remove(old_tag, o);
    tags_.add(o.tag_, o);
}

// --- lifecycle --------------------------------------------------------------

void World::update_activity(SceneObject& o) {
    Transform* p = o.transform_->parent_;
    set_activity(o, p ? p->object().active_in_hierarchy_ : true);
}

void World::set_activity(SceneObject& o, bool parent_active) {
    bool now = parent_active && o.active_self_ && o.spawned_ && !o.destroy_pending_;
    // With no change here the children need no visit, since this object's activity is all they
    // take from above.
    if (now == o.active_in_hierarchy_) return;
    // Stored before any hook runs, so a hook that switches the object again starts from the new
    // state, and the checks below notice it.
    o.active_in_hierarchy_ = now;
    if (now) {
        names_.add(o.name_, o);
        tags_.add(o.tag_, o);
    } else {
        names_.remove(o.name_, o);
        tags_.remove(o.tag_, o);
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // created_ is never reset, so switching an object off and on does not create it twice. A
        // component whose object never becomes active gets neither a created nor a destroyed call.
        if (now && !c.created_ && !c.destroy_pending_) {
            c.created_ = true;
            guarded(c, "created", [&] { c.on_created(); });
        }
        // refresh_live does not stop sequences, so the loss of the object's activity does it here.
        if (!now)
            if (auto* b = as_behaviour(c)) scheduler_.stop_all(*b);
        refresh_live(c);
        if (o.active_in_hierarchy_ != now) return;  // a hook switched it back; that call went on
    }
    for (size_t i = 0; i < o.transform_->children_.size(); ++i) {
        set_activity(o.transform_->children_[i]->object(), now);
        if (o.active_in_hierarchy_ != now) return;
    }
}

// Compares the wanted state with live_ and acts only on a change, so repeated calls are harmless.
// live_ and the lists are updated before the hook, so a hook that flips enabled_ can come back in
// here and undo them properly.
void World::refresh_live(Component& c) {
    bool want = c.enabled_ && c.object_->active_in_hierarchy_ && !c.destroyed_called_ &&
                !c.destroy_pending_;
    if (want == c.live_) return;
    c.live_ = want;
    auto* b = c.type_->is_behaviour() ? static_cast<Behaviour*>(&c) : nullptr;
    if (want) {
        if (b) {
            // A behaviour that has not started goes to the queue instead of the phase lists, so no
            // frame call can precede its on_before_first_frame.
            if (b->started_) phase_add(*b);
            else if (!b->pending_start_) {
                b->pending_start_ = true;
                pending_start_.push_back(b);
            }
        }
        guarded(c, "enabled", [&] { c.on_enabled(); });
    } else {
        if (b) phase_remove(*b);
        guarded(c, "disabled", [&] { c.on_disabled(); });
    }
}

// New entries start at -1, so growing to slot 40 adds no false positions. The reference is good
// only until the next growth. Slots carry over to later objects, so phase_remove must run before a
// behaviour is deleted.
World::PhaseIndex& World::phase_index(const Behaviour& b) {
    const size_t slot = b.id().slot;
    if (slot >= phase_index_.size()) phase_index_.resize(slot + 1);
    return phase_index_[slot];
}

void World::phase_add(Behaviour& b) {
    uint8_t mask = b.type_->phases();
    PhaseIndex& index = phase_index(b);
    for (int p = 0; p < phase_count; ++p) {
        // A mask of 5 (binary 101) puts the behaviour in lists 0 and 2. A position already held is
        // kept, so adding twice does not call it twice.
        if (!(mask & (1u << p)) || index.at[p] >= 0) continue;
        index.at[p] = int32_t(phases_[p].items.size());
        phases_[p].items.push_back(&b);
    }
}

void World::phase_remove(Behaviour& b) {
    PhaseIndex& index = phase_index(b);
    for (int p = 0; p < phase_count; ++p) {
        int32_t i = index.at[p];
        if (i < 0) continue;
        // Left as a hole instead of erased, because run_phase may be walking this list and the
        // positions stored for the others must stay true.
        phases_[p].items[size_t(i)] = nullptr;
        ++phases_[p].holes;
        index.at[p] = -1;
    }
    if (b.pending_start_) {
        auto it = std::find(pending_start_.begin(), pending_start_.end(), &b);
        if (it != pending_start_.end()) *it = nullptr;
        b.pending_start_ = false;
    }
}

void World::run_phase(Phase phase) {
    PhaseList& list = phases_[int(phase)];
    ++list.running;
    // Behaviours added during the run wait for the next one. Indexing is needed because such an
    // addition may reallocate items.
    size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list.items[i];
        if (!b) continue;
        try {
            switch (phase) {
                case Phase::frame: b->on_frame(); break;
                case Phase::late_frame: b->on_late_frame(); break;
                case Phase::fixed_step: b->on_fixed_step(); break;
            }
        } catch (const Fault& e) {
            static const char* names[] = {"frame", "late frame", "fixed step"};
            b->log_fault(names[int(phase)], e.what());
        }
    }
    --list.running;
    // Only the outermost run closes holes, as moving entries would upset a run still walking them.
    // From A, null, C, null, E the entries C and E move to positions 1 and 2, the size becomes 3,
    // and the order holds.
    if (!list.running && list.holes) {
        size_t w = 0;
        for (size_t r = 0; r < list.items.size(); ++r) {
            Behaviour* b = list.items[r];
            if (!b) continue;
            phase_index(*b).at[int(phase)] = int32_t(w);
            list.items[w++] = b;
        }
        list.items.resize(w);
        list.holes = 0;
    }
}

void World::run_starts() {
    size_t n = pending_start_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = pending_start_[i];
        if (!b) continue;
        pending_start_[i] = nullptr;
        b->pending_start_ = false;
        if (!b->live_ || b->started_) continue;
        b->started_ = true;
        // Added before the hook, so a hook that disables its own behaviour takes it out again. As
        // starts come before the frame phase, the first on_frame follows in the same frame, while
        // fixed steps begin with the next.
        phase_add(*b);
        guarded(*b, "before first frame", [&] { b->on_before_first_frame(); });
    }
    // Starts queued while these ran wait for the next frame.
    pending_start_.erase(pending_start_.begin(), pending_start_.begin() + ptrdiff_t(n));
}

void World::run_fixed_steps() {
    // While paused the accumulator keeps its remainder. The negated test also turns away a NaN
    // fixed_delta.
    if (time.time_scale <= 0.0f || !(time.fixed_delta > 0.0f)) return;
    fixed_accumulator_ += double(time.delta);
    int steps = 0;
    // The steps a longest frame can hold, plus one for the carried remainder: 0.1 s at scale 1
    // with 0.02 s steps gives 6. The limit is applied before the cast, as a tiny fixed_delta could
    // give a value no int can hold.
    const double wanted = double(time.maximum_delta) * time.time_scale / time.fixed_delta + 1.0;
    const int max_steps = int(std::min(wanted, double(max_fixed_steps_per_frame)));
    // With 0.02 s steps, a delta of 0.05 runs two and carries 0.01, and the next 0.05 then runs
    // three. The 1e-9 keeps rounding from delaying a step that is due.
    while (fixed_accumulator_ >= double(time.fixed_delta) - 1e-9 && steps < max_steps) {
        fixed_accumulator_ -= double(time.fixed_delta);
        ++steps;
        time.fixed_time += double(time.fixed_delta);
        time.in_fixed_step = true;
        run_phase(Phase::fixed_step);
        physics_hooks();
        scheduler_.resume_fixed_step();
        time.in_fixed_step = false;
    }
    // At the cap the backlog is dropped, so one slow frame does not burden the following ones.
    if (steps == max_steps) fixed_accumulator_ = 0.0;
}

// --- destruction ------------------------------------------------------------

void World::request_destroy(SceneObject& o) {
    // The flag keeps an object from being queued twice. No hook runs here: they wait for
    // process_destroys.
    if (o.destroy_pending_) return;
    o.destroy_pending_ = true;
    destroy_objects_.push_back(o.id());
}

void World::request_destroy(Component& c) {
    if (c.destroy_pending_) return;
    c.destroy_pending_ = true;
    destroy_components_.push_back(c.id());
}

void World::process_destroys() {
    // Destroy calls may destroy more; keep going until nothing is left.
    for (size_t round = 0; round < 64 && (!destroy_components_.empty() || !destroy_objects_.empty());
         ++round) {
        // Both inner loops read the size afresh, so a like request made by a hook joins the pass
        // under way. A component requested during the object pass needs another round. After 64
        // rounds what is left stays queued for the next call.
        for (size_t i = 0; i < destroy_components_.size(); ++i)
            if (auto* c = static_cast<Component*>(Object::find(destroy_components_[i])))
                destroy_component_now(*c);
        destroy_components_.clear();
        for (size_t i = 0; i < destroy_objects_.size(); ++i)
            if (auto* o = static_cast<SceneObject*>(Object::find(destroy_objects_[i])))
                destroy_now(*o);
        destroy_objects_.clear();
    }
}

void World::destroy_component_now(Component& c) {
    // Set first so that refresh_live sees the component as unwanted and on_disabled comes before
    // on_destroyed.
    c.destroy_pending_ = true;
    refresh_live(c);
    if (auto* b = as_behaviour(c)) {
        scheduler_.stop_all(*b);
        phase_remove(*b);
    }
    if (c.created_ && !c.destroyed_called_) {
        c.destroyed_called_ = true;
        guarded(c, "destroyed", [&] { c.on_destroyed(); });
    }
    auto& v = c.object_->components_;
    // Searched only after the hooks, which may have changed the list. component_types_ runs
    // parallel to components_, so the same position goes from both, and c must not be used after
    // the second erase.
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != v.end()) {
        auto& types = c.object_->component_types_;
        types.erase(types.begin() + (it - v.begin()));
        v.erase(it);
    }
}

// Goes down even through inactive objects, unlike set_activity, so that each descendant gets
// destroy_pending_ and no hook can make it active again.
void World::disable_subtree(SceneObject& o) {
    o.destroy_pending_ = true;
    bool was_active = o.active_in_hierarchy_;
    if (was_active) {
        o.active_in_hierarchy_ = false;
        names_.remove(o.name_, o);
        tags_.remove(o.tag_, o);
    }
    // By index: a hook may add components or children to the dying object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (auto* b = as_behaviour(c)) scheduler_.stop_all(*b);
        refresh_live(c);
    }
    for (size_t i = 0; i < o.transform_->children_.size(); ++i)
        disable_subtree(o.transform_->children_[i]->object());
}

// A separate pass after disable_subtree, so the whole subtree has been disabled before its first
// on_destroyed runs.
void World::destroyed_subtree(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (auto* b = as_behaviour(c)) {
            scheduler_.stop_all(*b);
            phase_remove(*b);
        }
        if (c.created_ && !c.destroyed_called_) {
            c.destroyed_called_ = true;
            guarded(c, "destroyed", [&] { c.on_destroyed(); });
        }
    }
    for (size_t i = 0; i < o.transform_->children_.size(); ++i)
        destroyed_subtree(o.transform_->children_[i]->object());
}

void World::destroy_now(SceneObject& o) {
    disable_subtree(o);
    destroyed_subtree(o);
    // Detached only after the hooks, which can therefore still reach the parent.
    detach(o);
    delete_subtree(&o);
}

// Calls no hooks and does not take o out of its parent's children_ or the world's lists, which the
// caller must have done.
void World::delete_subtree(SceneObject* o) {
    for (Transform* t : o->transform_->children_) {
        t->parent_ = nullptr;
        delete_subtree(&t->object());
    }
    o->transform_->children_.clear();
    for (auto& c : o->components_)
        if (auto* b = as_behaviour(*c)) {
            // Needed even though destroy_now has done it already: discard and the world's
            // destructor come here directly, and the scheduler and phase lists must not keep a
            // freed behaviour.
            scheduler_.stop_all(*b);
            phase_remove(*b);
        }
    --object_count_;
    delete o;
}

// --- the frame --------------------------------------------------------------

void World::step_frame(float unscaled_delta) {
    Scope scope(*this);
    time_at_frame_start_ = time;
    time.unscaled_delta = unscaled_delta;
    if (!(time.time_scale >= 0.0f)) time.time_scale = 0.0f;  // negative or NaN
    time.time_scale = std::min(time.time_scale, max_time_scale);
    // A frame of 0.5 s with a maximum of 0.1 and a scale of 2 gives a delta of 0.2, while
    // unscaled_time still advances by the full 0.5.
    time.delta = std::min(unscaled_delta, time.maximum_delta) * time.time_scale;
    time.unscaled_time += double(unscaled_delta);
    time.time += double(time.delta);
    ++time.frame_count;
    scheduler_.begin_frame(time.time);

    input_hooks();                 // 1
    simulation_hooks();            // 1b
    scene_hooks();                 // 2
    run_fixed_steps();             // 3
    run_starts();                  // 4
    run_phase(Phase::frame);       // 5
    scheduler_.resume_frame(time.time);  // 6
    run_phase(Phase::late_frame);  // 7
    // Ahead of the render hooks, so objects destroyed during this frame's calls are gone before
    // drawing.
    process_destroys();            // 8
    render_hooks();                // 9
    scheduler_.resume_end_of_frame();  // 10
    end_hooks();                   // 11
    process_destroys();            // 12
    // What the player changed is on disk within a second, whatever ends the process later.
    stored_settings().save_if_due();
}

void World::step_frames(int count, float unscaled_delta) {
    for (int i = 0; i < count && !quit_requested_; ++i) step_frame(unscaled_delta);
}

// Counts unscaled time, so a pause does not hold it up, but unscaled_delta must be above zero for
// the end to be reached. One second at 0.25 takes four frames, and the 1e-9 keeps rounding from
// adding a fifth.
void World::step_seconds(double seconds, float unscaled_delta) {
    double end = time.unscaled_time + seconds - 1e-9;
    while (time.unscaled_time < end && !quit_requested_) step_frame(unscaled_delta);
}

void World::quit() {
    if (quit_requested_) return;
    Scope scope(*this);
    // Set before the quit calls, so a hook that calls quit() again returns at once and
    // quit_requested() is already true inside them.
    quit_requested_ = true;
    std::vector<Behaviour*> all;
    // Pushed in reverse so they pop in scene order, parents before children: roots A (with A1 and
    // A2) and B give A, A1, A2, B.
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_)
            if (c->type_->is_behaviour() && c->created_) all.push_back(static_cast<Behaviour*>(c.get()));
        for (auto it = o->transform_->children_.rbegin(); it != o->transform_->children_.rend(); ++it)
            stack.push_back(&(*it)->object());
    }
    // All ids are taken before the first quit call, since a call may delete behaviours further on,
    // whose pointers would then dangle.
    std::vector<ObjectId> ids;
    for (Behaviour* b : all) ids.push_back(b->id());
    for (ObjectId id : ids)
        if (auto* b = static_cast<Behaviour*>(Object::find(id)))
            guarded(*b, "application quit", [&] { b->on_application_quit(); });
}

}  // namespace engine
