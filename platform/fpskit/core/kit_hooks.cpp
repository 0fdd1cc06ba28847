/*
 * Holds the one hook table, built on first call.
 */
#include "platform/fpskit/core/kit_hooks.h"

namespace fpskit {

KitHooks& kit_hooks() {
    static KitHooks hooks;
    return hooks;
}

}  // namespace fpskit
