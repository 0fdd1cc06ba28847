// Pixels in and out of files: screenshots are written with their top row first,
// sprites read back with their bottom row first (the screen's order), and sprite
// names stay inside the sprites folder.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window/textures.h"
#include "app/window/window.h"

namespace {

namespace fs = std::filesystem;

std::string temp_png(const char* stem) {
    return (fs::temp_directory_path() /
            (std::string(stem) + "-" + std::to_string(getpid()) + ".png"))
        .string();
}

TEST(ImageFiles, ScreenshotRowsRunTopDownInThePng) {
    // 2x3, bottom row first: red red / green green / blue blue (top).
    std::vector<uint8_t> rgba;
    for (auto [r, g, b] : {std::tuple{255, 0, 0}, {0, 255, 0}, {0, 0, 255}})
        for (int x = 0; x < 2; ++x)
            rgba.insert(rgba.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 255});
    std::string path = temp_png("window-orientation");
    ASSERT_TRUE(app::window::write_png(path, 2, 3, rgba));

    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(data[2], 255);            // the file's first row is blue: the top
    EXPECT_EQ(data[(2 * 2) * 3], 255);  // its last row red: the bottom
    stbi_image_free(data);

    std::string error;
    auto pixels = app::window::read_image(path, error);
    ASSERT_TRUE(pixels) << error;
    EXPECT_EQ(pixels->rgba, rgba);  // read back bottom row first, as written
    fs::remove(path);
}

TEST(ImageFiles, UnreadableFilesSayWhy) {
    std::string error;
    EXPECT_FALSE(app::window::read_image("/nonexistent/sprite.png", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(app::window::write_png("/nonexistent/dir/shot.png", 1, 1, {0, 0, 0, 255}));
    EXPECT_FALSE(app::window::write_png(temp_png("short"), 2, 2, {0, 0, 0, 255}));
}

TEST(ImageFiles, TheTestSpriteKeepsItsQuadrants) {
    std::string error;
    auto p =
        app::window::read_image(std::string(WINDOW_TEST_ASSETS) + "/sprites/quadrants.png", error);
    ASSERT_TRUE(p) << error;
    ASSERT_EQ(p->width, 2);
    auto at = [&](int x, int y) { return p->rgba.data() + (size_t(y) * 2 + size_t(x)) * 4; };
    EXPECT_EQ(at(0, 0)[2], 255);  // bottom-left blue
    EXPECT_EQ(at(0, 1)[0], 255);  // top-left red
    EXPECT_EQ(at(1, 1)[1], 255);  // top-right green
}

TEST(SpriteNames, PlainRelativeNamesOnly) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {{"Arrow", true},        {"ui/arrow_2", true}, {"", false},
                          {"/etc/passwd", false}, {"../secret", false}, {"ui/../x", false},
                          {"a//b", false},        {"a\\b", false},      {"bad\nname", false},
                          {"./x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(app::window::valid_sprite_name(c.name), c.valid) << c.name;
}

}  // namespace
