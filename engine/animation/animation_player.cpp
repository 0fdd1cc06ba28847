/*
 * Plays named clips by evaluating their curves each frame and writing the results into child
 * transforms, canvas groups and images. Starting a clip resolves its tracks to bindings once,
 * resets the clock and applies time 0; each frame then advances the clock and applies the bindings
 * again until the clip ends or is stopped. The playing clip is remembered by index and name, and
 * bindings by track number, and both are checked again on use because the clip list can change
 * during playback. The rest reads and writes clips as scene data and adds console commands to
 * inspect a player.
 */
#include "engine/animation/animation_player.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine {

ENGINE_TYPE(AnimationPlayer, "AnimationPlayer") {
    t.field("clips", &AnimationPlayer::clips);
    t.field("play_automatically", &AnimationPlayer::play_automatically);
    t.field("default_clip", &AnimationPlayer::default_clip);
    t.operation("play", &AnimationPlayer::play);
    t.operation("stop", &AnimationPlayer::stop);
}

namespace {

bool is_scale(AnimatedProperty p) {
    return p == AnimatedProperty::ScaleX || p == AnimatedProperty::ScaleY ||
           p == AnimatedProperty::ScaleZ || p == AnimatedProperty::Scale;
}
bool is_color(AnimatedProperty p) {
    return p == AnimatedProperty::ColorR || p == AnimatedProperty::ColorG ||
           p == AnimatedProperty::ColorB || p == AnimatedProperty::ColorA;
}

// Goes through the field codec so that warnings spell a property as scene data does.
std::string property_name(AnimatedProperty p) {
    return FieldCodec<AnimatedProperty>::write(p).get<std::string>();
}

}  // namespace

// With duplicate names the first clip wins. The pointer leads into clips, so it is good only until
// that vector changes.
const AnimationClip* AnimationPlayer::find(std::string_view name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Needs both the index and the name to match. If clip 2 was playing and clips shrinks to two
// entries, 2 < 2 fails; if another clip moves into the slot, the name differs. Either way the
// result is null rather than the wrong clip.
const AnimationClip* AnimationPlayer::current() const {
    if (current_index_ < clips.size() && clips[current_index_].name == current_name_)
        return &clips[current_index_];
    return nullptr;
}

// An unknown name warns on every call, unlike warn_once().
float AnimationPlayer::clip_length(std::string_view name) const {
    if (const AnimationClip* c = find(name)) return c->length;
    Log::warning("AnimationPlayer on \"" + object().path() + "\": no clip named \"" +
                 std::string(name) + "\"; its length reads as 0");
    return 0.0f;
}

// Keyed by clip name alone: after the first warning for a clip, later ones are dropped even if
// their text differs.
void AnimationPlayer::warn_once(const AnimationClip& clip, const std::string& message) {
    if (std::find(warned_.begin(), warned_.end(), clip.name) != warned_.end()) return;
    warned_.push_back(clip.name);
    Log::warning("AnimationPlayer on \"" + object().path() + "\", clip \"" + clip.name +
                 "\": " + message);
}

// Looks the targets up once per play(), so a child or component added later is not picked up until
// the clip is played again. Tracks that cannot be resolved are gathered into one warning and the
// others still play.
void AnimationPlayer::bind(const AnimationClip& clip) {
    bindings_.clear();
    std::string missing;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        Transform* target = transform().find(track.path);
        // The property is stored beside the track number so that apply() can tell when the track
        // in that position has changed.
        Binding b{i, track.property, target, nullptr, nullptr};
        bool found = target != nullptr;
        // Scale tracks need only the transform; alpha and colour tracks also need a component on
        // the target, or they count as missing.
        if (found && track.property == AnimatedProperty::Alpha) {
            b.group = target->object().get_component<CanvasGroup>();
            found = bool(b.group);
        } else if (found && is_color(track.property)) {
            b.image = target->object().get_component<Image>();
            found = bool(b.image);
        }
        if (found) {
            bindings_.push_back(b);
            continue;
        }
        if (!missing.empty()) missing += "; ";
        missing += "track " + property_name(track.property) + " on \"" + track.path + "\": ";
        if (!target)
            missing += "no such child";
        else if (track.property == AnimatedProperty::Alpha)
            missing += "no CanvasGroup there";
        else
            missing += "no Image there";
    }
    if (!missing.empty()) warn_once(clip, missing + " (left out)");
}

// Writes in track order, so when two tracks drive the same value the later one wins.
void AnimationPlayer::apply(const AnimationClip& clip, float time) {
    for (const Binding& b : bindings_) {
        // This check and the property check below skip bindings that no longer fit a clip edited
        // since bind().
        if (b.track >= clip.tracks.size()) continue;
        const AnimationTrack& track = clip.tracks[b.track];
        if (track.property != b.property) continue;
        float v = track.curve.evaluate(time);
        if (is_scale(b.property)) {
            Transform* t = b.transform.get();
            if (!t) continue;
            // Starts from the current scale so that single-axis tracks add up: from (1, 1, 1),
            // ScaleX = 2 and then ScaleY = 3 give (2, 3, 1).
            Vec3 s = t->local_scale();
            switch (b.property) {
                case AnimatedProperty::ScaleX:
                    s.x = v;
                    break;
                case AnimatedProperty::ScaleY:
                    s.y = v;
                    break;
                case AnimatedProperty::ScaleZ:
                    s.z = v;
                    break;
                // Only the uniform Scale gets here, as is_scale() admits no other property.
                default:
                    s = {v, v, v};
                    break;
            }
            t->set_local_scale(s);
        } else if (b.property == AnimatedProperty::Alpha) {
            if (CanvasGroup* g = b.group.get()) g->alpha = v;
        } else if (Image* image = b.image.get()) {
            switch (b.property) {
                case AnimatedProperty::ColorR:
                    image->color.r = v;
                    break;
                case AnimatedProperty::ColorG:
                    image->color.g = v;
                    break;
                case AnimatedProperty::ColorB:
                    image->color.b = v;
                    break;
                // Only ColorA gets here, because bind() sets an image for the four colour
                // properties alone.
                default:
                    image->color.a = v;
                    break;
            }
        }
    }
}

// An unknown name returns before anything changes, so a clip already playing carries on. Playing
// the current clip again restarts it from 0.
void AnimationPlayer::play(const std::string& name) {
    const AnimationClip* clip = find(name);
    if (!clip) {
        Log::warning("AnimationPlayer on \"" + object().path() + "\": no clip named \"" + name +
                     "\" to play");
        return;
    }
    // find() returns an element of clips, so the subtraction gives its index. An index is kept
    // because a pointer would dangle once the vector reallocates.
    current_index_ = size_t(clip - clips.data());
    current_name_ = clip->name;
    // Has to come before apply(), which walks the bindings made here. Applying time 0 at once
    // shows the first pose without waiting for a frame.
    bind(*clip);
    time_ = 0.0f;
    apply(*clip, 0.0f);
    // A clip of no length is done as soon as its values are applied.
    playing_ = clip->length > 0.0f;
}

void AnimationPlayer::stop() {
    // The targets keep the values last written; nothing is put back to how it was before the clip.
    playing_ = false;
}

void AnimationPlayer::on_enabled() {
    if (play_automatically && !default_clip.empty()) play(default_clip);
}

void AnimationPlayer::on_frame() {
    if (!playing_) return;
    const AnimationClip* clip = current();
    if (!clip) {
        // The clip was removed, moved or renamed while playing, so playback ends with the last
        // values in place.
        playing_ = false;
        return;
    }
    float length = clip->length;
    time_ += world().time.delta;
    if (clip->loop && length > 0.0f) {
        // Wrapping keeps the overshoot: with length 2, a clock at 1.9 and a delta of 0.25 give
        // 2.15, which continues at 0.15.
        time_ = repeat(time_, length);
    } else if (!(time_ < length)) {
        // Clamps so that the final pose is exactly the one at length: with length 1, a clock
        // reaching 1.007 is applied at 1. The negated comparison also ends a clip whose time is
        // not a number, and a looping clip whose length has become 0 finishes here too.
        time_ = length;
        apply(*clip, length);
        playing_ = false;
        return;
    }
    apply(*clip, time_);
}

// --- console ----------------------------------------------------------------
//   animation PATH                       print the clip playing (or "stopped")
//   expect-animation PATH CLIP|none      fail unless CLIP plays ("none": nothing plays)
namespace {

AnimationPlayer& player_at(Console& c, const std::string& path) {
    return static_cast<AnimationPlayer&>(c.component_at(path, "AnimationPlayer"));
}

std::string describe(const AnimationPlayer& p) {
    // Covers a clip that ran to its end as well as one halted by stop().
    if (!p.is_playing()) return "stopped";
    return "playing \"" + p.current_clip() + "\" at " + std::to_string(p.clip_time());
}

void print_animation(Console& c, const Console::Args& args, std::string_view) {
    c.print(describe(player_at(c, args[0])));
}

void expect_animation(Console& c, const Console::Args& args, std::string_view) {
    auto& p = player_at(c, args[0]);
    // The word "none" is reserved here, so a clip of that name cannot be expected by this command.
    bool none = args[1] == "none";
    if (none ? p.is_playing() : !p.is_playing(args[1]))
        throw ExpectationFailed("expected " + args[0] + " to be " +
                                (none ? "stopped" : "playing \"" + args[1] + "\"") + ", it is " +
                                describe(p));
}

}  // namespace

void install_animation_commands() {
    Console::add({"animation", "animation PATH",
                  "print the clip the animation player at PATH plays and its time", 1, 1,
                  print_animation});
    Console::add({"expect-animation", "expect-animation PATH CLIP|none",
                  "fail unless the animation player at PATH plays CLIP (none: no clip)", 2, 2,
                  expect_animation});
}

// --- scene data -------------------------------------------------------------

void FieldCodec<AnimationTrack>::read(AnimationTrack& v, const Json& j, ReadContext& ctx) {
    if (!j.is_object())
        ctx.fail("an animation track must be {\"path\", \"property\", \"curve\"}, got " +
                 excerpt(j));
    // Unknown keys are refused so that a misspelt one is reported instead of being quietly
    // ignored.
    for (const auto& [key, _] : j.items())
        if (key != "path" && key != "property" && key != "curve")
            ctx.fail("unknown animation track key \"" + key +
                     "\" (expected path, property, curve)");
    // Both keys are checked before the reads below, because indexing a const json object with an
    // absent key is undefined.
    if (!j.contains("property")) ctx.fail("an animation track needs a \"property\"");
    if (!j.contains("curve")) ctx.fail("an animation track needs a \"curve\"");
    // v may hold an earlier path, and an omitted one must read as empty.
    v.path.clear();
    if (j.contains("path")) FieldCodec<std::string>::read(v.path, j["path"], ctx);
    FieldCodec<AnimatedProperty>::read(v.property, j["property"], ctx);
    FieldCodec<AnimationCurve>::read(v.curve, j["curve"], ctx);
}

Json FieldCodec<AnimationTrack>::write(const AnimationTrack& v) {
    Json j;
    j["path"] = v.path;
    j["property"] = FieldCodec<AnimatedProperty>::write(v.property);
    j["curve"] = FieldCodec<AnimationCurve>::write(v.curve);
    return j;
}

void FieldCodec<AnimationClip>::read(AnimationClip& v, const Json& j, ReadContext& ctx) {
    if (!j.is_object())
        ctx.fail("an animation clip must be {\"name\", \"length\", \"loop\", \"tracks\"}, got " +
                 excerpt(j));
    for (const auto& [key, _] : j.items())
        if (key != "name" && key != "length" && key != "loop" && key != "tracks")
            ctx.fail("unknown animation clip key \"" + key +
                     "\" (expected name, length, loop, tracks)");
    if (!j.contains("name")) ctx.fail("an animation clip needs a \"name\"");
    // Filled separately and moved into v at the end, so absent keys get the defaults rather than
    // old values, and v is untouched if a read throws.
    AnimationClip c;
    FieldCodec<std::string>::read(c.name, j["name"], ctx);
    if (j.contains("loop")) FieldCodec<bool>::read(c.loop, j["loop"], ctx);
    // Read before the length, which is worked out from the tracks when it is not given.
    if (j.contains("tracks"))
        FieldCodec<std::vector<AnimationTrack>>::read(c.tracks, j["tracks"], ctx);
    if (j.contains("length")) {
        FieldCodec<float>::read(c.length, j["length"], ctx);
        // Zero is allowed: play() applies such a clip once and does not keep it running.
        if (!std::isfinite(c.length) || c.length < 0.0f)
            ctx.fail("animation clip \"" + c.name + "\" has a negative length " +
                     excerpt(j["length"]));
    } else {
        c.length = 0.0f;
        // The clip lasts as long as its longest curve: curves ending at 0.5 and 1.25 give 1.25.
        // Without tracks it stays 0.
        for (const AnimationTrack& t : c.tracks) c.length = std::max(c.length, t.curve.end_time());
    }
    v = std::move(c);
}

Json FieldCodec<AnimationClip>::write(const AnimationClip& v) {
    Json j;
    j["name"] = v.name;
    // Written even when it was derived from the tracks, so after a round trip the length is
    // explicit and no longer follows changes to the curves.
    j["length"] = v.length;
    j["loop"] = v.loop;
    j["tracks"] = FieldCodec<std::vector<AnimationTrack>>::write(v.tracks);
    return j;
}

}  // namespace engine
