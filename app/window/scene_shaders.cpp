#include "app/window/scene_shaders.h"

namespace app::window {

namespace {

// The version directive has to come before everything else in a GLSL source, so this text goes in
// front of a body and the bodies carry no version of their own. The bodies test PER_PIXEL and
// SHADOWS with #ifdef, so a switch is turned off by leaving its line out; defining it as 0 would
// still turn it on. For example (true, true, 4) yields the version line, both switches and
// SHADOW_TAPS 4.
std::string header(bool per_pixel, bool shadows, int taps) {
    std::string h = "#version 330 core\n";
    if (per_pixel) h += "#define PER_PIXEL 1\n";
    // The fragment body has special code for 1 and 4 taps; another number falls into the loop of 8
    // reads. SHADOW_TAPS is defined only along with SHADOWS, and the body reads it only inside
    // that switch.
    if (shadows) h += "#define SHADOWS 1\n#define SHADOW_TAPS " + std::to_string(taps) + "\n";
    return h;
}

// Inputs: position, normal, tangent (object space, along u) and uv (xy: 0..1 per
// face, zw: the face's size in object units). Texture coordinates come out in
// repeats: per face, or per metre along the surface (the model's scale along
// the tangent and the other surface direction).
const char* const surface_vertex_body = R"(
in vec3 a_position;
in vec3 a_normal;
in vec3 a_tangent;
in vec4 a_uv;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal;
uniform vec3 u_tiling;       // repeats along u and v; z = 1: per face, 0: per metre
uniform vec3 u_sun;          // toward the sun, world space
uniform vec3 u_sun_light;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform int u_point_count;     // point lights (muzzle flashes, blasts), at most 4
uniform vec4 u_point[4];       // position, 1 / range
uniform vec3 u_point_light[4];
#ifdef SHADOWS
uniform mat4 u_shadow_matrix;  // world -> shadow map (0..1 in x, y and depth)
uniform float u_shadow_offset; // world units along the normal against self-shadowing
out vec3 v_shadow;
#endif
#ifdef PER_PIXEL
out vec3 v_normal;
out vec3 v_world;
#else
out vec3 v_light;
#endif
out vec3 v_view;  // the distance is taken per pixel: it is not linear across a face
out vec2 v_uv;

// The point lights' diffuse light at `p` facing `n` (per pixel or per corner).
vec3 point_light(vec3 p, vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point[i].xyz - p;
        float r = length(d);
        float a = clamp(1.0 - r * u_point[i].w, 0.0, 1.0);
        sum += u_point_light[i] * (a * a * max(dot(n, d / max(r, 0.001)), 0.0));
    }
    return sum;
}

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec4 view = u_view * world;
    vec3 n = normalize(u_normal * a_normal);
    vec2 uv = a_uv.xy;
    if (u_tiling.z < 0.5) {
        mat3 m = mat3(u_model);
        vec3 b = cross(a_normal, a_tangent);
        uv *= a_uv.zw * vec2(length(m * a_tangent), length(m * b));
    }
    v_uv = uv * u_tiling.xy;
#ifdef PER_PIXEL
    v_normal = n;
    v_world = world.xyz;
#endif
    v_view = view.xyz;
#ifdef SHADOWS
    v_shadow = (u_shadow_matrix * vec4(world.xyz + n * u_shadow_offset, 1.0)).xyz;
#endif
#ifndef PER_PIXEL
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, 0.5 + 0.5 * n.y);
    v_light = ambient + u_sun_light * max(dot(n, u_sun), 0.0);
    if (u_point_count > 0) v_light += point_light(world.xyz, n);
#endif
    gl_Position = u_projection * view;
}
)";

const char* const surface_fragment_body = R"(
#ifdef PER_PIXEL
in vec3 v_normal;
in vec3 v_world;
#else
in vec3 v_light;
#endif
in vec3 v_view;
in vec2 v_uv;
uniform vec4 u_color;
uniform float u_lit;          // 0: unlit (sprites)
uniform float u_textured;
uniform sampler2D u_texture;
uniform vec2 u_gloss;         // the highlight's power and strength (0: none)
uniform vec3 u_eye;
uniform vec3 u_sun;
uniform vec3 u_sun_light;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog;           // start, end
#ifdef PER_PIXEL
uniform int u_point_count;    // point lights (muzzle flashes, blasts), at most 4
uniform vec4 u_point[4];      // position, 1 / range
uniform vec3 u_point_light[4];
#endif
#ifdef SHADOWS
in vec3 v_shadow;
uniform sampler2DShadow u_shadow_map;
uniform vec3 u_shadow_params; // texel size (0..1 units), fade start, fade end (distance)
#endif
out vec4 o_color;

#ifdef SHADOWS
// 1 lit .. 0 in shadow; each read is itself filtered over 2x2 texels.
float sun_visibility(float distance) {
    vec3 p = v_shadow;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float t = u_shadow_params.x;
#if SHADOW_TAPS == 1
    float lit = texture(u_shadow_map, p);
#elif SHADOW_TAPS == 4
    float lit = 0.25 * (texture(u_shadow_map, p + vec3(-0.6, -0.9, 0.0) * t) +
                        texture(u_shadow_map, p + vec3(0.9, -0.6, 0.0) * t) +
                        texture(u_shadow_map, p + vec3(0.6, 0.9, 0.0) * t) +
                        texture(u_shadow_map, p + vec3(-0.9, 0.6, 0.0) * t));
#else
    float lit = 0.0;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.7853982 + 0.3;
        float r = (i % 2 == 0) ? 0.8 : 1.6;
        lit += texture(u_shadow_map, p + vec3(cos(a), sin(a), 0.0) * (r * t));
    }
    lit *= 0.125;
#endif
    float fade = smoothstep(u_shadow_params.y, u_shadow_params.z, distance);
    return mix(lit, 1.0, fade);
}
#endif

#ifdef PER_PIXEL
// The point lights' diffuse light at this pixel.
vec3 point_light(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point[i].xyz - v_world;
        float r = length(d);
        float a = clamp(1.0 - r * u_point[i].w, 0.0, 1.0);
        sum += u_point_light[i] * (a * a * max(dot(n, d / max(r, 0.001)), 0.0));
    }
    return sum;
}
#endif

void main() {
    float distance = length(v_view);
    vec4 base = u_color;
    if (u_textured > 0.5) base *= texture(u_texture, v_uv);
    vec3 c = base.rgb;
    if (u_lit > 0.5) {
#ifdef PER_PIXEL
        vec3 n = normalize(v_normal);
        float facing = dot(n, u_sun);
        vec3 light = mix(u_ground_ambient, u_sky_ambient, 0.5 + 0.5 * n.y);
        vec3 highlight = vec3(0.0);
        if (facing > 0.0) {
            float sun = facing;
#ifdef SHADOWS
            sun *= sun_visibility(distance);
#endif
            light += u_sun_light * sun;
            if (u_gloss.y > 0.0) {
                vec3 h = normalize(u_sun + normalize(u_eye - v_world));
                highlight = u_sun_light * (sun * u_gloss.y * pow(max(dot(n, h), 0.0), u_gloss.x));
            }
        }
        if (u_point_count > 0) light += point_light(n);
        c = c * light + highlight;
#else
        c *= v_light;
#endif
    }
    float fog = clamp((distance - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(c, u_fog_color, fog), base.a);
}
)";

// The light-per-vertex path (quality 0, and the fallback when nothing better
// builds), made for the software renderer, where nearly all the frame's time
// is spent per pixel: everything that is linear across a face is worked out at
// the corners, so a pixel does one texture read (bilinear in the nearest mipmap
// level; untextured surfaces read a white texel), one multiply and one blend.
// The light carries the unlit case (sprites: white), the fog comes from the
// view depth, which interpolates exactly (the true distance does not), and
// there is no highlight and no branch.
const char* const vertex_lit_vertex_source = R"(#version 330 core
in vec3 a_position;
in vec3 a_normal;
in vec3 a_tangent;
in vec4 a_uv;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal;
uniform vec3 u_tiling;       // repeats along u and v; z = 1: per face, 0: per metre
uniform float u_lit;         // 0: unlit (sprites)
uniform vec3 u_sun;          // toward the sun, world space
uniform vec3 u_sun_light;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec2 u_fog;          // start, end
uniform int u_point_count;   // point lights (muzzle flashes, blasts), at most 4
uniform vec4 u_point[4];     // position, 1 / range
uniform vec3 u_point_light[4];
out vec3 v_light;
out float v_fog;
out vec2 v_uv;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec4 view = u_view * world;
    vec3 n = normalize(u_normal * a_normal);
    vec2 scale = mix(a_uv.zw * vec2(length(mat3(u_model) * a_tangent),
                                    length(mat3(u_model) * cross(a_normal, a_tangent))),
                     vec2(1.0), step(0.5, u_tiling.z));
    v_uv = a_uv.xy * scale * u_tiling.xy;
    vec3 light = mix(u_ground_ambient, u_sky_ambient, 0.5 + 0.5 * n.y) +
                 u_sun_light * max(dot(n, u_sun), 0.0);
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point[i].xyz - world.xyz;
        float r = length(d);
        float a = clamp(1.0 - r * u_point[i].w, 0.0, 1.0);
        light += u_point_light[i] * (a * a * max(dot(n, d / max(r, 0.001)), 0.0));
    }
    v_light = mix(vec3(1.0), light, u_lit);
    v_fog = (view.z - u_fog.x) / max(u_fog.y - u_fog.x, 0.001);  // view space looks along +z
    gl_Position = u_projection * view;
}
)";

// Fog is clamped here and not at the corners, because clamping before interpolation would bend the
// ramp. With corner values -1 and 1 the middle of the edge is 0, free of fog; clamped first to 0
// and 1, it would come out half fogged. The texture is read without a switch, so an untextured
// surface still needs a white texture bound to keep its plain colour.
const char* const vertex_lit_fragment_source = R"(#version 330 core
in vec3 v_light;
in float v_fog;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_fog_color;
out vec4 o_color;
void main() {
    vec4 base = u_color * texture(u_texture, v_uv);
    o_color = vec4(mix(base.rgb * v_light, u_fog_color, clamp(v_fog, 0.0, 1.0)), base.a);
}
)";

// The same for an untextured surface: no texture read at all.
const char* const vertex_lit_plain_fragment_source = R"(#version 330 core
in vec3 v_light;
in float v_fog;
uniform vec4 u_color;
uniform vec3 u_fog_color;
out vec4 o_color;
void main() {
    o_color = vec4(mix(u_color.rgb * v_light, u_fog_color, clamp(v_fog, 0.0, 1.0)), u_color.a);
}
)";

}  // namespace

// The per-vertex source has no shadow lookup, so `shadows` has no effect unless `per_pixel` is
// set.
std::string surface_vertex_source(bool per_pixel, bool shadows) {
    if (!per_pixel) return vertex_lit_vertex_source;
    // The tap count is a filler, since the vertex body never reads SHADOW_TAPS. With shadows on,
    // the body also outputs v_shadow, taken from a point pushed out along the normal. In per-metre
    // tiling it stretches the texture coordinates by the model's scale: a face 1 unit wide, scaled
    // by 3 with a tiling of 2, runs from 0 to 6 along u.
    return header(per_pixel, shadows, 1) + surface_vertex_body;
}

std::string surface_fragment_source(bool per_pixel, bool shadows, int taps, bool textured) {
    if (!per_pixel) return textured ? vertex_lit_fragment_source : vertex_lit_plain_fragment_source;
    return header(per_pixel, shadows, taps) + surface_fragment_body;
}

// The flat-lit pass the window first drew with, kept as the yardstick of the
// lowest quality (`render-flat`, scripts/bench): per-pixel sun and sky light on
// the plain colour, fog by distance, no texture, no sky pass.
const char* const flat_vertex_source = R"(#version 330 core
in vec3 a_position;
in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal;
out vec3 v_normal;
out vec3 v_view;
void main() {
    vec4 view = u_view * (u_model * vec4(a_position, 1.0));
    v_view = view.xyz;
    v_normal = u_normal * a_normal;
    gl_Position = u_projection * view;
}
)";

const char* const flat_fragment_source = R"(#version 330 core
in vec3 v_normal;
in vec3 v_view;
uniform vec4 u_color;
uniform vec3 u_sun;
uniform float u_lit;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
out vec4 o_color;
void main() {
    vec3 c = u_color.rgb;
    if (u_lit > 0.5) {
        vec3 n = normalize(v_normal);
        c *= 0.35 + 0.15 * (0.5 + 0.5 * n.y) + 0.55 * max(dot(n, u_sun), 0.0);
    }
    float fog = clamp((length(v_view) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(c, u_fog_color, fog), u_color.a);
}
)";

// Only the position matters for depth, and one combined matrix saves a multiplication per vertex.
// Its result is in clip space, -1..1, while u_shadow_matrix in the surface shader ends in 0..1.
// The two must differ only by that halving and shift for lookups to hit the right texel: clip x of
// 0 is read back at 0.5.
const char* const depth_vertex_source = R"(#version 330 core
in vec3 a_position;
uniform mat4 u_light_model;  // shadow projection * model
void main() { gl_Position = u_light_model * vec4(a_position, 1.0); }
)";

// Depth is written by the fixed pipeline, so main stays empty, and with no colour output the
// target needs no colour attachment.
const char* const depth_fragment_source = R"(#version 330 core
void main() {}
)";

// A triangle over the whole screen at the far plane; the depth test keeps it to
// where nothing was drawn. The ray of each pixel is forward + x right + y up.
const char* const sky_vertex_source = R"(#version 330 core
in vec2 a_position;
uniform vec3 u_forward;
uniform vec3 u_right;  // scaled by tan(fov / 2) * aspect
uniform vec3 u_up;     // scaled by tan(fov / 2)
out vec3 v_ray;
void main() {
    v_ray = u_forward + a_position.x * u_right + a_position.y * u_up;
    gl_Position = vec4(a_position, 1.0, 1.0);
}
)";

const char* const sky_fragment_source = R"(#version 330 core
in vec3 v_ray;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_fog_color;
uniform vec3 u_sun;
uniform vec3 u_sun_tint;   // the sun's colour at full brightness
uniform float u_sun_disc;  // cosine of its angular radius
out vec4 o_color;
void main() {
    vec3 d = normalize(v_ray);
    float up = max(d.y, 0.0);
    vec3 c = mix(u_sky_horizon, u_sky_top, sqrt(up));
    // Toward and below the horizon the sky meets the fog.
    c = mix(c, u_fog_color, clamp(1.0 - d.y * 12.0, 0.0, 1.0) * 0.8);
    float toward = dot(d, u_sun);
    vec3 sun = u_sun_tint;
    float g = max(toward, 0.0), g2 = g * g, g4 = g2 * g2, g16 = g4 * g4 * g4 * g4;
    c += sun * (0.25 * g16 * g16 * g16 + 0.12 * g4 * g2);
    float disc = smoothstep(u_sun_disc - 0.00004, u_sun_disc + 0.00004, toward);
    c = mix(c, vec3(1.0, 0.98, 0.92) * 0.5 + sun * 0.5, disc);
    o_color = vec4(c, 1.0);
}
)";

// The per-vertex path's sky: the gradient and the fog toward the horizon as
// above, without the sun's glow and disc.
const char* const lean_sky_fragment_source = R"(#version 330 core
in vec3 v_ray;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_fog_color;
out vec4 o_color;
void main() {
    float y = v_ray.y * inversesqrt(dot(v_ray, v_ray));
    vec3 c = mix(u_sky_horizon, u_sky_top, sqrt(max(y, 0.0)));
    o_color = vec4(mix(c, u_fog_color, clamp(1.0 - y * 12.0, 0.0, 1.0) * 0.8), 1.0);
}
)";

}  // namespace app::window
