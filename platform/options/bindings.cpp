/*
 * Decides which key and pad button each action answers to. The table gives the defaults, and
 * stored settings override them by name. Readers go through refresh(), which rebuilds the cache
 * when the settings' revision has changed, so the binding functions just write settings and the
 * next read picks them up. Entries that name nothing, or that clash with another action, read as
 * the default and are removed before a new binding is written.
 */
#include "platform/options/bindings.h"

#include <array>
#include <cctype>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/json_text.h"
#include "platform/input/input.h"

namespace platform::options {
namespace {

using P = PadButton;
// clang-format off
const ActionInfo table[] = {
    {Action::MoveForward, "forward", "Move forward", Key::W, std::nullopt, Key::UpArrow, std::nullopt},
    {Action::MoveBack, "back", "Move back", Key::S, std::nullopt, Key::DownArrow, std::nullopt},
    {Action::MoveLeft, "left", "Move left", Key::A, std::nullopt, Key::LeftArrow, std::nullopt},
    {Action::MoveRight, "right", "Move right", Key::D, std::nullopt, Key::RightArrow, std::nullopt},
    {Action::Sprint, "sprint", "Sprint", Key::LeftShift, P::LeftStick, std::nullopt, std::nullopt},
    {Action::Crouch, "crouch", "Crouch", Key::C, P::B, Key::LeftControl, std::nullopt},
    {Action::Jump, "jump", "Jump", Key::Space, P::A, std::nullopt, std::nullopt},
    {Action::Fire, "fire", "Fire", Key::Mouse0, std::nullopt, std::nullopt, std::nullopt},
    {Action::Reload, "reload", "Reload", Key::R, P::X, std::nullopt, std::nullopt},
    {Action::SwitchWeapon, "switch_weapon", "Switch weapon", Key::Q, P::Y, Key::Digit1, Key::Digit2},
    {Action::Knife, "knife", "Knife", Key::V, P::RightShoulder, Key::Digit3, std::nullopt},
    {Action::Sidearm, "sidearm", "Pistol", Key::Digit4, std::nullopt, std::nullopt, std::nullopt},
    {Action::Aim, "aim", "Aim down sights", Key::Mouse1, std::nullopt, std::nullopt, std::nullopt},
    {Action::Autofire, "autofire", "Autofire on/off", Key::F, P::LeftShoulder, std::nullopt, std::nullopt},
    {Action::Grenade, "grenade", "Grenade (hold to aim)", Key::G, P::DpadUp, std::nullopt, std::nullopt},
    {Action::Menu, "menu", "Quick menu", Key::M, P::Back, std::nullopt, std::nullopt},
    {Action::Pause, "pause", "Pause", Key::Escape, P::Start, std::nullopt, std::nullopt},
    {Action::Console, "console", "Console", Key::Backquote, std::nullopt, std::nullopt, std::nullopt},
    {Action::Screenshot, "screenshot", "Screenshot", Key::F12, std::nullopt, std::nullopt, std::nullopt},
    {Action::FullScreen, "fullscreen", "Full screen", Key::F11, std::nullopt, std::nullopt, std::nullopt},
};
// clang-format on
static_assert(std::size(table) == action_count);

// The prefix plus the action's short name forms the settings key, so jump is stored under
// opt.key.jump and opt.pad.jump. Changing a prefix or a short name loses the bindings players have
// saved.
constexpr std::string_view key_prefix = "opt.key.";
constexpr std::string_view pad_prefix = "opt.pad.";

struct Cache {
    // Starts at the largest value so that the first refresh() finds a difference and reads the
    // settings.
    uint64_t revision = ~uint64_t(0);
    std::array<Key, action_count> keys{};
    std::array<std::optional<PadButton>, action_count> pads{};
    // One flag per action and kind of complaint, so a bad entry is logged once and not again at
    // each change of the settings.
    std::array<bool, action_count> key_warned{}, pad_warned{};
    std::array<bool, action_count> key_shared_warned{}, pad_shared_warned{};
};

Cache& cache() {
    static Cache c;
    return c;
}

// The stored keys, made once (reading them again allocates nothing).
const std::string& stored_key(std::string_view prefix, const ActionInfo& a) {
    static const auto keys = [] {
        std::array<std::array<std::string, action_count>, 2> k;
        for (const ActionInfo& info : table) {
            k[0][size_t(info.action)] = std::string(key_prefix) + std::string(info.name);
            k[1][size_t(info.action)] = std::string(pad_prefix) + std::string(info.name);
        }
        return k;
    }();
    // Whatever is not the key prefix selects the pad names.
    return keys[prefix == key_prefix ? 0 : 1][size_t(a.action)];
}

// A button's number, or -1 for "none" (no button); nullopt for a name of nothing.
std::optional<int> pad_from_name(std::string_view name) {
    // Having no button is a valid choice and must stay distinct from an unreadable name, which
    // falls back to the default.
    if (name == "none") return -1;
    if (auto b = input::pad_button_from_name(name)) return int(*b);
    return std::nullopt;
}

template <typename T, typename FromName>
T read_one(std::string_view prefix, const ActionInfo& a, T def, bool& warned, FromName from_name) {
    const auto& s = engine::stored_settings();
    const std::string& key = stored_key(prefix, a);
    // An absent entry is the normal case of an unchanged binding, so it gives the default without
    // a warning.
    if (!s.has_key(key)) return def;
    std::string name = s.get_string(key, "");
    if (auto v = from_name(name)) {
        // A readable name arms the warning again for a later bad one.
        warned = false;
        return T(*v);
    }
    if (!warned) {
        warned = true;
        engine::Log::warning("Options: " + key + " holds \"" + engine::excerpt(name) +
                             "\", which names nothing to press; using the default");
    }
    return def;
}

// One key (or button) on two actions cannot work for both, and the Keys tab never binds it so:
// a store that says so was edited by hand. Each action whose stored binding is shared takes
// its default (which no other default shares) with one warning, until no binding is shared.
template <typename T, typename Default, typename Name>
void refuse_shared(std::string_view prefix, std::array<T, action_count>& bound,
                   std::array<bool, action_count>& warned, Default def, Name name) {
    std::array<bool, action_count> shared{};
    // Going back to a default can cause a new clash, hence the rounds. Say jump is stored as Q and
    // sprint as Space: the first round returns jump to Space, as Q is switch_weapon's, and the
    // second returns sprint to LeftShift. Each changing round puts at least one more action on its
    // default, where it stays, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        std::array<int, action_count> shared_with{};
        // Clashes are collected for the whole round before anything is reset, so two actions
        // stored on the same key both fall back, whichever comes first in the table.
        shared_with.fill(-1);
        for (int i = 0; i < action_count; ++i) {
            const T b = bound[size_t(i)];
            // An action on its default is never refused: with jump stored as R, jump gives way and
            // reload keeps R.
            if (b == def(table[size_t(i)])) continue;
            if constexpr (!std::is_same_v<T, Key>)
                if (!b) continue;  // "none" on two actions is fine
            for (int j = 0; j < action_count && shared_with[size_t(i)] < 0; ++j)
                if (j != i && bound[size_t(j)] == b) shared_with[size_t(i)] = j;
        }
        for (int i = 0; i < action_count; ++i) {
            const int j = shared_with[size_t(i)];
            if (j < 0) continue;
            // Logged before the binding is overwritten, since the message shows the refused value.
            if (!warned[size_t(i)])
                engine::Log::warning("Options: " + stored_key(prefix, table[size_t(i)]) + " holds \"" +
                                     name(bound[size_t(i)]) + "\", which " +
                                     stored_key(prefix, table[size_t(j)]) +
                                     " holds too; using the default");
            warned[size_t(i)] = shared[size_t(i)] = changed = true;
            bound[size_t(i)] = def(table[size_t(i)]);
        }
    }
    // Where no clash was found this time, a later one will be logged again.
    for (int i = 0; i < action_count; ++i)
        if (!shared[size_t(i)]) warned[size_t(i)] = false;
}

void refresh() {
    Cache& c = cache();
    uint64_t rev = engine::stored_settings().revision();
    // Cheap enough for the readers to call each time: with unchanged settings it is a single
    // comparison.
    if (c.revision == rev) return;
    c.revision = rev;
    for (const ActionInfo& a : table) {
        size_t i = size_t(a.action);
        c.keys[i] = read_one<Key>(key_prefix, a, a.key, c.key_warned[i], input::key_from_name);
        // Read as a number so that -1 can carry "none" through read_one(), which uses an empty
        // result for a bad name.
        int pad = read_one<int>(pad_prefix, a, a.pad ? int(*a.pad) : -1, c.pad_warned[i],
                                pad_from_name);
        c.pads[i] = pad < 0 ? std::nullopt : std::optional<PadButton>(PadButton(pad));
    }
    // Runs after the loop because a clash can only be judged once every action has its binding.
    refuse_shared(key_prefix, c.keys, c.key_shared_warned, [](const ActionInfo& a) { return a.key; },
                  [](Key k) { return std::string(input::key_name(k)); });
    refuse_shared(
        pad_prefix, c.pads, c.pad_shared_warned, [](const ActionInfo& a) { return a.pad; },
        [](std::optional<PadButton> b) { return std::string(input::pad_button_name(*b)); });
}

// Stored bindings the reading refused (a name of nothing, or a key shared by hand) read as
// the default; a new binding drops them first, or one could come back to life once the
// binding it clashed with moved, and take a key from the action just bound.
void drop_refused() {
    // The cache must match the settings here, because a difference between the two is what marks
    // an entry as refused.
    refresh();
    auto& s = engine::stored_settings();
    const Cache& c = cache();
    for (const ActionInfo& a : table) {
        const size_t i = size_t(a.action);
        const std::string& key = stored_key(key_prefix, a);
        // An unreadable name gives an empty result, which differs from any key, so both kinds of
        // refusal are caught. The cache is not refreshed within the loop, so the deletions don't
        // disturb later comparisons.
        if (s.has_key(key) && input::key_from_name(s.get_string(key, "")) != c.keys[i]) s.delete_key(key);
        const std::string& pad = stored_key(pad_prefix, a);
        if (!s.has_key(pad)) continue;
        const std::optional<int> stored = pad_from_name(s.get_string(pad, ""));
        const int held = c.pads[i] ? int(*c.pads[i]) : -1;
        // Here -1 on both sides means a stored "none" that was accepted, and it stays.
        if (stored != held) s.delete_key(pad);
    }
    refresh();
}

// A second or third key is fixed in the table and works until another action takes it as its main
// key: once sprint is bound to LeftControl, crouch no longer answers to it.
bool free_second(std::optional<Key> k, Action a) {
    if (!k) return false;
    auto owner = action_of_key(*k);
    return !owner || *owner == a;
}

}  // namespace

std::span<const ActionInfo> actions() { return table; }
// Indexed by the enum's value, so the table rows must stand in the order of Action; the
// static_assert checks only their number.
const ActionInfo& action_info(Action a) { return table[size_t(a)]; }

std::optional<Action> find_action(std::string_view name) {
    for (const ActionInfo& a : table)
        if (engine::same_ignoring_case(a.name, name)) return a.action;
    return std::nullopt;
}

Key key_of(Action a) {
    refresh();
    return cache().keys[size_t(a)];
}

std::optional<PadButton> pad_of(Action a) {
    refresh();
    return cache().pads[size_t(a)];
}

// Looks at main keys only. With the defaults UpArrow has no owner here, although it also moves
// forward.
std::optional<Action> action_of_key(Key k) {
    refresh();
    for (int i = 0; i < action_count; ++i)
        if (cache().keys[size_t(i)] == k) return Action(i);
    return std::nullopt;
}

std::optional<Action> bind_key(Action a, Key k) {
    // Done before the old key is read, so the swap below starts from bindings that are really in
    // force.
    drop_refused();
    Key old = cache().keys[size_t(a)];
    std::optional<Action> other = action_of_key(k);
    auto& s = engine::stored_settings();
    // The two actions swap keys: with the defaults, binding jump to R gives reload Space and
    // returns reload. Nothing reads the bindings between the two writes, so the moment when both
    // hold one key is not taken for a clash.
    if (other && *other != a) s.set_string(stored_key(key_prefix, action_info(*other)), input::key_name(old));
    s.set_string(stored_key(key_prefix, action_info(a)), input::key_name(k));
    // Rebinding an action to its own key displaces nobody.
    if (other && *other == a) return std::nullopt;
    return other;
}

std::optional<Action> bind_pad(Action a, PadButton b) {
    drop_refused();
    std::optional<PadButton> old = cache().pads[size_t(a)];
    std::optional<Action> other;
    for (int i = 0; i < action_count; ++i)
        if (Action(i) != a && cache().pads[size_t(i)] == b) other = Action(i);
    auto& s = engine::stored_settings();
    if (other) {
        const std::string& k = stored_key(pad_prefix, action_info(*other));
        // The displaced action takes the old button, or "none" if there was none. With the
        // defaults, binding fire to A leaves jump without a button; deleting jump's entry instead
        // would bring A back as its default.
        if (old) s.set_string(k, input::pad_button_name(*old));
        else s.set_string(k, "none");
    }
    s.set_string(stored_key(pad_prefix, action_info(a)), input::pad_button_name(b));
    return other;
}

// Deletes the entries rather than storing the defaults, so the actions follow the table again,
// including any later change to it.
void reset_bindings() {
    auto& s = engine::stored_settings();
    for (const ActionInfo& a : table) {
        s.delete_key(stored_key(key_prefix, a));
        s.delete_key(stored_key(pad_prefix, a));
    }
}

bool held(Action a) {
    const auto& in = input::Input::instance();
    const ActionInfo& info = action_info(a);
    // With the defaults crouch is held by C or LeftControl. The spare keys are checked for a new
    // owner at each call, so a rebinding takes effect at once.
    return in.key(key_of(a)) || (free_second(info.second, a) && in.key(*info.second)) ||
           (free_second(info.third, a) && in.key(*info.third));
}

bool pressed(Action a) {
    const auto& in = input::Input::instance();
    const ActionInfo& info = action_info(a);
    // True for a fresh press of one of the keys, even while another key of the same action is
    // already down.
    return in.key_down(key_of(a)) || (free_second(info.second, a) && in.key_down(*info.second)) ||
           (free_second(info.third, a) && in.key_down(*info.third));
}

bool pad_held(Action a) {
    auto b = pad_of(a);
    // An action without a button is never held; the test also guards the dereference.
    return b && input::Input::instance().gamepad().button(*b);
}

bool pad_pressed(Action a) {
    auto b = pad_of(a);
    return b && input::Input::instance().gamepad().button_down(*b);
}

}  // namespace platform::options
