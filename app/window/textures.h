#pragma once
// The textures interface images, raw images and sprite renderers draw with:
// assets/sprites/<name>.png under the world's assets folder, read through
// stb_image on first use and kept. A name that cannot be read logs one warning
// and draws as a plain white quad (tinted by its colour as usual).
//
// Surface textures of materials: assets/textures/<name>.png, repeating, with
// mipmaps, looked up by the name's interned id. One that cannot be read logs one
// warning and draws white (the material's plain colour).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/window/gl_api.h"
#include "engine/render/texture_name.h"
#include "engine/scene/world.h"

namespace app::window {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // first row is the bottom of the image
};

// Reads a PNG (or another format stb_image knows) as RGBA, bottom row first.
// None, with the reason in `error`, when it cannot be read.
std::optional<Pixels> read_image(const std::string& path, std::string& error);

// Whether a sprite name is a plain relative name ("Arrow", "ui/arrow"): no
// absolute path, no "..", no backslash or control characters.
bool valid_sprite_name(std::string_view name);

struct Texture {
    GLuint id = 0;
    int width = 1, height = 1;
    // The mean colour of its pixels (surface textures; white otherwise).
    float average[3] = {1, 1, 1};
};

class Textures {
public:
    Textures() = default;
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // Needs a current GL context.
    void create();
    void destroy();
    void set_assets_dir(const std::string& dir);

    const Texture& white() const { return white_; }
    // The sprite's texture, or white() when it cannot be read.
    const Texture& sprite(std::string_view name);
    // The material texture's, or white() when it cannot be read (or for none).
    const Texture& surface(engine::TextureName name);
    // Trilinear filtering (blend texels and mipmap levels) or bilinear in the
    // nearest level when minified (the cheap path; magnified stays smooth).
    void set_trilinear(bool on);

private:
    std::string assets_dir_ = "assets";
    Texture white_;
    std::unordered_map<std::string, Texture, engine::StringHash, std::equal_to<>> sprites_;
    std::vector<Texture> surfaces_;  // by TextureName id; id 0 unused
    std::vector<bool> surface_tried_;
    bool trilinear_ = true;
    void drop_surfaces();
};

}  // namespace app::window
