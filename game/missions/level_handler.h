#pragma once
// LevelHandler: the gameplay scene's mission controller. It places the player,
// counts enemy and friendly deaths, awards coins, brings enemy packs into play
// two deaths at a time, activates the level's objective after the last enemy,
// removes the starting squad after 25 seconds and opens the level-failed panel
// after the player's death. In a map mode it runs endless waves instead.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/label.h"

namespace game {

class LevelHandler : public engine::Behaviour {
public:
    static engine::Ref<LevelHandler> _instance;
    engine::Ref<engine::Transform> PlayerSpawnPosition;
    engine::Ref<engine::SceneObject> Player;
    engine::Ref<engine::SceneObject> friendlist;
    engine::Ref<engine::Label> eneTxt;
    engine::Ref<engine::Label> killedTxt;
    int totalEnemies = 2;
    int totalFriends = 4;
    int totalkilled = 0;
    std::vector<engine::Ref<engine::Transform>> Enemies;
    std::vector<engine::Ref<engine::Transform>> Friends;
    engine::Ref<engine::SceneObject> multienemie1, multienemie2, multienemie3;
    engine::Ref<engine::SceneObject> multifriends1, multifriends2, multifriends3;
    std::vector<engine::Ref<engine::SceneObject>> EnemiesPack;
    int pack_counter = 0;
    int i = 0;

    void on_created() override;
    void on_before_first_frame() override;
    void on_frame() override;

    void enemy_killed();
    void friend_killed();
    void player_Dead();

    engine::Sequence emptyfriends();
    engine::Sequence delayLevelComplete();
    engine::Sequence delayLevelFailed();
    engine::Sequence startmultienemie();
    engine::Sequence startmultifriends();

private:
    void add_coins(int amount);
    void wave_step();
    void spawn_wave(std::array<engine::Ref<engine::SceneObject>*, 3> templates,
                    const std::vector<engine::Ref<engine::Transform>>& points, const char* points_name);
    std::string enemies_text_, killed_text_;
};

}  // namespace game
