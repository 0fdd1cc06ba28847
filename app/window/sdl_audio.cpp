#include "app/window/sdl_audio.h"

#include <SDL.h>

namespace app::window {

namespace {

// Holds the device lock for one change of the mixer's voices.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(d_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID d_;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& error) {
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
    audio->mixer_ = Mixer(have.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->driver_ = driver ? driver : "?";
    SDL_PauseAudioDevice(device, 0);
    return audio;
}

SdlAudio::SdlAudio() : mixer_(44100) {}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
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
