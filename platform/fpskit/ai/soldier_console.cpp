// Console commands of the soldiers:
//
//   soldier PATH                    print the soldier's state, hit points, side,
//                                   target and position
//   expect-soldier PATH STATE       fail unless the soldier is in STATE (Patrol,
//                                   Investigate, Engage, TakeCover, Flank, Search,
//                                   Follow, Dead)
//   soldiers                        one line per live soldier
//   soldier-kill PATH               a lethal hit on the soldier, dealt by the player
//   difficulty easy|normal|hard     write the stored difficulty
#include <cstdio>
#include <string>

#include "engine/console/console.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/ai/soldier_roster.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/fpskit/damage/character_damage.h"

namespace fpskit {
namespace {

using engine::Console;
using engine::DataError;

// Shared by the commands that take a soldier's path. An object without a Soldier component ends
// the command with DataError, so callers can use the reference without a check.
Soldier& soldier_at(Console& c, const std::string& path) {
    engine::SceneObject& o = c.object_at(path);
    Soldier* s = o.get_component<Soldier>();
    if (!s) throw DataError("\"" + path + "\" has no Soldier");
    return *s;
}

std::string describe(const Soldier& s) {
    char buf[256];
    engine::Vec3 p = s.transform().position();
    const CharacterDamage* d = s.get_component<CharacterDamage>();
    const Damageable* t = s.target();
    // The quoted target path is a temporary string that lives until this call ends, so its c_str()
    // must stay inside the argument list. The text is cut at 255 characters; the soldier's own
    // path is joined on afterwards and takes no room in the buffer.
    std::snprintf(buf, sizeof buf,
                  "state %s hp %.1f side %s target %s%s position (%.2f, %.2f, %.2f)",
                  state_name(s.state()), d ? double(d->hit_points) : 0.0,
                  s.side() == Side::Friendly ? "Friendly" : "Enemy",
                  t ? ("\"" + t->object().path() + "\"").c_str() : "none",
                  t && s.target_visible() ? " (seen)" : "", double(p.x), double(p.y), double(p.z));
    return "\"" + s.object().path() + "\" " + buf;
}

// Compares the name with state_name for each value from 0 to Dead, so Dead must stay the last
// state and the values must have no gaps. The match is exact, capitals included, and `out` is
// written only on success.
bool parse_state(const std::string& name, SoldierState& out) {
    for (int i = 0; i <= int(SoldierState::Dead); ++i)
        if (name == state_name(SoldierState(i))) {
            out = SoldierState(i);
            return true;
        }
    return false;
}

void print_soldier(Console& c, const Console::Args& a, std::string_view) {
    c.print(describe(soldier_at(c, a[0])));
}

void expect_soldier(Console& c, const Console::Args& a, std::string_view) {
    SoldierState want;
    // Comes before the soldier is looked up, so a misspelt state is reported as bad input rather
    // than as a failed expectation.
    if (!parse_state(a[1], want))
        throw DataError("expect-soldier: \"" + a[1] + "\" is not a soldier state");
    Soldier& s = soldier_at(c, a[0]);
    if (s.state() != want)
        throw engine::ExpectationFailed("expect-soldier: " + describe(s) + ", expected " + a[1]);
}

void print_soldiers(Console& c, const Console::Args&, std::string_view) {
    for (const Soldier* s : c.world().service<SoldierRoster>().all())
        if (!s->dead()) c.print(describe(*s));
}

void kill(Console& c, const Console::Args& a, std::string_view) {
    Soldier& s = soldier_at(c, a[0]);
    CharacterDamage& d = s.damage();
    Hit hit;
    // One point more than is left: a soldier with 35 hit points gets a hit of 36.
    hit.damage = d.hit_points + 1.0f;
    hit.point = d.aim_point();
    // Against the soldier's facing, the way a shot from the front travels; SoldierFigure::died
    // turns such a direction into a backward fall.
    hit.direction = s.transform().forward() * -1.0f;
    hit.by_player = true;
    // by_player is set either way; without an object named "Player" the hit keeps its default
    // shooter.
    if (engine::SceneObject* player = c.world().find("Player")) hit.shooter = player;
    d.take_hit(hit);
}

void difficulty(Console& c, const Console::Args& a, std::string_view) {
    static const char* names[] = {"easy", "normal", "hard"};
    // The word's place in the list is also the number stored: easy 0, normal 1, hard 2. Reordering
    // the names would change what an already stored setting means.
    size_t i = Console::word_arg("difficulty", a[0], {names[0], names[1], names[2]});
    engine::stored_settings().set_int(difficulty_key, int(i));
    c.print(std::string("difficulty ") + names[i]);
}

}  // namespace

// The handlers index a[0] and a[1] without checking, so the argument counts given before each
// handler must match what it reads.
void install_soldier_commands() {
    Console::add({"soldier", "soldier PATH",
                  "print the soldier's state, hit points, side, target and position", 1, 1,
                  print_soldier});
    Console::add({"expect-soldier", "expect-soldier PATH STATE",
                  "fail unless the soldier is in STATE (Patrol, Investigate, Engage, TakeCover, "
                  "Flank, Search, Follow, Dead)",
                  2, 2, expect_soldier});
    Console::add({"soldiers", "soldiers", "print one line per live soldier", 0, 0, print_soldiers});
    Console::add({"soldier-kill", "soldier-kill PATH",
                  "a lethal hit on the soldier, dealt by the player", 1, 1, kill});
    Console::add({"difficulty", "difficulty easy|normal|hard", "write the stored difficulty", 1, 1,
                  difficulty});
}

}  // namespace fpskit
