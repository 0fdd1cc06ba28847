/*
 * Plays the mixer's output through an SDL audio device. SDL calls back on its own thread to have
 * the mixer fill a buffer, while the voice methods change the same mixer from the caller's side
 * under the device lock. Opening first checks that output looks possible, then opens the device
 * paused, sets up the mixer and only then starts playback.
 */
#include "app/window/sdl_audio.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace app::window {

namespace {

// Holds the device lock for one change of the mixer's voices.
class DeviceLock {
public:
    // SDL holds this same lock while it runs the callback, so a change waits for a running mix to
    // finish and the callback takes no lock itself.
    explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(d_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID d_;
};

// A variable set to an empty string counts as not set.
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Whether an output device can be there: a sound server's socket or a sound
// card's playback device. Without either, opening one only makes the sound
// libraries print their failures; SDL_AUDIODRIVER set by the user is tried as asked.
bool output_possible() {
    namespace fs = std::filesystem;
    if (env_set("SDL_AUDIODRIVER") || env_set("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        if (fs::exists(fs::path(run) / "pulse" / "native", ec) ||
            fs::exists(fs::path(run) / "pipewire-0", ec))
            return true;
    }
    // A missing or unreadable directory sets `ec`, which ends the loop without throwing.
    for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ALSA playback devices end in 'p' and capture ones in 'c': pcmC0D0p counts, pcmC0D0c does
        // not. The prefix test also guarantees that back() has a character to read.
        if (name.rfind("pcm", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& error) {
    if (!output_possible()) {
        error = "no sound server and no sound card";
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    // The device keeps this raw pointer, so the object must stay at its address until the device
    // is closed; moving the unique_ptr does not disturb it.
    want.userdata = audio.get();
    // The device opens paused: the mixer learns its rate before the first callback.
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->device_ = device;
    // Only the rate may differ from the request, so the mixer takes it from `have`; 16-bit stereo
    // stays fixed.
    audio->mixer_ = Mixer(have.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->driver_ = driver ? driver : "?";
    SDL_PauseAudioDevice(device, 0);
    return audio;
}

SdlAudio::SdlAudio() : mixer_(44100) {}

SdlAudio::~SdlAudio() {
    // Closing comes first, so the callback can no longer run when the mixer is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    // A frame is two 16-bit samples, 4 bytes: 4096 bytes make 1024 frames.
    int frames = bytes / int(2 * sizeof(int16_t));
    audio->mixer_.mix(reinterpret_cast<int16_t*>(stream), frames);
}

void SdlAudio::start(const platform::sound::VoiceStart& voice) {
    DeviceLock lock(device_);
    mixer_.start(voice);
}

void SdlAudio::set_volume(platform::sound::VoiceId id, float volume) {
    DeviceLock lock(device_);
    mixer_.set_volume(id, volume);
}

void SdlAudio::set_pan(platform::sound::VoiceId id, float pan) {
    DeviceLock lock(device_);
    mixer_.set_pan(id, pan);
}

void SdlAudio::set_muted(platform::sound::VoiceId id, bool muted) {
    DeviceLock lock(device_);
    mixer_.set_muted(id, muted);
}

void SdlAudio::set_paused(platform::sound::VoiceId id, bool paused) {
    DeviceLock lock(device_);
    mixer_.set_paused(id, paused);
}

void SdlAudio::stop(platform::sound::VoiceId id) {
    DeviceLock lock(device_);
    mixer_.stop(id);
}

}  // namespace app::window
