#pragma once
// The name of a surface texture (assets/textures/<name>.png), held as a small
// number so materials copy without allocating and the window looks a texture
// up by index. Names are interned once, on first use, for the life of the process
// (safe from background scene loads).
//
// Scene data: a plain texture name, "sand" or "walls/brick" (no absolute path,
// "..", backslash or control character; anything else fails the load), or "" for none.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/types/field_codec.h"

namespace engine {

class TextureName {
public:
    TextureName() = default;
    // Interns the name ("" gives none).
    static TextureName of(std::string_view name);
    // Whether a name is a plain relative name of the kind described above.
    static bool valid(std::string_view name);

    bool empty() const { return id_ == 0; }
    // 1.. for a name, 0 for none: an index into a table per texture.
    uint32_t id() const { return id_; }
    // The interned text ("" for none).
    const std::string& str() const;
    // How many names have been interned (the largest id).
    static uint32_t count();

    friend bool operator==(TextureName a, TextureName b) { return a.id_ == b.id_; }

private:
    explicit TextureName(uint32_t id) : id_(id) {}
    uint32_t id_ = 0;
};

template <>
struct FieldCodec<TextureName> {
    static std::string name() { return "texture"; }
    static void read(TextureName& v, const Json& j, ReadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a texture name, got " + j.dump());
        const auto& s = j.get_ref<const std::string&>();
        if (!s.empty() && !TextureName::valid(s))
            ctx.fail("\"" + s + "\" is not a plain texture name");
        v = TextureName::of(s);
    }
    static Json write(const TextureName& v) { return v.str(); }
    static void copy(const TextureName& from, TextureName& to, const CopyContext&) { to = from; }
};

}  // namespace engine
