/*
 * Turns a parsed scene or prefab document into unspawned objects in two passes. The first walks
 * the entries depth first, makes or clones objects, sets their basic properties, adds components
 * and queues the components' field values. The second reads the queued values once the whole tree
 * stands, so a field may refer to an object further down the file. Ids, the object count and
 * prefab mode are not reset, so each document needs its own reader. The document must outlive the
 * build, because the queue points into it.
 */
#include "engine/data/scene_reader.h"

#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"
#include "engine/data/registry.h"
#include "engine/data/scenes.h"
#include "engine/scene/copy.h"
#include "engine/scene/internal/world_internal.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/types/field_codec.h"
#include "engine/types/json_text.h"

namespace engine {
namespace {

// A key that apply_entry learns to read has to be listed here too, or build_entry refuses the
// entries that use it.
const char* const entry_keys[] = {"name",     "id",       "tag",      "layer",    "active",
                                  "survive",  "position", "rotation", "scale",    "components",
                                  "children", "prefab",   "overrides"};

bool known_entry_key(const std::string& k) {
    for (const char* e : entry_keys)
        if (k == e) return true;
    return false;
}

// An empty parent adds no slash: "" and "Canvas" give "Canvas", while "Canvas" and "Panel" give
// "Canvas/Panel".
std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Counts the root as well as its descendants, so a template without children gives 1. The explicit
// stack takes the place of recursion.
size_t subtree_size(const SceneObject& root) {
    size_t n = 0;
    std::vector<const Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        ++n;
        for (const Transform* c : t->children()) stack.push_back(c);
    }
    return n;
}

}  // namespace

// A component has no path of its own, so its object's path stands for it. Null, or an object of
// another kind, gives an empty string.
std::string ReadContext::path_of(const Object* target) {
    if (!target) return "";
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return o->path();
    if (auto* c = dynamic_cast<const Component*>(target)) return c->object().path();
    return "";
}

SceneReader::SceneReader(World& world, std::string file_label)
    : world_(world), label_(std::move(file_label)) {}

// Discards just the roots still held here, which is how a build that throws cleans up. Both build
// functions empty roots_ on success, so finished objects stay.
SceneReader::~SceneReader() {
    for (SceneObject* r : roots_) world_.discard(r);
}

Json SceneReader::parse_text(std::string_view text, const std::string& label) {
    return parse_json(text, label);
}

// Passes no limit, so the default data_file_limit (8 MiB) applies to scene and prefab files.
Json SceneReader::parse_file(const std::string& path, const std::string& label) {
    return parse_text(read_data_file(path, label), label);
}

void SceneReader::fail_at(const std::string& path, const std::string& message) {
    if (path.empty()) throw DataError(label_ + ": " + message);
    throw DataError(label_ + ": object \"" + path + "\": " + message);
}

// Takes the place of the error from current_path_ and current_field_, so both must be set before a
// codec or resolve_prefab runs. The result reads like: <label>: object "Canvas/Panel": field
// "text" of Label: <message>.
void SceneReader::fail(const std::string& message) {
    fail_at(current_path_, current_field_.empty() ? message : current_field_ + ": " + message);
}

std::vector<SceneObject*> SceneReader::build_scene(const Json& doc) {
    // The order of the tests matters: a const Json may be indexed only with a key it has.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        fail_at("", "a scene file is an object with an \"objects\" array");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects")
            fail_at("", "unknown key \"" + excerpt(it.key()) + "\" in a scene file");
    for (const Json& e : doc["objects"]) build_entry(e, nullptr, "", 0);
    run_field_jobs();
    // Hands the roots over and leaves roots_ empty, so the destructor does not discard them.
    return std::exchange(roots_, {});
}

SceneObject* SceneReader::build_prefab(const Json& doc) {
    prefab_mode_ = true;
    SceneObject* root = build_entry(doc, nullptr, "", 0);
    run_field_jobs();
    // Cleared only after the field jobs: resolve_object needs roots_.front() while they run, and a
    // failure there must still discard the root. From here on the caller has to keep it.
    roots_.clear();
    return root;
}

SceneObject* SceneReader::build_entry(const Json& e, SceneObject* parent,
                                      const std::string& parent_path, int depth) {
    if (!e.is_object()) fail_at(parent_path, "expected an object entry, got " + excerpt(e));
    // Roots have depth 0, so depth 31 is the last one accepted, which makes 32 levels. This also
    // bounds the recursion between build_entry and apply_entry.
    if (depth >= scene_depth_limit)
        fail_at(parent_path, "children nest deeper than " + std::to_string(scene_depth_limit) +
                                 " levels");
    // The entry's own path for messages, once its name is known.
    std::string own = e.contains("name") && e["name"].is_string()
                          ? join(parent_path, e["name"].get<std::string>())
                          : parent_path;
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!known_entry_key(it.key()))
            fail_at(own, "unknown key \"" + excerpt(it.key()) + "\" in an object entry");
    SceneObject* o = nullptr;
    bool merge = false;
    if (e.contains("prefab")) {
        if (!e["prefab"].is_string()) fail_at(own, "\"prefab\" must be a prefab name");
        std::string pname = e["prefab"].get<std::string>();
        // resolve_prefab reports through fail(), so point it at this entry, with no field named.
        current_path_ = own;
        current_field_.clear();
        SceneObject& tmpl = resolve_prefab(pname);
        // Counted before cloning, so a file over the limit is refused before the copy is made. A
        // template of 40 objects adds 40 for each instance.
        count_objects(own, subtree_size(tmpl));
        CopyContext ctx;
        o = clone_tree(world_, tmpl, ctx);
        copy_fields(tmpl, ctx);
        merge = true;
    } else {
        if (!e.contains("name") || !e["name"].is_string())
            fail_at(parent_path, "an object entry needs a \"name\" string");
        count_objects(own, 1);
        o = WorldInternal::make_object(world_, e["name"].get<std::string>());
    }
    // A root is recorded before its entry is applied, so that the destructor discards it when a
    // later check throws. A child hangs below its parent and needs no record.
    if (parent) o->transform().set_parent(&parent->transform(), false);
    else roots_.push_back(o);
    // An instance may leave out "name"; the clone's own name then serves in messages and child
    // paths.
    std::string name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>()
                                                                   : o->name();
    apply_entry(*o, e, join(parent_path, name), merge, depth);
    return o;
}

void SceneReader::count_objects(const std::string& path, size_t more) {
    // objects_ stays at or below the limit, so the subtraction cannot wrap, whereas adding first
    // could overflow. With 99990 counted, 10 more pass and 11 fail.
    if (more > scene_object_limit - objects_)
        fail_at(path, "more than " + std::to_string(scene_object_limit) +
                          " objects (the limit of one scene or prefab file)");
    objects_ += more;
}

void SceneReader::apply_entry(SceneObject& o, const Json& e, const std::string& path, bool merge,
                              int depth) {
    // An absent key leaves the value alone, which is how an instance keeps its template's
    // transform. Type and size are tested before the elements are indexed.
    auto vec3 = [&](const char* key, auto set) {
        if (!e.contains(key)) return;
        const Json& v = e[key];
        Vec3 out;
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
            !v[2].is_number() || !json_to_float(v[0], out.x) || !json_to_float(v[1], out.y) ||
            !json_to_float(v[2], out.z))
            fail_at(path, std::string("\"") + key + "\" must be an array of 3 numbers in the float range");
        set(out);
    };
    if (e.contains("name")) {
        if (!e["name"].is_string()) fail_at(path, "\"name\" must be a string");
        o.set_name(e["name"].get<std::string>());
    }
    // Ids are unique across the file, override entries included, so an override can give an object
    // inside an instance an id for "#id" references. Ids from the prefab's own file stay with the
    // reader that built the template and are unknown here.
    if (e.contains("id")) {
        if (!e["id"].is_string()) fail_at(path, "\"id\" must be a string");
        std::string id = e["id"].get<std::string>();
        if (!ids_.emplace(id, &o).second) fail_at(path, "id \"" + id + "\" is used twice");
    }
    if (e.contains("tag")) {
        if (!e["tag"].is_string() || e["tag"].get<std::string>().empty())
            fail_at(path, "\"tag\" must be a non-empty string");
        o.set_tag(e["tag"].get<std::string>());
    }
    if (e.contains("layer")) {
        const Json& l = e["layer"];
        // A number written as 3.0 is a float to the JSON library and is refused, even though its
        // value is whole.
        if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() >= layer_count)
            fail_at(path, "\"layer\" must be an integer in 0..31");
        o.set_layer(l.get<int>());
    }
    if (e.contains("active")) {
        if (!e["active"].is_boolean()) fail_at(path, "\"active\" must be true or false");
        o.set_active(e["active"].get<bool>());
    }
    if (e.contains("survive")) {
        if (!e["survive"].is_boolean()) fail_at(path, "\"survive\" must be true or false");
        o.set_survive_scene_load(e["survive"].get<bool>());
    }
    Transform& t = o.transform();
    vec3("position", [&](Vec3 v) { t.set_local_position(v); });
    vec3("rotation", [&](Vec3 v) { t.set_local_rotation(Quat::euler(v)); });
    vec3("scale", [&](Vec3 v) { t.set_local_scale(v); });
    if (e.contains("components")) {
        if (!e["components"].is_array()) fail_at(path, "\"components\" must be an array");
        apply_components(o, e["components"], path, merge);
    }
    if (e.contains("children")) {
        if (!e["children"].is_array()) fail_at(path, "\"children\" must be an array");
        for (const Json& c : e["children"]) build_entry(c, &o, path, depth + 1);
    }
    // Comes after "children", so the lookup runs with this entry's own children already attached.
    if (e.contains("overrides")) {
        if (!merge) fail_at(path, "\"overrides\" belongs to prefab instances");
        const Json& ov = e["overrides"];
        if (!ov.is_object()) fail_at(path, "\"overrides\" must map child paths to entries");
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            Transform* child = o.transform().find(it.key());
            if (!child)
                fail_at(path, "the prefab has no child \"" + excerpt(it.key()) + "\" to override");
            // merge is true inside an override as well, so the test above would let a nested
            // "overrides" through; this one stops it. "prefab" is refused because the object
            // already exists.
            if (!it.value().is_object() || it.value().contains("prefab") ||
                it.value().contains("overrides"))
                fail_at(join(path, it.key()), "an override is an object entry without prefab");
            apply_entry(child->object(), it.value(), join(path, it.key()), true, depth + 1);
        }
    }
}

void SceneReader::apply_components(SceneObject& o, const Json& list, const std::string& path,
                                   bool merge) {
    for (const Json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            fail_at(path, "a component entry needs a \"type\" string");
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                fail_at(path, "unknown key \"" + excerpt(it.key()) + "\" in a component entry");
        std::string type_name = c["type"].get<std::string>();
        const TypeInfo* type = Registry::find(type_name);
        if (!type) fail_at(path, "unknown component type \"" + excerpt(type_name) + "\"");
        if (type->is_abstract()) fail_at(path, "component type \"" + type_name + "\" is abstract");
        Component* comp = merge ? o.get_component(*type) : nullptr;
        // Only a component of exactly this type is changed. If the lookup returns one of another
        // type, such as a derived one, a new component is added instead.
        if (comp && &comp->type() != type) comp = nullptr;
        if (!comp) comp = &o.add_component(*type);
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                fail_at(path, type_name + ": \"enabled\" must be true or false");
            comp->set_enabled(c["enabled"].get<bool>());
        }
        if (c.contains("fields")) {
            const Json& f = c["fields"];
            if (!f.is_object()) fail_at(path, type_name + ": \"fields\" must be an object");
            // Names are checked now and values are read later. run_field_jobs dereferences
            // type.field() without a test and relies on this loop.
            for (auto it = f.begin(); it != f.end(); ++it)
                if (!type->field(it.key()))
                    fail_at(path, "unknown field \"" + excerpt(it.key()) + "\" of " + type_name);
            jobs_.push_back({comp, &f, path});
        }
    }
}

// Runs the jobs in the order they were queued, after the template fields were copied into the
// clones, so values from the file replace the template's.
void SceneReader::run_field_jobs() {
    for (const FieldJob& job : jobs_) {
        const TypeInfo& type = job.component->type();
        for (auto it = job.fields->begin(); it != job.fields->end(); ++it) {
            current_path_ = job.object_path;
            current_field_ = "field \"" + it.key() + "\" of " + type.name();
            type.field(it.key())->access->read(*job.component, it.value(), *this);
        }
    }
    current_field_.clear();
    jobs_.clear();
}

// Resolves "#id" in both modes, and otherwise a path: from the prefab's root in prefab mode, from
// the scene's roots if not. It does not return when nothing matches, since fail() throws.
SceneObject& SceneReader::resolve_object(std::string_view path) {
    if (!path.empty() && path[0] == '#') {
        auto it = ids_.find(std::string(path.substr(1)));
        if (it == ids_.end()) fail("no object with id \"" + excerpt(path.substr(1)) + "\"");
        return *it->second;
    }
    if (prefab_mode_) {
        if (roots_.empty()) fail("no prefab root");
        if (path == "." || path.empty()) return *roots_.front();
        if (Transform* t = roots_.front()->transform().find(path)) return t->object();
        fail("no object at path \"" + excerpt(path) + "\" below the prefab root");
    }
    // "Canvas/Panel" splits into the head "Canvas" and the rest "Panel"; without a slash the head
    // is the whole path.
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // Roots may share a name. One that lacks the rest of the path is passed over, and the first
    // root that has it wins.
    for (SceneObject* r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return *r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return t->object();
    }
    fail("no object at path \"" + excerpt(path) + "\"");
}

// Raises the prefab's error again through fail(), so the message names the object in this file
// that asked for it, followed by the prefab file's own message.
SceneObject& SceneReader::resolve_prefab(std::string_view name) {
    try {
        return scenes(world_).prefab(name);
    } catch (const DataError& e) {
        fail(e.what());
    }
}

}  // namespace engine
