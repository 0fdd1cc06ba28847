#pragma once
// The sound manager's audio output backend: SDL2 audio with the software mixer.
// Calls from the game thread take the device lock for the moment they change
// the mixer's voices; SDL's audio thread mixes under the same lock.
#include <memory>
#include <string>

#include "app/window/mixer.h"
#include "platform/sound/backend.h"

namespace app::window {

class SdlAudio final : public platform::sound::Backend {
public:
    // Opens the default output device; none (with the reason in `error`) when
    // there is no audio device.
    static std::unique_ptr<SdlAudio> open(std::string& error);
    ~SdlAudio() override;

    void start(const platform::sound::VoiceStart& voice) override;
    void set_volume(platform::sound::VoiceId id, float volume) override;
    void set_pan(platform::sound::VoiceId id, float pan) override;
    void set_muted(platform::sound::VoiceId id, bool muted) override;
    void set_paused(platform::sound::VoiceId id, bool paused) override;
    void stop(platform::sound::VoiceId id) override;

    int rate() const { return mixer_.output_rate(); }
    const std::string& device_name() const { return driver_; }

private:
    SdlAudio();
    static void callback(void* self, unsigned char* stream, int bytes);
    unsigned device_ = 0;
    Mixer mixer_;
    std::string driver_;
};

}  // namespace app::window
