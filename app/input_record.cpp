#include "app/input_record.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/data/scenes.h"
#include "engine/core/hash.h"
#include "engine/types/data_error.h"
#include "engine/settings/stored_settings.h"
#include "engine/ui/label.h"
#include "game/shell/progress.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/player/fps_player.h"

namespace app {

using platform::input::Input;

namespace {

constexpr const char* magic = "fireteam-input";

// The input component of the scene's player, found the same way on both sides.
fpskit::FpsInput* player_input(engine::World& world) {
    for (fpskit::Damageable* d : world.service<fpskit::Combatants>().all())
        if (auto* p = dynamic_cast<fpskit::FpsPlayer*>(d))
            if (auto* in = p->get_component<fpskit::FpsInput>()) return in;
    return nullptr;
}

void put_float(std::string& out, float v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, " %a", double(v));
    out += buf;
}

void put_int(std::string& out, long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, " %lld", v);
    out += buf;
}

unsigned flags_of(const fpskit::InputState& s) {
    const bool b[] = {s.fire_held, s.fire_pressed, s.reload, s.jump, s.crouch, s.sprint,
                      s.switch_weapon, s.knife, s.menu, s.autofire_toggle};
    unsigned f = 0;
    for (unsigned i = 0; i < std::size(b); ++i) f |= unsigned(b[i]) << i;
    return f;
}

void set_flags(fpskit::InputState& s, unsigned f) {
    bool* b[] = {&s.fire_held, &s.fire_pressed, &s.reload, &s.jump, &s.crouch, &s.sprint,
                 &s.switch_weapon, &s.knife, &s.menu, &s.autofire_toggle};
    for (unsigned i = 0; i < std::size(b); ++i) *b[i] = (f >> i) & 1u;
}

struct Digest : engine::Fnv1a {
    void text(std::string_view s) {
        mix(s);
        mix("", 1);
    }
    void number(float v) {
        if (v == 0) v = 0;  // one zero
        value(v);
    }
};

void digest_object(Digest& d, engine::SceneObject& o) {
    if (!o.active_self()) return;
    d.text(o.name());
    engine::Vec3 p = o.transform().position();
    engine::Quat q = o.transform().rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) d.number(v);
    for (const auto& c : o.components())
        if (auto* label = dynamic_cast<const engine::Label*>(c.get())) d.text(label->text);
    for (engine::Transform* child : o.transform().children()) digest_object(d, child->object());
    d.text("/");
}

}  // namespace

// --- recording ---------------------------------------------------------------

InputRecorder::InputRecorder(engine::World& world, const std::string& path, uint64_t seed,
                             float frame_time, int level)
    : world_(world), file_(std::fopen(path.c_str(), "w")) {
    if (!file_) throw engine::DataError("cannot write the input record " + path);
    std::fprintf(file_, "%s %d\nseed %llu\nframe-time %a\nlevel %d\n", magic, input_record_version,
                 (unsigned long long)seed, double(frame_time), level);
    line_.reserve(4096);
}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

void InputRecorder::latched(const std::vector<Input::Event>& applied) {
    line_ = "f";
    put_float(line_, world_.time.unscaled_delta);
    if (fpskit::FpsInput* in = player_input(world_)) {
        const fpskit::FpsInput::Injected& j = in->injected;
        line_ += " i";
        put_int(line_, j.frames);
        for (float v : {j.state.move.x, j.state.move.y, j.state.look.x, j.state.look.y})
            put_float(line_, v);
        put_int(line_, flags_of(j.state));
    }
    for (const Input::Event& e : applied) {
        line_ += " e";
        for (long long v : {(long long)e.kind, (long long)e.key, (long long)e.down,
                            (long long)e.phase, (long long)e.axis, (long long)e.id})
            put_int(line_, v);
        for (float v : {e.v.x, e.v.y, e.value}) put_float(line_, v);
    }
    line_ += "\n";
    std::fputs(line_.c_str(), file_);
}

// --- replaying ---------------------------------------------------------------

InputReplay::InputReplay(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw engine::DataError("cannot read the input record " + path);
    std::string word;
    int version = 0;
    if (!(file >> word >> version) || word != magic)
        throw engine::DataError("replay " + path + ": not an input record of this game (it starts \"" +
                                word + "\", not \"" + magic + "\")");
    if (version != input_record_version)
        throw engine::DataError("replay " + path + ": recorded in input format version " +
                                std::to_string(version) + "; this build plays version " +
                                std::to_string(input_record_version) + " only");
    auto read_float = [&](std::istream& in) {
        std::string t;
        in >> t;
        char* end = nullptr;
        float v = std::strtof(t.c_str(), &end);
        if (t.empty() || *end) throw engine::DataError("replay " + path + ": bad number \"" + t + "\"");
        return v;
    };
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) continue;
        if (key == "seed") in >> seed_;
        else if (key == "frame-time") frame_time_ = read_float(in);
        else if (key == "level") in >> level_;
        else if (key == "f") {
            Frame f;
            f.dt = read_float(in);
            f.first_event = events_.size();
            std::string tag;
            while (in >> tag) {
                if (tag == "i") {
                    f.injected = true;
                    unsigned flags = 0;
                    in >> f.state.frames;
                    f.state.state.move.x = read_float(in);
                    f.state.state.move.y = read_float(in);
                    f.state.state.look.x = read_float(in);
                    f.state.state.look.y = read_float(in);
                    in >> flags;
                    set_flags(f.state.state, flags);
                } else if (tag == "e") {
                    Input::Event e{};
                    long long v[6] = {};
                    for (long long& x : v) in >> x;
                    e.kind = Input::Event::Kind(v[0]);
                    e.key = platform::input::Key(v[1]);
                    e.down = v[2] != 0;
                    e.phase = platform::input::TouchPhase(v[3]);
                    e.axis = platform::input::Axis(v[4]);
                    e.id = int(v[5]);
                    e.v.x = read_float(in);
                    e.v.y = read_float(in);
                    e.value = read_float(in);
                    events_.push_back(e);
                } else {
                    throw engine::DataError("replay " + path + ": unknown entry \"" + tag + "\"");
                }
            }
            if (in.fail() && !in.eof()) throw engine::DataError("replay " + path + ": bad frame line");
            f.event_count = events_.size() - f.first_event;
            frames_.push_back(f);
        } else {
            throw engine::DataError("replay " + path + ": unknown line \"" + key + "\"");
        }
    }
}

bool InputReplay::next_delta(float& dt) const {
    if (next_ >= frames_.size()) return false;
    dt = frames_[next_].dt;
    return true;
}

void InputReplay::before_latch(Input& in) {
    if (!world_ || next_ >= frames_.size()) return;
    const Frame& f = frames_[next_++];
    for (size_t i = 0; i < f.event_count; ++i) in.queue(events_[f.first_event + i]);
    if (f.injected)
        if (fpskit::FpsInput* input = player_input(*world_)) input->injected = f.state;
}

// --- the world's digest ------------------------------------------------------

uint64_t world_hash(engine::World& world, int coins_before) {
    Digest d;
    d.text(engine::scenes(world).scene_name());
    for (engine::SceneObject* root : world.roots()) digest_object(d, *root);
    // What the run earned, so the hash is the same whatever the store held before it.
    int coins = int(int64_t(engine::stored_settings().get_int(game::keys::coins, 0)) - coins_before);
    d.value(coins);
    return d.h;
}

std::string hash_text(uint64_t hash) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)hash);
    return buf;
}

}  // namespace app
