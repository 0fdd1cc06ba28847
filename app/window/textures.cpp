/*
 * Loads PNG files into GL textures on first request and remembers the outcome, good or bad.
 * Sprites are kept in a map by name, surfaces in a vector indexed by the name's id. A failed load
 * stores a copy of white_, so entries may share its GL id, and the loops that delete textures skip
 * that id. create() has to run before the first lookup, because white_ is copied into the entries.
 */
#include "app/window/textures.h"

#include <stb_image.h>

#include <cstring>

#include "app/window/gl_util.h"
#include "engine/core/log.h"

namespace app::window {

// The 4 makes stb_image expand any source to RGBA, so the buffer size below holds whatever channel
// count the file has.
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
    // Rows are copied in reverse order, as GL takes the first row as v = 0: in an image 10 rows
    // high, file row 0 lands in row 9.
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(p.rgba.data() + size_t(h - 1 - y) * row, data + size_t(y) * row, row);
    stbi_image_free(data);
    return p;
}

bool valid_sprite_name(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // Read as unsigned, so bytes of 0x80 and up in UTF-8 names are not mistaken for control
    // characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    // The <= lets a trailing slash fail: "ui/" leaves start at 3, equal to the size, and the empty
    // part found there is refused.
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
    // Surfaces and sprites go first, while white_.id can still tell shared entries from owned
    // ones.
    drop_surfaces();
    for (auto& [name, t] : sprites_)
        if (t.id && t.id != white_.id) gl::DeleteTextures(1, &t.id);
    sprites_.clear();
    if (white_.id) gl::DeleteTextures(1, &white_.id);
    white_ = {};
}

void Textures::set_assets_dir(const std::string& dir) {
    // A new folder forgets failed names as well, so they are tried again there. Deleting the
    // textures needs the GL context.
    if (dir == assets_dir_) return;
    assets_dir_ = dir;
    drop_surfaces();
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
            // The mipmap and filter calls below act on the bound texture, so they rely on
            // make_texture() leaving the new one bound.
            t.id = make_texture(pixels->width, pixels->height, pixels->rgba.data(), true);
            // Mipmapped like the surfaces: a sprite drawn small stays smooth.
            gl::GenerateMipmap(GL_TEXTURE_2D);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            t.width = pixels->width;
            t.height = pixels->height;
        } else {
            engine::Log::warning("Sprite \"" + key + "\" cannot be read (" + path + ": " + error +
                                 "); drawing a white quad");
        }
    }
    // White is stored for a failure too, which keeps the warning to one per name. The reference
    // holds until the map is cleared.
    return sprites_.emplace(std::move(key), t).first->second;
}

}  // namespace app::window

namespace app::window {

namespace {

GLint min_filter(bool trilinear) {
    return trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

}  // namespace

void Textures::drop_surfaces() {
    for (Texture& t : surfaces_)
        if (t.id && t.id != white_.id) gl::DeleteTextures(1, &t.id);
    surfaces_.clear();
    surface_tried_.clear();
}

const Texture& Textures::surface(engine::TextureName name) {
    if (name.empty()) return white_;
    size_t id = name.id();
    if (id < surface_tried_.size() && surface_tried_[id]) return surfaces_[id];
    if (id >= surfaces_.size()) {
        // Ids skipped over get white and stay untried. Growing the vector can move its entries, so
        // a reference from an earlier call may not outlive this one.
        surfaces_.resize(id + 1, white_);
        surface_tried_.resize(id + 1, false);
    }
    surface_tried_[id] = true;
    const std::string& key = name.str();
    std::string path = assets_dir_ + "/textures/" + key + ".png";
    std::string error;
    Texture t = white_;
    if (!engine::TextureName::valid(key)) {
        engine::Log::warning("Texture \"" + key + "\" is not a plain name; drawing its plain colour");
    } else if (auto pixels = read_image(path, error)) {
        t.width = pixels->width;
        t.height = pixels->height;
        gl::GenTextures(1, &t.id);
        gl::BindTexture(GL_TEXTURE_2D, t.id);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, pixels->rgba.data());
        gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(trilinear_));
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Sums the colour channels without alpha, then scales to 0..1: one pixel of red 255 and
        // one of red 0 average 255 / 510 = 0.5.
        double sum[3] = {0, 0, 0};
        for (size_t i = 0; i + 3 < pixels->rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) sum[c] += pixels->rgba[i + size_t(c)];
        double n = double(pixels->rgba.size() / 4) * 255.0;
        for (int c = 0; c < 3; ++c) t.average[c] = n > 0 ? float(sum[c] / n) : 1.0f;
    } else {
        engine::Log::warning("Texture \"" + key + "\" cannot be read (" + path + ": " + error +
                             "); drawing its plain colour");
    }
    surfaces_[id] = t;
    return surfaces_[id];
}

void Textures::set_trilinear(bool on) {
    if (on == trilinear_) return;
    trilinear_ = on;
    // Changes the surfaces already loaded; later ones read trilinear_ when they load. Sprites keep
    // their own filter.
    for (Texture& t : surfaces_) {
        if (!t.id || t.id == white_.id) continue;
        gl::BindTexture(GL_TEXTURE_2D, t.id);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(on));
    }
}

}  // namespace app::window
