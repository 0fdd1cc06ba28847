/*
 * Describes ClickProbe's field and operations under the names scene data uses; install_probes must
 * run before a scene names the type.
 */
#include "support/probes.h"

#include "engine/data/registry.h"

namespace engine::testing {
ENGINE_TYPE(engine::testing::ClickProbe, "ClickProbe") {
    t.field("clicks", &engine::testing::ClickProbe::clicks);
    t.operation("count", &engine::testing::ClickProbe::count);
    t.operation("value_changed", &engine::testing::ClickProbe::value_changed);
}

void install_probes() { add_type<ClickProbe>(); }

}  // namespace engine::testing
