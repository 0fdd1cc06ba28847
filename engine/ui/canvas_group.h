#pragma once
// A canvas group fades and gates a whole subtree of interface elements: the
// alpha a drawn element ends up with is its own colour's alpha times the alpha of
// every canvas group on it and on its ancestors. `interactable` false makes the
// buttons and sliders below refuse input; `blocks_raycasts` false lets the
// pointer pass through the subtree as if it were not there.
#include "engine/scene/component.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;

    void set_alpha(float a) { alpha = a; }

    // The product of the alphas of the enabled groups on `object` and its ancestors,
    // clamped to [0,1] each; 1 when there are none.
    static float effective_alpha(const SceneObject& object);
    // False when an enabled group on `object` or an ancestor is not interactable.
    static bool effective_interactable(const SceneObject& object);
    // False when an enabled group on `object` or an ancestor does not block raycasts.
    static bool effective_blocks_raycasts(const SceneObject& object);
};

}  // namespace engine
