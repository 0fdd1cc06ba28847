// The audio output's mixer: voices at their volumes, mutes, pauses, loops, the end
// of one-shot clips, mono and stereo clips, other sample rates, clipping and the
// volume ramp.
#include "app/window/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using app::window::Mixer;
using platform::sound::Clip;
using platform::sound::VoiceStart;

// At this rate, clips that also use it play one sample per output frame, so the expected values
// below can be read straight off the sample index.
constexpr int rate = 1000;

// `samples` is interleaved by channel: six values with two channels make three frames of left,
// right.
std::shared_ptr<const Clip> clip(int channels, int sample_rate, std::vector<int16_t> samples) {
    auto c = std::make_shared<Clip>();
    c->name = "test";
    c->channels = channels;
    c->sample_rate = sample_rate;
    c->samples = std::move(samples);
    return c;
}

// A mono clip holding one value for `frames` frames.
std::shared_ptr<const Clip> level(int16_t value, int frames, int sample_rate = rate) {
    return clip(1, sample_rate, std::vector<int16_t>(size_t(frames), value));
}

// Fields not set here keep the defaults of `VoiceStart`; a test that needs a pan sets it on the
// result before starting the voice.
VoiceStart voice(platform::sound::VoiceId id, std::shared_ptr<const Clip> c, float volume = 1,
                 bool loop = false) {
    VoiceStart v;
    v.id = id;
    v.clip = std::move(c);
    v.volume = volume;
    v.loop = loop;
    return v;
}

std::vector<int16_t> mix(Mixer& m, int frames) {
    // Output is interleaved stereo, so frame i sits at i * 2 (left) and i * 2 + 1 (right). The
    // buffer starts full of a nonzero value, so a mix that adds to it or leaves parts unwritten
    // shows up even where silence is expected.
    std::vector<int16_t> out(size_t(frames) * 2, 12345);
    m.mix(out.data(), frames);
    return out;
}

TEST(Mixer, VoicesAddAtTheirVolumes) {
    struct Case {
        float volume_a, volume_b;
        int16_t expected;
    };
    const Case cases[] = {{1.0f, 0.0f, 1000},
                          {0.5f, 0.0f, 500},
                          {1.0f, 1.0f, 3000},
                          {0.5f, 0.25f, 1000},
                          {0.0f, 0.0f, 0}};
    for (const Case& c : cases) {
        Mixer m(rate);
        m.start(voice(1, level(1000, 100), c.volume_a));
        m.start(voice(2, level(2000, 100), c.volume_b));
        // All ten frames must match, the first included: a voice starts at its given volume
        // without a ramp. For the fourth case that is 1000 * 0.5 + 2000 * 0.25 = 1000.
        auto out = mix(m, 10);
        for (int16_t s : out) EXPECT_EQ(s, c.expected) << c.volume_a << " " << c.volume_b;
    }
}

TEST(Mixer, SilentWithoutVoices) {
    Mixer m(rate);
    for (int16_t s : mix(m, 50)) EXPECT_EQ(s, 0);
}

TEST(Mixer, MonoGoesToBothSidesStereoKeepsThem) {
    Mixer m(rate);
    m.start(voice(1, clip(2, rate, {100, -200, 100, -200, 100, -200})));
    m.start(voice(2, level(10, 3)));
    // The mono 10 is added to both sides: 100 + 10 = 110 on the left and -200 + 10 = -190 on the
    // right.
    auto out = mix(m, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[size_t(i) * 2], 110);
        EXPECT_EQ(out[size_t(i) * 2 + 1], -190);
    }
}

TEST(Mixer, PanIsEqualPowerAndCentredIsUnity) {
    struct Case {
        float pan;
        int16_t left, right;
    };
    // 1000 * sqrt(2) * cos/sin((pan + 1) * pi / 4).
    const Case cases[] = {{0.0f, 1000, 1000}, {-1.0f, 1414, 0},  {1.0f, 0, 1414},
                          {0.5f, 541, 1307},  {-0.5f, 1307, 541}, {-4.0f, 1414, 0}};
    // For pan 0.5 the angle is 1.5 * pi / 4, or 67.5 degrees, which gives 541.2 and 1306.6,
    // rounded to 541 and 1307. A pan of -4 is clamped to -1, hard left.
    for (const Case& c : cases) {
        Mixer m(rate);
        VoiceStart v = voice(1, level(1000, 100));
        v.pan = c.pan;
        m.start(v);
        auto out = mix(m, 4);
        EXPECT_EQ(out[0], c.left) << c.pan;
        EXPECT_EQ(out[1], c.right) << c.pan;
        auto g = Mixer::pan_gains(c.pan);
        // The squares sum to 2 rather than 1 because a centred voice has a gain of 1 on each side,
        // so an unpanned clip plays at its own level.
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 2.0f, 1e-5f) << c.pan;
    }
    // A stereo clip keeps its sides, each scaled by its gain.
    Mixer m(rate);
    VoiceStart v = voice(1, clip(2, rate, {100, 200, 100, 200}));
    v.pan = 1.0f;
    m.start(v);
    auto out = mix(m, 1);
    EXPECT_EQ(out[0], 0);
    // 200 * sqrt(2) = 282.8, rounded to 283. The left sample is silenced, not moved over: folding
    // it into the right side would give a larger value.
    EXPECT_EQ(out[1], 283);
}

TEST(Mixer, PanChangeRampsAcrossWithoutAClick) {
    Mixer m(rate);
    m.start(voice(1, level(1000, 10 * Mixer::ramp_frames), 1, true));
    // A pan given at the start applies from the first frame, but one changed on a running voice
    // must glide to its new gains.
    m.set_pan(1, -1.0f);
    auto out = mix(m, Mixer::ramp_frames + 1);
    EXPECT_GT(out[1], 900);  // the right side fades instead of dropping
    for (int i = 1; i < Mixer::ramp_frames; ++i) {
        EXPECT_GE(out[size_t(i) * 2], out[size_t(i - 1) * 2]);
        EXPECT_LE(out[size_t(i) * 2 + 1], out[size_t(i - 1) * 2 + 1]);
    }
    // The ramp is over by frame `ramp_frames`, counted from 0, and lands exactly on the hard left
    // gains instead of stopping near them.
    EXPECT_EQ(out[size_t(Mixer::ramp_frames) * 2], 1414);
    EXPECT_EQ(out[size_t(Mixer::ramp_frames) * 2 + 1], 0);
}

TEST(Mixer, OneShotFallsSilentAtItsEnd) {
    Mixer m(rate);
    m.start(voice(1, level(1000, 30)));
    auto out = mix(m, 50);
    // Frame 29 is the last of the 30 and still plays at full level; frame 30 is the first silent
    // one.
    EXPECT_EQ(out[29 * 2], 1000);
    EXPECT_EQ(out[30 * 2], 0);
    EXPECT_EQ(out[49 * 2 + 1], 0);
    // A finished voice no longer sounds but keeps its entry until `stop` is called, so the two
    // queries answer different questions.
    EXPECT_FALSE(m.sounding(1));
    EXPECT_EQ(m.voice_count(), 1u);  // the manager ends it
    m.stop(1);
    EXPECT_EQ(m.voice_count(), 0u);
}

TEST(Mixer, LoopWrapsAround) {
    Mixer m(rate);
    m.start(voice(1, clip(1, rate, {1, 2, 3, 4}), 1, true));
    // Ten frames over a four-sample clip cross the seam twice, so a sample repeated or skipped
    // there would shift everything after it.
    auto out = mix(m, 10);
    const int16_t expected[] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[size_t(i) * 2], expected[i]) << i;
    EXPECT_TRUE(m.sounding(1));
}

TEST(Mixer, PauseHoldsThePlace) {
    Mixer m(rate);
    m.start(voice(1, clip(1, rate, {1, 2, 3, 4, 5, 6})));
    auto a = mix(m, 2);
    m.set_paused(1, true);
    // The pause neither fades nor advances the clip: all three frames are silent, and the next mix
    // goes on at full level with sample 3, right after the 2 that was heard last.
    auto b = mix(m, 3);
    m.set_paused(1, false);
    auto c = mix(m, 2);
    EXPECT_EQ(a[2], 2);
    for (int16_t s : b) EXPECT_EQ(s, 0);
    EXPECT_EQ(c[0], 3);
    EXPECT_EQ(c[2], 4);
}

TEST(Mixer, MuteRampsToSilenceAndBack) {
    Mixer m(rate);
    m.start(voice(1, level(1000, 4 * Mixer::ramp_frames), 1, true));
    m.set_muted(1, true);
    // Two ramps' worth of frames covers the whole fade and some silence after it. The first frame
    // is already below 1000, so the ramp takes its first step at once.
    auto muted = mix(m, Mixer::ramp_frames * 2);
    EXPECT_GT(muted[0], 0);  // no click: it fades
    EXPECT_LT(muted[0], 1000);
    EXPECT_EQ(muted[size_t(Mixer::ramp_frames) * 2], 0);
    EXPECT_TRUE(m.sounding(1));  // a muted voice still runs its course
    m.set_muted(1, false);
    // Unmuting ramps up from silence over the same number of frames, back to the voice's own
    // volume of 1.
    auto back = mix(m, Mixer::ramp_frames + 1);
    EXPECT_EQ(back[size_t(Mixer::ramp_frames) * 2], 1000);
}

TEST(Mixer, VolumeChangeSettlesWithinTheRamp) {
    Mixer m(rate);
    m.start(voice(1, level(1000, 10 * Mixer::ramp_frames), 1, true));
    m.set_volume(1, 0.25f);
    auto out = mix(m, Mixer::ramp_frames + 1);
    // The level may only fall on its way from 1000 to 1000 * 0.25 = 250, with no overshoot or
    // bump.
    for (int i = 1; i < Mixer::ramp_frames; ++i)
        EXPECT_LE(out[size_t(i) * 2], out[size_t(i - 1) * 2]);
    EXPECT_EQ(out[size_t(Mixer::ramp_frames) * 2], 250);
}

TEST(Mixer, OtherRatesAreResampled) {
    // A 500 Hz clip of 10 frames lasts 20 frames at 1000 Hz, halfway values between.
    Mixer m(rate);
    m.start(voice(1, clip(1, 500, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900})));
    // Each output frame moves half a clip frame. Output 1 reads position 0.5, between 0 and 100,
    // giving 50. Output 19 reads position 9.5, where no next sample exists, so the last value 900
    // is held; output 20 is past the end.
    auto out = mix(m, 22);
    EXPECT_EQ(out[1 * 2], 50);
    EXPECT_EQ(out[2 * 2], 100);
    EXPECT_EQ(out[19 * 2], 900);
    EXPECT_EQ(out[20 * 2], 0);
}

TEST(Mixer, LoudMixesClipInsteadOfWrapping) {
    for (int16_t value : {int16_t(30000), int16_t(-30000)}) {
        Mixer m(rate);
        m.start(voice(1, level(value, 10)));
        m.start(voice(2, level(value, 10)));
        // The sum of 60000 does not fit 16 bits; wrapped it would come out as -5536, a loud
        // crackle. Clamping holds it at the nearest limit on either side.
        EXPECT_EQ(mix(m, 1)[0], value > 0 ? 32767 : -32768);
    }
}

TEST(Mixer, StoppedAndRestartedIds) {
    Mixer m(rate);
    m.start(voice(7, level(100, 50)));
    m.start(voice(7, level(300, 50)));  // the same id again replaces the voice
    EXPECT_EQ(m.voice_count(), 1u);
    // Had the first voice been kept as well, this would read 400.
    EXPECT_EQ(mix(m, 1)[0], 300);
    m.stop(7);
    // Stopping an id that is already gone must do nothing, and the volume change after it must not
    // bring the voice back.
    m.stop(7);
    m.set_volume(7, 1);  // changes to an ended voice are ignored
    EXPECT_EQ(mix(m, 1)[0], 0);
}

}  // namespace
