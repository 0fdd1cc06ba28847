#pragma once
// SceneMusic: the music of a scene, started through the sound manager before the
// scene's first frame (the menu's and the levels' own clips). The sound manager
// keeps it going across a load that asks for the same clip, fades it out when
// another one starts, and keeps it silent while the Music toggle is muted.
//
// Scene data: {"type": "SceneMusic", "fields": {"clip": "music"}}
#include <string>

#include "engine/scene/behaviour.h"

namespace game {

class SceneMusic : public engine::Behaviour {
public:
    std::string clip = "music";
    void on_before_first_frame() override;
};

}  // namespace game
