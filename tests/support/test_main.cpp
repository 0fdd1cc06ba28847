// The main of every test binary: its layers are installed before any test runs.
#include <gtest/gtest.h>

#include "support/layers.h"
#include "support/probes.h"
#if FIRETEAM_LAYER_WINDOW
#include "app/window/frontend.h"
#endif

int main(int argc, char** argv) {
    engine::testing::install_layers();
    engine::testing::install_probes();
#if FIRETEAM_LAYER_WINDOW
    app::window::install_window_commands();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
