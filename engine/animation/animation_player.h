#pragma once
// An animation player holds named clips and plays one at a time. A clip has a
// length in seconds and property tracks, each a curve over the clip's time that
// drives one value on this object or on a descendant named by a path
// ("Panel/Icon"; empty for this object):
//   scale.x, scale.y, scale.z   the local scale's axis; scale: all three at once
//   alpha                       the CanvasGroup's alpha
//   color.r, color.g, color.b, color.a   one channel of the Image's colour
//
// play(name) starts a clip from time 0 and applies its values at once; the
// player's frame call then advances it by the frame's scaled time and applies
// the values at the new time. A clip that reaches its length applies its values
// at the length and stops (a looping clip wraps around instead); stop() leaves
// the values where they are. A clip of length 0 applies its values and is done
// at once. Playing while a clip plays replaces it; playing the same clip again
// restarts it. With play_automatically the player plays default_clip each time
// it is enabled.
//
// Bad names: play() of an unknown clip logs a warning and changes nothing;
// clip_length() of an unknown clip logs a warning and returns 0. A track whose
// path or component is missing logs one warning per clip and is left out.
//
// Scene data:
//   {"type": "AnimationPlayer", "fields": {
//      "play_automatically": false, "default_clip": "",
//      "clips": [{"name": "Show", "length": 0.25, "loop": false,
//                 "tracks": [{"path": "", "property": "scale",
//                             "curve": [[0, 0, 0, 4], [0.25, 1, 4, 0]]}]}]}}
// "length" may be left out: the last key time of the clip's tracks.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/types/field_codec.h"

namespace engine {

class CanvasGroup;
class Image;

enum class AnimatedProperty {
    ScaleX,
    ScaleY,
    ScaleZ,
    Scale,
    Alpha,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
};

struct AnimationTrack {
    std::string path;  // from the player's object; empty for the object itself
    AnimatedProperty property = AnimatedProperty::Scale;
    AnimationCurve curve;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

class AnimationPlayer : public Behaviour {
public:
    std::vector<AnimationClip> clips;
    bool play_automatically = true;
    std::string default_clip;

    void play(const std::string& name);
    void stop();
    bool has_clip(std::string_view name) const { return find(name) != nullptr; }
    // The clip's length in seconds; 0 with a warning for an unknown name.
    float clip_length(std::string_view name) const;
    // The clip of the given name, or nullptr.
    const AnimationClip* clip(std::string_view name) const { return find(name); }

    bool is_playing() const { return playing_; }
    bool is_playing(std::string_view name) const { return playing_ && current_name_ == name; }
    // The clip playing, or the last one played; empty before any.
    const std::string& current_clip() const { return current_name_; }
    // Seconds into the current clip.
    float clip_time() const { return time_; }

    void on_enabled() override;
    void on_frame() override;

private:
    struct Binding {
        size_t track;  // index into the clip's tracks
        AnimatedProperty property;
        Ref<Transform> transform;
        Ref<CanvasGroup> group;
        Ref<Image> image;
    };
    const AnimationClip* find(std::string_view name) const;
    // The playing clip, re-checked each time: scene data may replace the clips.
    const AnimationClip* current() const;
    void bind(const AnimationClip& clip);
    void apply(const AnimationClip& clip, float time);
    void warn_once(const AnimationClip& clip, const std::string& message);

    size_t current_index_ = 0;
    std::string current_name_;
    float time_ = 0;
    bool playing_ = false;
    std::vector<Binding> bindings_;  // the current clip's tracks that found their target
    std::vector<std::string> warned_;
};

template <>
struct FieldCodec<AnimationTrack> {
    static std::string name() { return "animation track"; }
    static void read(AnimationTrack& v, const Json& j, ReadContext& ctx);
    static Json write(const AnimationTrack& v);
    static void copy(const AnimationTrack& from, AnimationTrack& to, const CopyContext&) {
        to = from;
    }
};

template <>
struct FieldCodec<AnimationClip> {
    static std::string name() { return "animation clip"; }
    static void read(AnimationClip& v, const Json& j, ReadContext& ctx);
    static Json write(const AnimationClip& v);
    static void copy(const AnimationClip& from, AnimationClip& to, const CopyContext&) {
        to = from;
    }
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatedProperty, {"scale.x", 0}, {"scale.y", 1}, {"scale.z", 2},
                  {"scale", 3}, {"alpha", 4}, {"color.r", 5}, {"color.g", 6}, {"color.b", 7},
                  {"color.a", 8})
