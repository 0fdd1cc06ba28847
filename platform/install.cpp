/*
 * Registers the platform's component types, services and console commands with the engine, in that
 * order. Calls after the first return at once, so several entry points may call it. The install
 * functions are declared here by hand rather than through headers, so a new package needs its
 * declaration and its call added together.
 */
#include "platform/install.h"

#include "engine/data/registry.h"
#include "platform/input/touch_controls.h"
#include "platform/options/menu_screen.h"
#include "platform/options/option_control.h"
#include "platform/sound/sound_control.h"

namespace platform::input {
// The descriptions behind these four are the ENGINE_TYPE blocks in touch_controls.cpp.
ENGINE_TYPE_DECLARE(TouchControl);
ENGINE_TYPE_DECLARE(TouchStick);
ENGINE_TYPE_DECLARE(TouchLookPad);
ENGINE_TYPE_DECLARE(TouchButton);
}  // namespace platform::input
namespace platform::options {
ENGINE_TYPE_DECLARE(MenuScreen);
ENGINE_TYPE_DECLARE(OptionControl);
ENGINE_TYPE_DECLARE(BindingControl);
ENGINE_TYPE_DECLARE(OptionTabs);
ENGINE_TYPE_DECLARE(MuteState);
ENGINE_TYPE_DECLARE(BindingsReset);
}  // namespace platform::options
namespace platform::sound {
ENGINE_TYPE_DECLARE(SoundControl);
}  // namespace platform::sound
namespace platform::ads {
// Name, namespace and parameters must match the definition elsewhere; a mismatch shows up when
// linking, not when compiling.
void install_ads_service();
void install_ads_commands();
}  // namespace platform::ads
namespace platform::input {
void install_input_service();
void install_input_commands();
void install_gamepad_commands();
}  // namespace platform::input
namespace platform::loading {
void install_loading_service();
void install_loading_commands();
}  // namespace platform::loading
namespace platform::sound {
void install_sound_service();
void install_sound_commands();
}  // namespace platform::sound
namespace platform::options {
void install_options_commands();
}  // namespace platform::options

namespace platform {

void install() {
    // Set before the work starts. A second run would, for one, register the loading package's
    // world-creation callback twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The base goes in before the three controls that name it as theirs.
    engine::add_type<input::TouchControl>();
    engine::add_type<input::TouchStick>();
    engine::add_type<input::TouchLookPad>();
    engine::add_type<input::TouchButton>();
    engine::add_type<options::MenuScreen>();
    engine::add_type<options::OptionControl>();
    engine::add_type<options::BindingControl>();
    engine::add_type<options::OptionTabs>();
    engine::add_type<options::MuteState>();
    engine::add_type<options::BindingsReset>();
    engine::add_type<sound::SoundControl>();
    ads::install_ads_service();
    input::install_input_service();
    // Registers a callback for world creation and makes no service yet.
    loading::install_loading_service();
    sound::install_sound_service();
    ads::install_ads_commands();
    input::install_input_commands();
    input::install_gamepad_commands();
    loading::install_loading_commands();
    sound::install_sound_commands();
    options::install_options_commands();
}

}  // namespace platform
