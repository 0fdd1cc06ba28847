/*
 * Keeps the mission's score and decides what each death leads to. A kill updates the counters
 * first, then either the map-mode wave logic or the pack logic reads them to bring in enemies,
 * open an objective or finish the level. Delayed results run as sequences, so panels and spawns
 * come a moment after the death that caused them. The labels are refreshed from the counters every
 * frame, and other code reaches the controller through _instance, which is set at its first frame.
 */
#include "game/missions/level_handler.h"
#include "game/missions/squad_leave.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "game/audio/interface_sound.h"
#include "game/shell/main_menu.h"
#include "game/shell/progress.h"
#include "game/ui/ui_custom.h"

namespace game {

engine::Ref<LevelHandler> LevelHandler::_instance;

ENGINE_TYPE(LevelHandler, "LevelHandler") {
    t.field("PlayerSpawnPosition", &LevelHandler::PlayerSpawnPosition);
    t.field("Player", &LevelHandler::Player);
    t.field("friendlist", &LevelHandler::friendlist);
    t.field("eneTxt", &LevelHandler::eneTxt);
    t.field("killedTxt", &LevelHandler::killedTxt);
    t.field("totalEnemies", &LevelHandler::totalEnemies);
    t.field("totalFriends", &LevelHandler::totalFriends);
    t.field("totalkilled", &LevelHandler::totalkilled);
    t.field("Enemies", &LevelHandler::Enemies);
    t.field("Friends", &LevelHandler::Friends);
    t.field("multienemie1", &LevelHandler::multienemie1);
    t.field("multienemie2", &LevelHandler::multienemie2);
    t.field("multienemie3", &LevelHandler::multienemie3);
    t.field("multifriends1", &LevelHandler::multifriends1);
    t.field("multifriends2", &LevelHandler::multifriends2);
    t.field("multifriends3", &LevelHandler::multifriends3);
    t.field("EnemiesPack", &LevelHandler::EnemiesPack);
    t.field("pack_counter", &LevelHandler::pack_counter);
    t.field("i", &LevelHandler::i);
    t.operation("enemy_killed", &LevelHandler::enemy_killed);
    t.operation("friend_killed", &LevelHandler::friend_killed);
    t.operation("player_Dead", &LevelHandler::player_Dead);
    t.sequence("emptyfriends", &LevelHandler::emptyfriends);
    t.sequence("delayLevelComplete", &LevelHandler::delayLevelComplete);
    t.sequence("startmultienemie", &LevelHandler::startmultienemie);
    t.sequence("startmultifriends", &LevelHandler::startmultifriends);
}

namespace {
// Sixteen characters hold any 32-bit int, whose longest form, -2147483648, takes eleven. The label
// is written only when the digits changed, and the caller's buffer is reused between frames.
void set_number(engine::Label& label, std::string& buffer, int value) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    buffer.assign(digits, end);
    if (label.text != buffer) label.text = buffer;
}
}  // namespace

void LevelHandler::on_created() {
    engine::Transform& spawn = *PlayerSpawnPosition;
    engine::Transform& player = Player->transform();
    player.set_position(spawn.position());
    player.set_rotation(spawn.rotation());
}

void LevelHandler::on_before_first_frame() {
    // Until this runs, code that looks the controller up finds no instance; the kit hooks test for
    // that.
    _instance = this;
    start_sequence("emptyfriends");
}

void LevelHandler::on_frame() {
    set_number(*eneTxt, enemies_text_, totalEnemies);
    set_number(*killedTxt, killed_text_, totalkilled);
}

// The frame loop writes the award within a second without waiting for the disk
// (a kill never stalls the fight); the level's end saves it for good.
void LevelHandler::add_coins(int amount) { game::add_coins(amount); }

// The counters change before any decision, so the tests below already include this kill. In a map
// mode the method returns before the pack logic, so pack_counter is not reset here and goes on
// rising.
void LevelHandler::enemy_killed() {
    ++pack_counter;
    --totalEnemies;
    ++totalkilled;
    add_coins(50);
    if (any_map_mode()) {
        wave_step();
        return;
    }
    // The second death of a pack either finishes the mission or calls the next pack. With
    // totalEnemies at 4 and i at 0, two kills leave 2 alive, so pack_counter returns to 0, i
    // becomes 1 and EnemiesPack[1] is switched on. Two more kills leave 0 and take the finishing
    // branch.
    if (i < int(EnemiesPack.size()) && pack_counter == 2) {
        if (totalEnemies <= 0) {
            int n = read_int(keys::selected_level, 0);
            // A selected level of 7 looks for "Objective7" and switches on its first child; a
            // holder that is not found or has no children is skipped. A number out of range,
            // including the default 0, completes the level after a second instead.
            if (n >= 1 && n <= level_count) {
                engine::SceneObject* holder = world().find("Objective" + std::to_string(n));
                if (holder && holder->transform().child_count() > 0)
                    holder->transform().child(0).object().set_active(true);
            } else {
                start_sequence("delayLevelComplete");
            }
        } else {
            pack_counter = 0;
            ++i;
            if (i < int(EnemiesPack.size())) EnemiesPack[size_t(i)]->set_active(true);
        }
    }
}

// One wave step for each mode flag at 1, in the order dust1, dust2, kvitaly, kvoffice.
void LevelHandler::wave_step() {
    const int flags[] = {Main_Menu::dust1, Main_Menu::dust2, Main_Menu::kvitaly, Main_Menu::kvoffice};
    for (int flag : flags) {
        if (flag != 1) continue;
        // The count is set to 3 at once although the wave spawns a second later, so a kill in
        // between does not order another wave.
        if (totalEnemies <= 0) {
            start_sequence("startmultienemie");
            totalEnemies = 3;
        } else if (totalFriends <= 0) {
            // friend_killed only lowers the count; replacements are ordered here, on an enemy's
            // death.
            start_sequence("startmultifriends");
            totalFriends = 3;
        } else if (totalEnemies % 3 == 0) {
            play_interface_sound("fireinhole");
        }
        // True from the sixth kill. Starting from 3 enemies, that kill also empties the second
        // wave and orders a third above, so the pending spawns have to be stopped after that step,
        // before the panel opens.
        if (totalkilled > 5) {
            stop_sequence("startmultienemie");
            stop_sequence("startmultifriends");
            UI_Custom::_instance->show_levelComplete();
        }
    }
}

void LevelHandler::friend_killed() {
    --totalFriends;
    add_coins(5);
}

void LevelHandler::player_Dead() {
    engine::Log::info("Wafaat pa gaya Player :P");
    // Passes the sequence itself with a name, since delayLevelFailed is not among the sequences
    // registered above.
    start_sequence(delayLevelFailed(), "delayLevelFailed");
}

engine::Sequence LevelHandler::emptyfriends() {
    co_await engine::wait_seconds(25.0f);
    friendlist->set_active(false);
    // Gone for the game at this moment; in the player's view they fade out.
    squad_left(*friendlist);
}

engine::Sequence LevelHandler::delayLevelComplete() {
    co_await engine::wait_seconds(1.0f);
    UI_Custom::_instance->show_levelComplete();
}

engine::Sequence LevelHandler::delayLevelFailed() {
    co_await engine::wait_seconds(1.0f);
    play_interface_sound("GameOver");
    UI_Custom::_instance->show_levelFailed();
}

engine::Sequence LevelHandler::startmultienemie() {
    co_await engine::wait_seconds(1.0f);
    spawn_wave({&multienemie1, &multienemie2, &multienemie3}, Enemies, "Enemies");
}

engine::Sequence LevelHandler::startmultifriends() {
    co_await engine::wait_seconds(1.0f);
    spawn_wave({&multifriends1, &multifriends2, &multifriends3}, Friends, "Friends");
}

// Template k appears at point k, so `points` needs at least three entries; later ones are not
// used. The templates come as pointers to the references, and each is resolved just before its
// copy is made.
void LevelHandler::spawn_wave(std::array<engine::Ref<engine::SceneObject>*, 3> templates,
                              const std::vector<engine::Ref<engine::Transform>>& points,
                              const char* points_name) {
    for (size_t k = 0; k < 3; ++k) {
        engine::Transform& at = *engine::element(points, k, points_name);
        world().instantiate(templates[k]->require(), at.position(), at.rotation());
    }
}

}  // namespace game
