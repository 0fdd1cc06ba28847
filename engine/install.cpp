/*
 * Makes the engine's built-in component types, world hooks and console commands available, all
 * through one call to install(). The types are registered first, then the hooks for new worlds,
 * then the command groups. A flag local to the function makes later calls return at once, so the
 * hooks are not added twice.
 */
#include "engine/core/random.h"
#include "engine/install.h"

#include "engine/animation/animation_player.h"
#include "engine/data/registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/point_light.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/interface.h"
#include "engine/ui/label.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace engine {
ENGINE_TYPE_DECLARE(AnimationPlayer);
ENGINE_TYPE_DECLARE(CharacterController);
ENGINE_TYPE_DECLARE(Collider);
ENGINE_TYPE_DECLARE(BoxCollider);
ENGINE_TYPE_DECLARE(SphereCollider);
ENGINE_TYPE_DECLARE(CapsuleCollider);
ENGINE_TYPE_DECLARE(Camera);
ENGINE_TYPE_DECLARE(CanvasRenderer);
ENGINE_TYPE_DECLARE(Environment);
ENGINE_TYPE_DECLARE(MeshRenderer);
ENGINE_TYPE_DECLARE(ParticleEmitter);
ENGINE_TYPE_DECLARE(PointLight);
ENGINE_TYPE_DECLARE(Renderer);
ENGINE_TYPE_DECLARE(SpriteRenderer);
ENGINE_TYPE_DECLARE(Transform);
ENGINE_TYPE_DECLARE(Button);
ENGINE_TYPE_DECLARE(Canvas);
ENGINE_TYPE_DECLARE(CanvasScaler);
ENGINE_TYPE_DECLARE(Label);
ENGINE_TYPE_DECLARE(Image);
ENGINE_TYPE_DECLARE(RawImage);
ENGINE_TYPE_DECLARE(CanvasGroup);
ENGINE_TYPE_DECLARE(RectTransform);
ENGINE_TYPE_DECLARE(Slider);
}  // namespace engine
namespace engine {
// Declared by hand here, so each signature and the namespace must match the definition exactly; a
// mismatch shows up only when linking.
void install_console_builtins();
void install_count_commands();
void install_physics_commands();
void install_application_commands();
void install_camera_commands();
void install_animation_commands();
}  // namespace engine

namespace engine {

void install() {
    // Keeps its value between calls and is set before the work starts, so a call made from within
    // one of the steps below would return at once too.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The order does not follow inheritance: CharacterController comes before its base Collider. A
    // new type needs both a line here and a declaration above.
    add_type<AnimationPlayer>();
    add_type<CharacterController>();
    add_type<Collider>();
    add_type<BoxCollider>();
    add_type<SphereCollider>();
    add_type<CapsuleCollider>();
    add_type<Camera>();
    add_type<CanvasRenderer>();
    add_type<Environment>();
    add_type<MeshRenderer>();
    add_type<ParticleEmitter>();
    add_type<PointLight>();
    add_type<Renderer>();
    add_type<SpriteRenderer>();
    add_type<Transform>();
    add_type<Button>();
    add_type<Canvas>();
    add_type<CanvasScaler>();
    add_type<Label>();
    add_type<Image>();
    add_type<RawImage>();
    add_type<CanvasGroup>();
    add_type<RectTransform>();
    add_type<Slider>();
    // The result is dropped: the service is asked for while the world is being created, not when
    // something first needs it.
    World::on_create([](World& w) { w.service<Cameras>(); });
    World::on_create([](World& w) { w.service<Interface>(); });
    // Each scene draws the run's random stream from its start: a level played
    // again plays as it did the first time, whatever came between.
    World::on_create([](World& w) {
        // Seeding with the current seed value restarts the same sequence instead of choosing a new
        // one: with seed 7 each run of this hook seeds with 7 again. The seed is read when the
        // hook runs, so a seed set later in the run is the one that is repeated.
        w.scene_out_hooks.subscribe([] { random().seed(random().seed_value()); });
    });
    install_console_builtins();
    install_count_commands();
    install_physics_commands();
    install_application_commands();
    install_camera_commands();
    install_animation_commands();
}

}  // namespace engine
