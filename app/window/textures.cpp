#include "app/window/textures.h"

#include <stb_image.h>

#include <cstring>

#include "app/window/gl_util.h"
#include "engine/core/log.h"

namespace app::window {

std::optional<Pixels> read_image(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = why ? why : "unreadable";
        return std::nullopt;
    }
    Pixels p;
    p.width = w;
    p.height = h;
    p.rgba.resize(size_t(w) * size_t(h) * 4);
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(p.rgba.data() + size_t(h - 1 - y) * row, data + size_t(y) * row, row);
    stbi_image_free(data);
    return p;
}

bool valid_sprite_name(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

Textures::~Textures() {
    // The GL objects go with the context; destroy() frees them while it lives.
}

void Textures::create() {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_.id = make_texture(1, 1, white, false);
}

void Textures::destroy() {
    for (auto& [name, t] : sprites_)
        if (t.id && t.id != white_.id) gl::DeleteTextures(1, &t.id);
    sprites_.clear();
    if (white_.id) gl::DeleteTextures(1, &white_.id);
    white_ = {};
}

void Textures::set_assets_dir(const std::string& dir) {
    if (dir == assets_dir_) return;
    assets_dir_ = dir;
    for (auto& [name, t] : sprites_)
        if (t.id && t.id != white_.id) gl::DeleteTextures(1, &t.id);
    sprites_.clear();
}

const Texture& Textures::sprite(std::string_view name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    Texture t = white_;
    std::string key(name);
    if (!valid_sprite_name(name)) {
        engine::Log::warning("Sprite \"" + key + "\" is not a plain name; drawing a white quad");
    } else {
        std::string path = assets_dir_ + "/sprites/" + key + ".png";
        std::string error;
        if (auto pixels = read_image(path, error)) {
            t.id = make_texture(pixels->width, pixels->height, pixels->rgba.data(), true);
            t.width = pixels->width;
            t.height = pixels->height;
        } else {
            engine::Log::warning("Sprite \"" + key + "\" cannot be read (" + path + ": " + error +
                                 "); drawing a white quad");
        }
    }
    return sprites_.emplace(std::move(key), t).first->second;
}

}  // namespace app::window
