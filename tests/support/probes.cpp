/*
 * Registers ClickProbe by name, so that data can refer to its counter and two operations.
 */
#include "support/probes.h"

#include "engine/data/registry.h"

ENGINE_REGISTER(engine::testing::ClickProbe, "ClickProbe") {
    t.field("clicks", &engine::testing::ClickProbe::clicks);
    t.operation("count", &engine::testing::ClickProbe::count);
    t.operation("value_changed", &engine::testing::ClickProbe::value_changed);
}
