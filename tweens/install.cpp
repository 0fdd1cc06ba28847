/*
 * Registers the tween manager, the tween base, the group and the concrete kinds with the engine's
 * type registry, then calls the tween reset installer. The work happens on the first call of
 * install, and later calls return at once.
 */
#include "tweens/install.h"

#include "engine/data/registry.h"
#include "tweens/behaviour_manager.h"
#include "tweens/tween.h"
#include "tweens/tween_group.h"
#include "tweens/tween_kinds.h"

namespace Flen {
ENGINE_TYPE_DECLARE(BehaviourManager);
ENGINE_TYPE_DECLARE(ITween);
ENGINE_TYPE_DECLARE(TweenAlpha);
ENGINE_TYPE_DECLARE(TweenColor);
ENGINE_TYPE_DECLARE(TweenGroup);
ENGINE_TYPE_DECLARE(TweenRTPosition);
ENGINE_TYPE_DECLARE(TweenRTSize);
ENGINE_TYPE_DECLARE(TweenTimer);
ENGINE_TYPE_DECLARE(TweenPosition);
ENGINE_TYPE_DECLARE(TweenRotation);
ENGINE_TYPE_DECLARE(TweenScale);
}  // namespace Flen
namespace Flen {
void install_tween_reset();
}  // namespace Flen

namespace Flen {

void install() {
    static bool installed = false;
    if (installed) return;
    // Set before the registrations, so a call that arrives while they are still running returns
    // here instead of adding the types twice.
    installed = true;
    engine::add_type<BehaviourManager>();
    engine::add_type<ITween>();
    engine::add_type<TweenAlpha>();
    engine::add_type<TweenColor>();
    engine::add_type<TweenGroup>();
    engine::add_type<TweenRTPosition>();
    engine::add_type<TweenRTSize>();
    engine::add_type<TweenTimer>();
    engine::add_type<TweenPosition>();
    engine::add_type<TweenRotation>();
    engine::add_type<TweenScale>();
    install_tween_reset();
}

}  // namespace Flen
