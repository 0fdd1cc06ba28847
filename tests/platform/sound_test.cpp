// The sound manager: volumes and mutes through the settings asset, clips and
// their warnings, one-shot ends, music fades and auto-pause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/data/registry.h"
#include "engine/settings/stored_settings.h"
#include "platform/sound/sound_control.h"
#include "platform/sound/sound_manager.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::sound::Clip;
using platform::sound::DefaultSettingsAsset;
using platform::sound::RecordingBackend;
using platform::sound::SettingsAsset;
using platform::sound::SettingsAssets;
using platform::sound::SoundManager;
using platform::sound::VoiceId;
using platform::sound::VoiceKind;

// Name under which provide_settings registers the test factory. The fixture removes it before and
// after each test, so settings added by one test are not found by the next.
constexpr const char* asset_name = "SoundManagerMain_Menu";
// Compared with the log as literal text, so a change to the wording of the manager's message must
// be made here too.
constexpr const char* missing_asset_warning =
    "SoundManagerMain_Menu not founded resources. Using default Main_Menu";

// WAV bytes with a free hand over the header fields.
struct WavHeader {
    // The defaults describe a clip the player accepts: 800 frames at 8000 a second is 0.1 s, and
    // at 2 bytes a frame that makes 1600 data bytes. Cases override just the fields they are
    // about.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint32_t frames = 800;
    bool extensible = false;
};

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order: 0xFFFE
// becomes FE FF.
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Builds the bytes in file order, but fills the format and data chunks first because the RIFF size
// and both chunk sizes come before the content they measure. Nothing is checked here, so a header
// the parser must refuse, such as rate 0 or 24 bits, is written just as asked.
std::string wav_bytes(const WavHeader& w) {
    // Bytes in one frame over all its channels: stereo at 16 bits gives 2 * 16 / 8 = 4. The byte
    // rate and the data size both follow from it.
    uint16_t block = uint16_t(w.channels * w.bits / 8);
    std::string fmt;
    // 0xFFFE is the extensible code; the real encoding then moves to the sub-format below. This is
    // how the same header can say PCM or float in either layout.
    put16(fmt, w.extensible ? 0xFFFE : w.format);
    put16(fmt, w.channels);
    put32(fmt, w.rate);
    put32(fmt, w.rate * block);
    put16(fmt, block);
    put16(fmt, w.bits);
    if (w.extensible) {
        put16(fmt, 22);        // extension size
        put16(fmt, w.bits);    // valid bits
        put32(fmt, 0);         // channel mask
        put16(fmt, w.format);  // sub-format GUID: its first two bytes are the encoding
        // Fills the sub-format up to 16 bytes, so that the extension has the size declared above:
        // 2 + 4 + 2 + 14 = 22. The whole chunk then holds 40 bytes instead of 16.
        fmt += std::string(14, '\0');
    }
    std::string data(size_t(w.frames) * block, '\0');
    // Sets the low byte of each 16-bit sample and leaves the high byte zero, so the samples stay
    // between 0 and 126. Writing the bound as i + 1 also keeps the loop out of an empty clip,
    // where size() - 1 would wrap round.
    for (size_t i = 0; i + 1 < data.size(); i += 2) data[i] = char(i & 0x7F);
    std::string out = "RIFF";
    // The RIFF size counts what follows it: the WAVE tag (4), two chunk headers (8 each) and both
    // chunk bodies. A default clip gives 4 + 8 + 16 + 8 + 1600 = 1636, in a file of 1644 bytes.
    put32(out, uint32_t(4 + 8 + fmt.size() + 8 + data.size()));
    out += "WAVE";
    out += "fmt ";
    put32(out, uint32_t(fmt.size()));
    out += fmt;
    out += "data";
    put32(out, uint32_t(data.size()));
    out += data;
    return out;
}

// An assets folder with a sounds folder, in a fresh temporary folder.
class TempAssets : engine::testing::TempDir {
public:
    TempAssets() : engine::testing::TempDir("fireteam-sound") {
        fs::create_directories(path() / "sounds");
    }
    // The name is joined to the path unchecked, which lets a test place a file outside the sounds
    // folder on purpose. The stream is a temporary, closed at the end of the statement, so the
    // bytes are in the file before the next line can read it.
    void write_clip(const std::string& name, const std::string& bytes) const {
        std::ofstream(path() / "sounds" / (name + ".wav"), std::ios::binary) << bytes;
    }
    std::string dir() const { return str(); }
};

// The game's settings object as the tests need it: preferences in memory, the
// tuning set per test, every save counted.
struct Tuning {
    // A correction of 1 leaves the player's volume as it is, so tests that set none can expect
    // plain products such as 0.5 * 1 = 0.5.
    bool auto_pause = true;
    float music_correction = 1.0f;
    float sound_correction = 1.0f;
    float fade_time = 2.0f;
    std::vector<std::string> preloaded;
};

// The manager obtains its settings object from a factory, so a test cannot prepare that object
// directly. Tuning and counters are therefore static: a test sets the tuning before the manager
// first exists and reads the counts afterwards. Being static they also outlive each object, and
// the fixture has to clear them.
class TestSettings final : public SettingsAsset {
public:
    static inline Tuning tuning;
    static inline int saves = 0;
    static inline int loads = 0;

    // Raises both volumes from 0 to 1, as on a first run, and leaves the mutes alone. A manager
    // that skipped the load would play at volume 0, which the volume checks would show.
    void LoadMain_Menu() override {
        ++loads;
        music_ = sound_ = 1.0f;
    }
    void SaveMain_Menu() override { ++saves; }
    // Each setter stores its value and saves once, so the saves counter equals the number of
    // setter calls the manager has made.
    void SetMusicVolume(float v) override {
        music_ = v;
        SaveMain_Menu();
    }
    void SetSoundVolume(float v) override {
        sound_ = v;
        SaveMain_Menu();
    }
    void SetMusicMuted(bool m) override {
        music_muted_ = m;
        SaveMain_Menu();
    }
    void SetSoundMuted(bool m) override {
        sound_muted_ = m;
        SaveMain_Menu();
    }
    float GetMusicVolume() const override { return music_; }
    float GetSoundVolume() const override { return sound_; }
    bool GetMusicMuted() const override { return music_muted_; }
    bool GetSoundMuted() const override { return sound_muted_; }
    // The correction is applied on reading and never stored: with volume 0.5 and correction 0.8
    // the manager plays at 0.4 while GetSoundVolume still gives 0.5.
    float GetMusicVolumeCorrected() const override { return music_ * tuning.music_correction; }
    float GetSoundVolumeCorrected() const override { return sound_ * tuning.sound_correction; }
    bool auto_pause() const override { return tuning.auto_pause; }
    float music_fade_time() const override { return tuning.fade_time; }
    std::string sound_output_group() const override { return "Sounds"; }
    std::vector<std::string> preloaded_clips() const override { return tuning.preloaded; }

private:
    float music_ = 0.0f, sound_ = 0.0f;
    bool music_muted_ = false, sound_muted_ = false;
};

class SoundTest : public engine::testing::WorldTest {
protected:
    // Puts the shared state (manager, settings registry, fallback, stored settings, counters) back
    // to a known start. The manager is not created here but by a test's first call to manager(),
    // so a test can still choose tuning and settings before that.
    SoundTest() {
        world->assets_dir = assets.dir();
        // 0.1 s mono, 0.5 s stereo, and music long enough never to end in a test.
        assets.write_clip("Button", wav_bytes({}));
        assets.write_clip("typing", wav_bytes({.channels = 2, .frames = 4000}));
        assets.write_clip("menu", wav_bytes({.frames = 8000 * 60}));
        assets.write_clip("battle", wav_bytes({.frames = 8000 * 60}));
        SoundManager::reset();
        SettingsAssets::remove(asset_name);
        // The linked game's fallback was already copied into game_fallback_, since members are
        // initialised before this body runs. Clearing it makes the tests without provided settings
        // independent of what the game registers.
        SettingsAssets::set_fallback(nullptr);
        engine::stored_settings().delete_all();
        TestSettings::tuning = {};
        TestSettings::saves = TestSettings::loads = 0;
    }
    // This body runs before the members and the base are destroyed, so the manager is reset while
    // the clip folder and the world still exist.
    ~SoundTest() override {
        SoundManager::reset();
        SettingsAssets::remove(asset_name);
        SettingsAssets::set_fallback(game_fallback_);
        engine::stored_settings().delete_all();
    }
    // Must come before the first use of the manager in a test, or again after a reset, since that
    // is when the settings are looked up and loaded.
    void provide_settings() {
        SettingsAssets::add(asset_name, [] { return std::make_unique<TestSettings>(); });
    }
    SoundManager& manager() { return SoundManager::instance(); }
    RecordingBackend& rec() { return *manager().recording(); }
    // Also finds voices that have ended, because the recording keeps them; tests read playing ==
    // false this way. An unknown id throws, which fails the one test instead of dereferencing
    // null.
    const RecordingBackend::Voice& voice(VoiceId id) {
        const RecordingBackend::Voice* v = rec().find(id);
        if (!v) throw std::runtime_error("voice not recorded");
        return *v;
    }

    TempAssets assets;
    // Whatever fallback the linked game set, put back afterwards.
    SettingsAssets::Factory game_fallback_ = SettingsAssets::fallback();
};

// --- settings ---------------------------------------------------------------

TEST_F(SoundTest, ProvidedSettingsAreLoadedOnceAndPlayNoWarning) {
    TestSettings::tuning.sound_correction = 0.8f;
    provide_settings();
    VoiceId id = manager().play_interface_sound("Button");
    // A second play through the same manager, so that a load done for each sound would make the
    // count 2.
    manager().play_interface_sound("Button");
    EXPECT_TRUE(manager().settings_provided());
    EXPECT_EQ(TestSettings::loads, 1);
    EXPECT_FALSE(logged(missing_asset_warning));
    const auto& v = voice(id);
    EXPECT_FLOAT_EQ(v.volume, 0.8f);  // first run: volume 1 x correction
    EXPECT_FALSE(v.muted);
    EXPECT_EQ(v.output_group, "Sounds");
}

TEST_F(SoundTest, SoundVolumeGoesThroughTheSettingsAndReachesNewAndPlayingSounds) {
    TestSettings::tuning.sound_correction = 0.8f;
    provide_settings();
    VoiceId playing = manager().play_sound("typing");
    VoiceId music = manager().play_music("menu");
    // The new volume is corrected before it reaches the voices: 0.5 * 0.8 = 0.4, both for the
    // sound already playing and for one started afterwards.
    manager().set_sound_volume(0.5f);
    EXPECT_FLOAT_EQ(manager().settings().GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager().sound_volume(), 0.5f);
    EXPECT_EQ(TestSettings::saves, 1);
    EXPECT_FLOAT_EQ(voice(playing).volume, 0.4f);
    EXPECT_FLOAT_EQ(voice(manager().play_interface_sound("Button")).volume, 0.4f);
    EXPECT_FLOAT_EQ(voice(music).volume, 1.0f);  // music keeps its own volume
    manager().set_music_volume(0.25f);
    EXPECT_FLOAT_EQ(voice(music).volume, 0.25f);
    EXPECT_FLOAT_EQ(voice(playing).volume, 0.4f);
}

TEST_F(SoundTest, SoundVolumeFactorMultipliesTheCorrectedVolume) {
    TestSettings::tuning.sound_correction = 0.5f;
    provide_settings();
    // Three factors: volume 1 after loading, correction 0.5 and the caller's 0.5 give 0.25.
    EXPECT_FLOAT_EQ(voice(manager().play_sound("Button", 0.5f)).volume, 0.25f);
}

TEST_F(SoundTest, PanIsRecordedClampedAndMovable) {
    provide_settings();
    struct Case {
        float pan, recorded;
    };
    // Pan runs from -1 to 1. Values beyond are clamped to the nearer end, and NaN, which no
    // comparison would clamp, becomes the centre.
    const Case cases[] = {{-0.4f, -0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f},
                          {3.0f, 1.0f},   {-7.0f, -1.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        VoiceId id = manager().play_sound_at("Button", 0.5f, c.pan);
        EXPECT_FLOAT_EQ(voice(id).pan, c.recorded) << c.pan;
        EXPECT_FLOAT_EQ(voice(id).volume, 0.5f);
    }
    EXPECT_FLOAT_EQ(voice(manager().play_sound("Button")).pan, 0.0f);
    VoiceId id = manager().play_sound_at("typing", 1.0f, -1.0f);
    manager().set_pan(id, 0.25f);
    EXPECT_FLOAT_EQ(voice(id).pan, 0.25f);
    manager().set_pan(id, 2.0f);
    EXPECT_FLOAT_EQ(voice(id).pan, 1.0f);
    manager().stop_voice(id);
    manager().set_pan(id, -1.0f);  // an ended voice is left alone
    EXPECT_FLOAT_EQ(voice(id).pan, 1.0f);
}

TEST_F(SoundTest, MutesGoThroughTheSettingsAndSilenceWithoutStopping) {
    provide_settings();
    VoiceId sound = manager().play_sound("typing");
    VoiceId music = manager().play_music("menu");
    manager().set_sound_muted(true);
    EXPECT_TRUE(manager().settings().GetSoundMuted());
    EXPECT_TRUE(voice(sound).muted);
    EXPECT_TRUE(voice(sound).playing);
    EXPECT_FALSE(voice(music).muted);
    // An interface sound while sound is muted still runs, silently.
    VoiceId click = manager().play_interface_sound("Button");
    EXPECT_NE(click, 0u);
    EXPECT_TRUE(voice(click).muted);
    manager().set_music_muted(true);
    EXPECT_TRUE(voice(music).muted);
    manager().set_sound_muted(false);
    EXPECT_FALSE(voice(sound).muted);
    EXPECT_FALSE(voice(click).muted);
    // One save for each of the three mute calls; starting sounds saves nothing.
    EXPECT_EQ(TestSettings::saves, 3);
}

TEST_F(SoundTest, MissingSettingsWarnOnceAndUseTheGamesFallback) {
    SettingsAssets::set_fallback([] { return std::make_unique<TestSettings>(); });
    manager().play_interface_sound("Button");
    manager().set_sound_volume(0.75f);
    EXPECT_EQ(logged_count(missing_asset_warning), 1u);
    EXPECT_FALSE(manager().settings_provided());
    // The fallback object is loaded and saved like a provided one; only the warning and
    // settings_provided() tell them apart.
    EXPECT_EQ(TestSettings::loads, 1);
    EXPECT_EQ(TestSettings::saves, 1);
    EXPECT_FLOAT_EQ(manager().sound_volume(), 0.75f);
}

TEST_F(SoundTest, WithoutAFallbackTheDefaultsPlayAtFullVolumeAndStoreNothing) {
    // A stored mute that the built-in defaults must not pick up, checked by music_muted() below.
    engine::stored_settings().set_int("SM_MusicMute", 1);
    manager().play_music("menu");
    EXPECT_EQ(logged_count(missing_asset_warning), 1u);
    EXPECT_FALSE(manager().settings_provided());
    EXPECT_FLOAT_EQ(manager().music_volume(), 1.0f);
    EXPECT_FLOAT_EQ(manager().sound_volume(), 1.0f);
    EXPECT_FALSE(manager().music_muted());  // the stored keys are the game's
    EXPECT_FLOAT_EQ(manager().settings().music_fade_time(), 2.0f);
    EXPECT_TRUE(manager().settings().auto_pause());
    manager().set_sound_volume(0.5f);
    manager().set_sound_muted(true);
    EXPECT_FLOAT_EQ(manager().sound_volume(), 0.5f);
    EXPECT_TRUE(manager().sound_muted());
    // The -1 passed as default comes back only when the key is absent, so these two lines show
    // that the changes above stayed in memory.
    EXPECT_FLOAT_EQ(engine::stored_settings().get_float("SM_SoundVolume", -1.0f), -1.0f);
    EXPECT_EQ(engine::stored_settings().get_int("SM_SoundMute", -1), -1);
    DefaultSettingsAsset d;
    EXPECT_FLOAT_EQ(d.GetMusicVolume(), 0.0f);  // until loaded
    d.LoadMain_Menu();
    EXPECT_FLOAT_EQ(d.GetMusicVolumeCorrected(), 1.0f);
}

// --- clips ------------------------------------------------------------------

TEST_F(SoundTest, MissingClipWarnsOncePerNameAndPlaysNothing) {
    provide_settings();
    EXPECT_EQ(manager().play_interface_sound("Nope"), 0u);
    EXPECT_EQ(manager().play_sound("Nope"), 0u);
    EXPECT_EQ(manager().play_music("Nope"), 0u);
    EXPECT_EQ(manager().play_interface_sound("Other"), 0u);
    // Three requests through three different calls still give one warning, so the record of
    // reported names is shared by sounds, interface sounds and music.
    EXPECT_EQ(logged_count("Sound \"Nope\""), 1u);
    EXPECT_EQ(logged_count("Sound \"Other\""), 1u);
    EXPECT_TRUE(rec().voices().empty());
    EXPECT_TRUE(manager().voices().empty());
}

TEST_F(SoundTest, NamesThatAreNotPlainNeverReachTheFileSystem) {
    provide_settings();
    // The file really exists, one level above the sounds folder. A manager that used the name as a
    // path would find and play it, so the 0 below comes from the name check and not from a missing
    // file.
    assets.write_clip("../escape", wav_bytes({}));
    size_t n = 0;
    for (const char* name : {"../escape", "", "a/b", "x y"}) {
        EXPECT_EQ(manager().play_interface_sound(name), 0u) << name;
        EXPECT_EQ(logged_count("is not a plain name"), ++n) << name;
    }
    // This wording belongs to clips that fail to load. Its absence shows that the names were
    // refused before any load was tried.
    EXPECT_FALSE(logged("cannot be played"));
}

TEST_F(SoundTest, ClipsThatAreNot16BitPcmAreRejectedWithAWarning) {
    provide_settings();
    assets.write_clip("eight", wav_bytes({.bits = 8}));
    assets.write_clip("float", wav_bytes({.format = 3, .bits = 32}));
    assets.write_clip("garbage", "not audio at all");
    for (const char* name : {"eight", "float", "garbage"}) {
        EXPECT_EQ(manager().play_interface_sound(name), 0u) << name;
        // The repeat shows that a refused clip is remembered: still no voice, and still one
        // warning.
        EXPECT_EQ(manager().play_interface_sound(name), 0u) << name;
        EXPECT_EQ(logged_count("Sound \"" + std::string(name) + "\" cannot be played"), 1u);
    }
}

TEST(WavTest, ReadsTheFormatsItPlaysAndRejectsTheRest) {
    struct Case {
        const char* what;
        WavHeader header;
        bool ok;
        int channels;
        float length;
    };
    // Length is frames divided by rate, whatever the channel count: 22050 / 44100 = 0.5 s for the
    // stereo case. Zero frames is a valid clip of length 0, while rate 0 is refused, as no length
    // could be worked out from it.
    const Case cases[] = {
        {"mono", {.rate = 8000, .frames = 800}, true, 1, 0.1f},
        {"stereo", {.channels = 2, .rate = 44100, .frames = 22050}, true, 2, 0.5f},
        {"extensible PCM", {.rate = 8000, .frames = 4000, .extensible = true}, true, 1, 0.5f},
        {"empty", {.frames = 0}, true, 1, 0.0f},
        {"8-bit", {.bits = 8}, false, 0, 0},
        {"24-bit", {.bits = 24}, false, 0, 0},
        {"float", {.format = 3, .bits = 32}, false, 0, 0},
        {"extensible float", {.format = 3, .bits = 32, .extensible = true}, false, 0, 0},
        {"six channels", {.channels = 6}, false, 0, 0},
        {"rate 0", {.rate = 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = platform::sound::parse_wav(wav_bytes(c.header), error);
        // An assertion and not an expectation, because the lines below dereference the clip.
        ASSERT_EQ(clip.has_value(), c.ok) << c.what << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(clip->channels, c.channels) << c.what;
        EXPECT_NEAR(clip->length(), c.length, 1e-6) << c.what;
    }
}

TEST(WavTest, MalformedFilesGiveAReason) {
    std::string good = wav_bytes({});
    // Each case stops the parser at a later point of one good file. Twelve bytes hold just the
    // RIFF header; thirty add the chunk header (8) and 10 of the 16 format bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"header only", good.substr(0, 12)},
        {"cut inside the format chunk", good.substr(0, 30)},
    };
    for (const auto& [what, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(platform::sound::parse_wav(bytes, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    // A data chunk cut short plays what is there.
    std::string error;
    // Removes 800 of the 1600 data bytes while the chunk header still claims 1600. The 800 left
    // make 400 mono frames of 2 bytes.
    auto cut = platform::sound::parse_wav(good.substr(0, good.size() - 800), error);
    ASSERT_TRUE(cut) << error;
    EXPECT_EQ(cut->frames(), 400u);
}

TEST_F(SoundTest, PreloadedClipsAreLoadedAtStartAndRegisteredClipsNeedNoFile) {
    TestSettings::tuning.preloaded = {"Button", "absent"};
    provide_settings();
    // Creating the manager is enough to load the preloaded clips, so the warning for the absent
    // one appears before anything is played.
    manager();
    EXPECT_EQ(logged_count("Sound \"absent\""), 1u);
    // With the file gone, the clip can play only from what was loaded at the start.
    fs::remove(fs::path(assets.dir()) / "sounds" / "Button.wav");
    EXPECT_NE(manager().play_interface_sound("Button"), 0u);
    Clip beep;
    beep.name = "beep";
    beep.sample_rate = 100;
    beep.samples.assign(10, 0);
    manager().register_clip(beep);
    EXPECT_NE(manager().play_interface_sound("beep"), 0u);
}

// --- playing ----------------------------------------------------------------

TEST_F(SoundTest, OneShotSoundsEndAfterTheirLength) {
    provide_settings();
    VoiceId id = manager().play_interface_sound("Button");  // 0.1 s
    // Thirty steps are half a second in these tests, so 0.1 s is 6 steps: after 5 the sound still
    // runs, after 7 it has ended.
    step(5);
    EXPECT_TRUE(voice(id).playing);
    step(2);
    EXPECT_FALSE(voice(id).playing);
    // The manager drops an ended voice from its list, while the recording keeps it and still
    // counts it as played.
    EXPECT_TRUE(manager().voices().empty());
    EXPECT_EQ(rec().count("Button"), 1u);
}

TEST_F(SoundTest, ReplacedMusicFadesOutOverTheFadeTimeInUnscaledTime) {
    TestSettings::tuning.fade_time = 1.0f;
    TestSettings::tuning.music_correction = 0.5f;
    provide_settings();
    world->time.time_scale = 0.0f;  // fades run in unscaled time
    VoiceId menu = manager().play_music("menu");
    EXPECT_EQ(manager().play_music("menu"), menu);  // the same music keeps playing
    VoiceId battle = manager().play_music("battle");
    EXPECT_NE(battle, menu);
    EXPECT_EQ(manager().music()->id, battle);
    EXPECT_FLOAT_EQ(voice(battle).volume, 0.5f);
    step(30);
    // Halfway through the fade of 1 s the start volume 0.5 has fallen to 0.25. One frame changes
    // it by about 0.008, so the tolerance allows for a step more or less.
    EXPECT_NEAR(voice(menu).volume, 0.25f, 0.01f);
    EXPECT_TRUE(voice(menu).playing);
    // Sixty-one steps in all, one beyond the fade time, so that rounding in the summed frame times
    // cannot leave the voice running.
    step(31);
    EXPECT_FALSE(voice(menu).playing);
    EXPECT_TRUE(voice(battle).playing);
    EXPECT_FLOAT_EQ(voice(battle).volume, 0.5f);
    EXPECT_TRUE(voice(battle).loop);

    manager().stop_music();
    // Stopped music is no longer the current music at once, although its voice is still heard
    // while it fades.
    EXPECT_EQ(manager().music(), nullptr);
    step(30);
    EXPECT_NEAR(voice(battle).volume, 0.25f, 0.01f);
    step(31);
    EXPECT_FALSE(voice(battle).playing);
    EXPECT_TRUE(rec().playing(VoiceKind::music).empty());
}

TEST_F(SoundTest, NoFadeTimeStopsMusicAtTheNextFrame) {
    TestSettings::tuning.fade_time = 0.0f;
    provide_settings();
    VoiceId menu = manager().play_music("menu");
    manager().play_music("battle");
    // With no time to fade over, the volume drops to 0 in the call itself, but the voice ends only
    // when the next frame is processed.
    EXPECT_FLOAT_EQ(voice(menu).volume, 0.0f);
    step();
    EXPECT_FALSE(voice(menu).playing);
}

TEST_F(SoundTest, AutoPausePausesPausableSoundsBelowATenthTimeScale) {
    struct Case {
        float time_scale;
        bool auto_pause;
        bool paused;
    };
    // The limit is strict: 0.05 pauses and exactly 0.1 does not. The last case stops time with
    // auto-pause off, so nothing pauses.
    const Case cases[] = {
        {0.0f, true, true},  {0.05f, true, true},  {0.1f, true, false},
        {1.0f, true, false}, {0.0f, false, false},
    };
    for (const Case& c : cases) {
        // Each case needs a new manager, without the voices and the pause state of the case
        // before; the settings are then registered again for it.
        SoundManager::reset();
        TestSettings::tuning.auto_pause = c.auto_pause;
        provide_settings();
        world->time.time_scale = 1.0f;
        VoiceId pausable = manager().play_sound("typing");
        VoiceId click = manager().play_interface_sound("typing");
        VoiceId music = manager().play_music("menu");
        world->time.time_scale = c.time_scale;
        step();
        EXPECT_EQ(manager().paused(), c.paused) << c.time_scale;
        EXPECT_EQ(voice(pausable).paused, c.paused) << c.time_scale;
        EXPECT_FALSE(voice(click).paused) << c.time_scale;
        EXPECT_FALSE(voice(music).paused) << c.time_scale;
        // A pausable sound started now follows the pause from its start.
        EXPECT_EQ(voice(manager().play_sound("Button")).paused, c.paused) << c.time_scale;
    }
}

TEST_F(SoundTest, PausedSoundsHoldTheirPlaceAndResume) {
    provide_settings();
    VoiceId pausable = manager().play_sound("typing");  // 0.5 s
    VoiceId click = manager().play_interface_sound("typing");
    world->time.time_scale = 0.0f;
    // One second of frames, twice the clip's length, so a pausable sound that kept counting would
    // have ended by now.
    step(60);
    // The interface sound is heard through the pause; the pausable one waits.
    EXPECT_FALSE(voice(click).playing);
    EXPECT_TRUE(voice(pausable).playing);
    EXPECT_TRUE(voice(pausable).paused);
    world->time.time_scale = 1.0f;
    step();
    EXPECT_FALSE(voice(pausable).paused);
    // With the step above this makes at most 29 of the clip's 30 frames, so it still plays; 3 more
    // pass the end. Had the pause used up any of its time, it would have ended sooner.
    step(28);
    EXPECT_TRUE(voice(pausable).playing);
    step(3);
    EXPECT_FALSE(voice(pausable).playing);
}

TEST_F(SoundTest, ControlComponentAndConsoleDriveTheManager) {
    provide_settings();
    load_text(R"({"objects": [{"name": "Audio", "components": [{"type": "SoundControl"}]}]})");
    auto& control = component<platform::sound::SoundControl>("Audio");
    control.toggle_sound_mute();
    EXPECT_TRUE(manager().sound_muted());
    // Looks the operation up by its name, the way data-driven callers reach it, so renaming it
    // breaks this check even if the C++ method still works.
    const engine::OperationInfo* op = control.type().operation("change_music_volume");
    ASSERT_NE(op, nullptr);
    op->invoke(control, engine::OpArg(0.3f));
    EXPECT_FLOAT_EQ(manager().music_volume(), 0.3f);

    engine::Console console(*world);
    // run_text returns 0 when every line succeeds, 1 when an expectation fails and 2 when a
    // command refuses its argument. The script first lifts the mute set above, and its volume of
    // 0.5 meets a correction of 1, hence 0.5 for the voice.
    EXPECT_EQ(console.run_text("sound-mute sound false\n"
                               "sound-volume sound 0.5\n"
                               "sound-play Button\n"
                               "expect-sound Button\n"
                               "expect-sound-volume Button 0.5\n",
                               "test"),
              0);
    EXPECT_EQ(console.run_text("expect-sound Button\n", "test"), 1);  // already checked
    EXPECT_EQ(console.run_text("sound-volume loud 1\n", "test"), 2);
    // The console refuses volumes outside 0 to 1 instead of clamping them, even one just past the
    // end such as 1.01.
    for (const char* bad : {"sound-volume music 1e30\n", "sound-volume sound -0.5\n", "sound-volume music 1.01\n"})
        EXPECT_EQ(console.run_text(bad, "test"), 2) << bad;
    manager().play_sound_at("typing", 1.0f, -0.5f);
    EXPECT_EQ(console.run_text("expect-sound-pan typing -0.5\n", "test"), 0);
    EXPECT_EQ(console.run_text("expect-sound-pan typing 0\n", "test"), 1);
}

}  // namespace
