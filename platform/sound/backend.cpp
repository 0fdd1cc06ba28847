/*
 * Keeps a record of voices in memory instead of playing them. start() appends a copy of the
 * request, the setters find the voice by id and change its entry, and stop() marks it as ended
 * without removing it. Voices must be started with growing ids, because the lookup depends on that
 * order. Pointers returned by the queries must not be kept across a later start() or clear().
 */
#include "platform/sound/backend.h"

namespace platform::sound {

void RecordingBackend::start(const VoiceStart& v) {
    if (voices_.capacity() < 2 * capacity) voices_.reserve(2 * capacity);
    // At 2048 entries the oldest 1024 go, so 1025 remain once the new voice is added.
    if (voices_.size() >= 2 * capacity)
        voices_.erase(voices_.begin(), voices_.begin() + std::ptrdiff_t(capacity));
    Voice r;
    r.id = v.id;
    // Copies the name, so the record does not keep the clip alive; a null clip gets an empty name.
    r.clip = v.clip ? v.clip->name : std::string();
    r.kind = v.kind;
    r.volume = v.volume;
    r.pan = v.pan;
    r.muted = v.muted;
    r.paused = v.paused;
    r.loop = v.loop;
    r.output_group = std::string(v.output_group);
    voices_.push_back(std::move(r));
}

RecordingBackend::Voice* RecordingBackend::find_mut(VoiceId id) {
    // Ids grow, so the voices are sorted by id.
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it) {
        if (it->id == id) return &*it;
        // A smaller id means the wanted one is not recorded, and the caller's change is then
        // ignored.
        if (it->id < id) break;
    }
    return nullptr;
}

const RecordingBackend::Voice* RecordingBackend::find(VoiceId id) const {
    return const_cast<RecordingBackend*>(this)->find_mut(id);
}

void RecordingBackend::set_volume(VoiceId id, float volume) {
    if (Voice* v = find_mut(id)) v->volume = volume;
}
void RecordingBackend::set_pan(VoiceId id, float pan) {
    if (Voice* v = find_mut(id)) v->pan = pan;
}
void RecordingBackend::set_muted(VoiceId id, bool muted) {
    if (Voice* v = find_mut(id)) v->muted = muted;
}
void RecordingBackend::set_paused(VoiceId id, bool paused) {
    if (Voice* v = find_mut(id)) v->paused = paused;
}
void RecordingBackend::stop(VoiceId id) {
    if (Voice* v = find_mut(id)) v->playing = false;
}

const RecordingBackend::Voice* RecordingBackend::last(std::string_view clip) const {
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
        if (it->clip == clip) return &*it;
    return nullptr;
}

size_t RecordingBackend::count(std::string_view clip) const {
    size_t n = 0;
    for (const Voice& v : voices_) n += v.clip == clip;
    return n;
}

std::vector<const RecordingBackend::Voice*> RecordingBackend::playing(VoiceKind kind) const {
    std::vector<const Voice*> out;
    for (const Voice& v : voices_)
        if (v.playing && v.kind == kind) out.push_back(&v);
    return out;
}

}  // namespace platform::sound
