#pragma once
// The objective's progress label reads what the level's objective is.
//
// ObjectiveText sits on a level's root, next to its LevelHandler: `progress`
// is what the progress label says while the objective is under way
// ("Planting the charge…", "Uploading…", "Defusing…").
//
// ObjectiveLabel sits on a progress label of the gameplay interface (the
// `uploading` and `c4pass` boxes): each time it is shown, `label` reads the
// ObjectiveText of the level in play (the object of LevelHandler._instance).
// A level without one, or without a text, leaves the label as the scene wrote it.
//
// Scene data: {"type": "ObjectiveText", "fields": {"progress": "Uploading…"}}
//             {"type": "ObjectiveLabel", "fields": {"label": "Canvas/UIconvas/uploading/Text"}}
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/label.h"

namespace game {

class ObjectiveText : public engine::Component {
public:
    std::string progress;
};

class ObjectiveLabel : public engine::Behaviour {
public:
    engine::Ref<engine::Label> label;

    void on_enabled() override;
};

}  // namespace game
