/*
 * Writes a run's input to a text record, reads it back for replay, and hashes a world so two runs
 * can be compared. A record is a header, one "f" line per frame and an end line with the frame
 * count and a checksum. InputRecorder builds the lines with encode_frame and sums them as it
 * writes. InputReplay::parse checks the whole text before anything is played, then next_delta and
 * before_latch hand out the frames one by one. Writer and parser share the order of fields, so a
 * change to one needs the other and a new format version.
 */
#include "app/input_record.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/data/scenes.h"
#include "engine/core/hash.h"
#include "engine/data/data_file.h"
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
    // Returns null when there is no player or it has no FpsInput. encode_frame then leaves out the
    // "i" entry, and before_latch leaves the injected state alone.
    for (fpskit::Damageable* d : world.service<fpskit::Combatants>().all())
        if (auto* p = dynamic_cast<fpskit::FpsPlayer*>(d))
            if (auto* in = p->get_component<fpskit::FpsInput>()) return in;
    return nullptr;
}

// Hexadecimal floats keep every bit, so strtof gives back the same value: 0.5 is written as
// 0x1p-1. Rounded decimals could make a replay drift from the run.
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

// The order of this list is part of the record format: bit 0 is fire_held, bit 2 reload, bit 3
// jump, so reload with jump gives 4 + 8 = 12.
unsigned flags_of(const fpskit::InputState& s) {
    const bool b[] = {s.fire_held, s.fire_pressed, s.reload, s.jump, s.crouch, s.sprint,
                      s.switch_weapon, s.knife, s.menu, s.autofire_toggle, s.grenade};
    unsigned f = 0;
    for (unsigned i = 0; i < std::size(b); ++i) f |= unsigned(b[i]) << i;
    return f;
}

// Must list the fields in the same order as flags_of. Each field is written, so a clear bit also
// resets a flag that was set before.
void set_flags(fpskit::InputState& s, unsigned f) {
    bool* b[] = {&s.fire_held, &s.fire_pressed, &s.reload, &s.jump, &s.crouch, &s.sprint,
                 &s.switch_weapon, &s.knife, &s.menu, &s.autofire_toggle, &s.grenade};
    for (unsigned i = 0; i < std::size(b); ++i) *b[i] = (f >> i) & 1u;
}

struct Digest : engine::Fnv1a {
    void text(std::string_view s) {
        // The extra byte after each string marks its end; otherwise "ab" then "c" would hash like
        // "a" then "bc".
        mix(s);
        mix("", 1);
    }
    void number(float v) {
        // Negative zero compares equal to zero but has other bits, so it is replaced to keep equal
        // positions hashing alike.
        if (v == 0) v = 0;  // one zero
        value(v);
    }
};

void digest_object(Digest& d, engine::SceneObject& o) {
    // An inactive object is left out together with everything below it.
    if (!o.active_self()) return;
    d.text(o.name());
    engine::Vec3 p = o.transform().position();
    engine::Quat q = o.transform().rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) d.number(v);
    for (const auto& c : o.components())
        if (auto* label = dynamic_cast<const engine::Label*>(c.get())) d.text(label->text);
    for (engine::Transform* child : o.transform().children()) digest_object(d, child->object());
    // Closes the object, so the shape of the tree counts: A holding B gives "A B / /", while A
    // beside B gives "A / B /".
    d.text("/");
}

}  // namespace

// --- recording ---------------------------------------------------------------

std::string record_header(uint64_t seed, float frame_time, int level) {
    char head[160];
    std::snprintf(head, sizeof head, "%s %d\nseed %llu\nframe-time %a\nlevel %d\n", magic, input_record_version,
                  (unsigned long long)seed, double(frame_time), level);
    return head;
}

std::string record_end(size_t frames, uint64_t sum) {
    // 16 digits with leading zeros, the same form as hash_text, because parse compares the
    // checksum as text.
    char tail[80];
    std::snprintf(tail, sizeof tail, "end %zu %016llx\n", frames, (unsigned long long)sum);
    return tail;
}

uint64_t record_sum(uint64_t sum, const char* text, size_t size) {
    // Carries on from the sum passed in, so feeding a record piece by piece gives the same result
    // as feeding it whole.
    Digest d{sum};
    d.mix(text, size);
    return d.h;
}

void encode_frame(engine::World& world, const std::vector<Input::Event>& applied, std::string& line) {
    // Replaces what the caller's string held, so one buffer can serve frame after frame. A line
    // reads "f", the delta, then an optional "i" group and one "e" group per event.
    line = "f";
    put_float(line, world.time.unscaled_delta);
    // The "i" group holds the frame count, move x and y, look x and y, and the flags, in the order
    // parse reads them.
    if (fpskit::FpsInput* in = player_input(world)) {
        const fpskit::FpsInput::Injected& j = in->injected;
        line += " i";
        put_int(line, j.frames);
        for (float v : {j.state.move.x, j.state.move.y, j.state.look.x, j.state.look.y})
            put_float(line, v);
        put_int(line, flags_of(j.state));
    }
    for (const Input::Event& e : applied) {
        line += " e";
        // Six whole numbers come first, then three floats. All nine are written whatever the
        // event's kind, so parse can read each event the same way.
        for (long long v : {(long long)e.kind, (long long)e.key, (long long)e.down,
                            (long long)e.phase, (long long)e.axis, (long long)e.id})
            put_int(line, v);
        for (float v : {e.v.x, e.v.y, e.value}) put_float(line, v);
    }
    line += "\n";
}

InputRecorder::InputRecorder(engine::World& world, const std::string& path, uint64_t seed,
                             float frame_time, int level)
    : world_(world), path_(path), file_(std::fopen(path.c_str(), "w")) {
    // Throwing here leaves nothing to close: the file was not opened, and the destructor does not
    // run for an unfinished object.
    if (!file_) throw engine::DataError("cannot write the input record " + path);
    write(record_header(seed, frame_time, level));
    line_.reserve(4096);
}

InputRecorder::~InputRecorder() {
    // Closes without an end line. A record that never went through finish is therefore refused by
    // parse as cut short.
    if (file_) std::fclose(file_);
}

void InputRecorder::write(const std::string& text) {
    // Header and frames both go through here, which keeps the sum equal to the text handed to the
    // file.
    sum_ = record_sum(sum_, text.data(), text.size());
    // Keeps the first error and goes on, so a failing disk does not break off the run; finish
    // raises it. EIO stands in when errno was not set.
    if (std::fputs(text.c_str(), file_) == EOF && !error_) error_ = errno ? errno : EIO;
}

void InputRecorder::finish() {
    // A second call does nothing, since file_ is null after the first.
    if (!file_) return;
    // Goes straight to the file and not through write, because the checksum cannot cover the line
    // that carries it.
    const std::string tail = record_end(frames_, sum_);
    // Text may still sit in the stream's buffer; flushing brings out a late failure, such as a
    // full disk, while it can be reported.
    if ((std::fputs(tail.c_str(), file_) == EOF || std::fflush(file_) != 0 || std::ferror(file_)) && !error_)
        error_ = errno ? errno : EIO;
    if (std::fclose(file_) != 0 && !error_) error_ = errno ? errno : EIO;
    // Cleared before the throw, so the destructor does not close the file a second time.
    file_ = nullptr;
    if (error_) throw engine::DataError("cannot write the input record " + path_ + ": " + std::strerror(error_));
}

void InputRecorder::latched(const std::vector<Input::Event>& applied) {
    encode_frame(world_, applied, line_);
    ++frames_;
    write(line_);
}

// --- replaying ---------------------------------------------------------------

namespace {

// At most this much of a bad token goes into a message, control bytes escaped.
std::string excerpt(std::string_view t) {
    // A 30-character token shows its first 24 and then "...". A tab comes out as \x09, and quotes
    // and backslashes are escaped too, so the quoted text stays unambiguous.
    std::string out;
    for (size_t i = 0; i < t.size() && i < 24; ++i) {
        auto c = static_cast<unsigned char>(t[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (t.size() > 24) out += "...";
    return "\"" + out + "\"";
}

// The longest frame a record holds, in seconds (a window's worst stall is far less).
constexpr float max_frame_time = 60.0f;

}  // namespace

InputReplay::InputReplay(const std::string& path) {
    const std::string label = "replay " + path;
    parse(engine::read_data_file(path, label, input_record_limit), label);
}

InputReplay::InputReplay(const std::string& text, const std::string& label) { parse(text, label); }

void InputReplay::parse(const std::string& text, const std::string& label) {
    // Throws, so code after a failed check can rely on the value being good.
    auto fail = [&](const std::string& why) { throw engine::DataError(label + ": " + why); };
    std::istringstream file(text);
    std::string word;
    std::string version_text;
    if (!(file >> word >> version_text) || word != magic)
        fail("not an input record of this game (it starts " + excerpt(word) + ", not \"" + magic + "\")");
    int version = -1;
    {
        // The whole word must be a number: *end is not zero when something like "3x" leaves a
        // rest.
        char* end = nullptr;
        long v = std::strtol(version_text.c_str(), &end, 10);
        if (*end || v < 0 || v > 1000) fail("bad format version " + excerpt(version_text));
        version = int(v);
    }
    if (version != input_record_version)
        fail("recorded in input format version " + std::to_string(version) + "; this build plays version " +
             std::to_string(input_record_version) + " only");

    // Points to the words of the line being read, and has to be set before any of the readers
    // below is called. Their messages name the frame in progress, one more than those stored.
    std::istringstream* in = nullptr;
    auto token = [&](const char* what) {
        std::string t;
        if (!(*in >> t)) fail(std::string("frame ") + std::to_string(frames_.size() + 1) + ": missing " + what);
        return t;
    };
    auto read_float = [&](const char* what) {
        std::string t = token(what);
        char* end = nullptr;
        float v = std::strtof(t.c_str(), &end);
        // strtof also accepts "nan" and "inf", which the finite test turns away.
        if (*end || !std::isfinite(v)) fail(std::string("bad ") + what + " " + excerpt(t));
        return v;
    };
    auto read_int = [&](const char* what, long long lo, long long hi) {
        std::string t = token(what);
        char* end = nullptr;
        // strtoll only clamps a number that is too large and reports it through errno, so errno is
        // cleared first and tested after.
        errno = 0;
        long long v = std::strtoll(t.c_str(), &end, 10);
        if (*end || errno || v < lo || v > hi)
            fail(std::string("bad ") + what + " " + excerpt(t) + " (" + std::to_string(lo) + " to " +
                 std::to_string(hi) + ")");
        return v;
    };
    // A frame's delta: finite, 0 to max_frame_time (above 0 for the run's frame time).
    auto read_dt = [&](const char* what, bool above_zero) {
        std::string t = token(what);
        char* end = nullptr;
        float v = std::strtof(t.c_str(), &end);
        if (*end || !std::isfinite(v) || v < 0 || (above_zero && v == 0) || v > max_frame_time)
            fail(std::string("bad ") + what + " " + excerpt(t) + " (0 to 60 s)");
        return v;
    };

    // The end line's checksum covers every line before it, the first included.
    Digest sum;
    bool ended = false;
    std::string line;
    // The two words of the first line are already taken; this reads the rest of it, up to the line
    // break.
    std::getline(file, line);
    const auto first_line_end = file.tellg();  // -1 when the text ends on the first line
    // Taken from the raw text, since the stream has already split that line into words. The line
    // break is included, as it is for the lines below.
    sum.mix(text.data(), first_line_end < 0 ? text.size() : size_t(first_line_end));
    bool have_seed = false, have_level = false;
    while (std::getline(file, line)) {
        // Nothing may follow the end line, not even an empty one, because the checksum would not
        // cover it.
        if (ended) fail("lines after the end of the record");
        std::istringstream words(line);
        in = &words;
        std::string key;
        if (!(words >> key)) fail("empty line");
        if (key == "end") {
            long long count = read_int("frame count", 0, 1000000000000LL);
            std::string want = token("checksum");
            // The count is compared before the checksum, so a shortened record gets the clearer
            // message: 80 lines against a count of 100 reads "80 of 100 frames".
            if (size_t(count) > frames_.size())
                fail("cut short: " + std::to_string(frames_.size()) + " of " + std::to_string(count) + " frames");
            if (size_t(count) < frames_.size())
                fail("the end line counts " + std::to_string(count) + " frames, not " +
                     std::to_string(frames_.size()));
            // The sum holds the lines before this one, as a line is added only after it has been
            // read and only while ended is false.
            if (want != hash_text(sum.h)) fail("checksum mismatch: the record was changed or cut");
            ended = true;
        } else if (key == "seed") {
            std::string t = token("seed");
            char* end = nullptr;
            errno = 0;
            unsigned long long v = std::strtoull(t.c_str(), &end, 10);
            // strtoull takes a minus sign and wraps, turning "-1" into the largest value, so the
            // sign is refused by hand.
            if (t.empty() || t[0] == '-' || *end || errno) fail("bad seed " + excerpt(t));
            seed_ = v;
            have_seed = true;
        } else if (key == "frame-time") {
            frame_time_ = read_dt("frame time", true);
        } else if (key == "level") {
            level_ = int(read_int("level", 1, game::level_count));
            have_level = true;
        } else if (key == "f") {
            Frame f;
            f.dt = read_dt("frame time", false);
            // An index and not a pointer, since events_ may move as it grows. With 3 events stored
            // and 2 in this frame, the frame keeps first 3 and count 2.
            f.first_event = events_.size();
            std::string tag;
            while (words >> tag) {
                if (tag == "i") {
                    f.injected = true;
                    f.state.frames = int(read_int("injected frames", INT32_MIN, INT32_MAX));
                    f.state.state.move.x = read_float("move");
                    f.state.state.move.y = read_float("move");
                    f.state.state.look.x = read_float("look");
                    f.state.state.look.y = read_float("look");
                    // 11 flags fit in 0 to 2047; a flag added to flags_of needs this limit raised
                    // as well.
                    set_flags(f.state.state, unsigned(read_int("flags", 0, (1 << 11) - 1)));
                } else if (tag == "e") {
                    Input::Event e{};
                    // Each number is checked against its range before the cast, so no enum ends up
                    // with a value outside its list.
                    e.kind = Input::Event::Kind(read_int("event kind", 0, int(Input::Event::Kind::axis)));
                    e.key = platform::input::Key(read_int("key", 0, platform::input::key_count - 1));
                    e.down = read_int("key state", 0, 1) != 0;
                    e.phase = platform::input::TouchPhase(
                        read_int("touch phase", 0, int(platform::input::TouchPhase::Canceled)));
                    e.axis = platform::input::Axis(read_int("axis", 0, platform::input::axis_count - 1));
                    e.id = int(read_int("touch id", INT32_MIN, INT32_MAX));
                    e.v.x = read_float("event value");
                    e.v.y = read_float("event value");
                    e.value = read_float("event value");
                    events_.push_back(e);
                } else {
                    fail("unknown entry " + excerpt(tag));
                }
            }
            f.event_count = events_.size() - f.first_event;
            frames_.push_back(f);
        } else {
            fail("unknown line " + excerpt(key));
        }
        if (!ended) {
            // getline drops the line break, so it is added back to match the bytes that the
            // recorder summed.
            sum.mix(line.data(), line.size());
            sum.mix("\n", 1);
        }
    }
    // Known only after the last line, since the header entries are told apart by their key and not
    // by their place.
    if (!have_seed || !have_level) fail("the header lacks its seed or level");
    if (!ended) fail("cut short: no end line after " + std::to_string(frames_.size()) + " frames");
}

// Looks at the coming frame without using it up; before_latch is what moves on. It has to be asked
// first to get the delta that belongs to the events latched next.
bool InputReplay::next_delta(float& dt) const {
    if (next_ >= frames_.size()) return false;
    dt = frames_[next_].dt;
    return true;
}

void InputReplay::before_latch(Input& in) {
    // Without a world no frame is used up, and past the last one nothing is queued.
    if (!world_ || next_ >= frames_.size()) return;
    const Frame& f = frames_[next_++];
    // Queued in recorded order, so a press and its release in one frame arrive the right way
    // round.
    for (size_t i = 0; i < f.event_count; ++i) in.queue(events_[f.first_event + i]);
    if (f.injected)
        if (fpskit::FpsInput* input = player_input(*world_)) input->injected = f.state;
}

// --- the world's digest ------------------------------------------------------

uint64_t world_hash(engine::World& world, int coins_before) {
    Digest d;
    d.text(engine::scenes(world).scene_name());
    // The order of the roots and of their children goes into the hash, so two worlds match only
    // when they hold their objects in the same order.
    for (engine::SceneObject* root : world.roots()) digest_object(d, *root);
    // What the run earned, so the hash is the same whatever the store held before it.
    int coins = int(int64_t(engine::stored_settings().get_int(game::keys::coins, 0)) - coins_before);
    // With 100 coins stored before the level and 150 now, 50 goes into the hash.
    d.value(coins);
    return d.h;
}

std::string hash_text(uint64_t hash) {
    char buf[20];
    // Padded to a fixed width: 255 becomes 00000000000000ff.
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)hash);
    return buf;
}

}  // namespace app
