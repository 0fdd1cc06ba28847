/*
 * Simulates advertisements locally: requests are recorded and change state, and update moves that
 * state on with unscaled time. AdsService calls update from its world's input hooks, which puts
 * filled advertisements on screen, closes them and delivers callbacks. Callbacks wait in pending_
 * with an earliest frame, so none runs inside the request that supplied it. There is at most one
 * full-screen advertisement at a time, and full_ is set while it fills as well as while it shows.
 * The Advertising object is made on first use and outlives a world, whose end drops the
 * full-screen advertisement and waiting callbacks.
 */
#include "platform/ads/advertising.h"

#include "engine/core/call_record.h"

#include <algorithm>
#include <memory>

#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace platform::ads {
namespace {

// The single owner of the package object; instance, existing, reset and exchange all go through
// it.
std::unique_ptr<Advertising>& slot() {
    static std::unique_ptr<Advertising> a;
    return a;
}

const char* kind_name(Advertising::FullScreenKind k) {
    return k == Advertising::FullScreenKind::interstitial ? "interstitial" : "rewarded video";
}

// Runs the package's frame work from each world's input hooks.
class AdsService final : public engine::WorldService {
public:
    explicit AdsService(engine::World& world) : world_(world) {
        // existing() is used so that a running world does not create the package by itself. The
        // lambda captures this, so the hook must be removed before the service goes.
        hook_ = world.input_hooks.subscribe([this] {
            if (Advertising* a = Advertising::existing()) a->update(world_.time);
        });
    }
    ~AdsService() override {
        world_.input_hooks.unsubscribe(hook_);
        if (Advertising* a = Advertising::existing()) a->world_ended();
    }

private:
    engine::World& world_;
    engine::CallbackList<>::Id hook_;
};

}  // namespace

void install_ads_service() {
    engine::World::on_create([](engine::World& w) { w.service<AdsService>(); });
}

Advertising& Advertising::instance() {
    auto& a = slot();
    if (!a) a.reset(new Advertising());
    return *a;
}

// Returns null until instance() has made the object, or after reset.
Advertising* Advertising::existing() {
    return slot().get();
}

void Advertising::reset() {
    slot().reset();
}

// Ownership passes both ways: the slot takes the given object and the caller receives the previous
// one, either of which may be null.
std::unique_ptr<Advertising> Advertising::exchange(std::unique_ptr<Advertising> other) {
    std::swap(slot(), other);
    return other;
}

// Falls back to 0 so that requests can be recorded before there is a world.
int64_t Advertising::frame_now() {
    return engine::World::exists() ? engine::World::current().time.frame_count : 0;
}

// Only show_banner carries its numbers, as in "show_banner 1 1"; a request with a callback reads
// like "show_rewarded_video callback". The expect-ad-call command compares against exactly this
// text, so changing it changes what scripts must write.
std::string Advertising::Call::text() const {
    std::string t = operation;
    if (operation == "show_banner")
        t += " " + std::to_string(position) + " " + std::to_string(type);
    if (with_callback) t += " callback";
    return t;
}

void Advertising::record(Call call) {
    call.frame = frame_now();
    // Numbered in the one call record shared with interface sounds.
    call.number = engine::CallRecord::add("ad " + call.text(), call.frame);
    // At capacity the oldest call is dropped. The remaining calls keep their numbers, because
    // these come from the shared record and not from the position in this list.
    if (calls_.size() >= record_capacity) calls_.pop_front();
    calls_.push_back(std::move(call));
}

// A full-screen advertisement comes on screen no earlier than the frame after its request, so the
// callback is already due when it closes. A close inside update is delivered at the end of that
// same update; one from a press waits for the next update.
void Advertising::queue(std::function<void()> call) {
    pending_.push_back({std::move(call), full_call_frame_ + 1});
}

void Advertising::initialise() {
    // Every call is recorded, but only the first one sets the flag and writes the log line.
    record({"initialise"});
    if (initialised_) return;
    initialised_ = true;
    engine::Log::info("Advertising initialised (local simulator)");
}

void Advertising::show_banner(int position, int type) {
    Call c{"show_banner"};
    c.position = position;
    c.type = type;
    record(std::move(c));
    // Cleared before the checks below, so a request that is refused or unavailable still takes
    // down the banner that was up.
    banner_on_screen_ = false;
    banner_filling_ = false;
    if (!valid_position(position) || !valid_type(type)) {
        engine::Log::warning("Ad banner position " + std::to_string(position) + " type " +
                             std::to_string(type) +
                             " is unknown (positions 0..4, types 0..2); no banner shown");
        return;
    }
    banner_ = {position, type};
    if (!simulator.available) {
        engine::Log::info("Ad banner not available");
        return;
    }
    // With a delay the banner is only marked as filling and update shows it later; without one it
    // is on screen before this call returns.
    if (simulator.fill_delay > 0.0f) {
        banner_filling_ = true;
        banner_fill_left_ = simulator.fill_delay;
        return;
    }
    banner_on_screen_ = true;
    engine::Log::info("Ad banner shown at " + std::to_string(position) + " (type " +
                      std::to_string(type) + ")");
}

void Advertising::hide_banner() {
    record({"hide_banner"});
    if (banner_on_screen_) engine::Log::info("Ad banner hidden");
    banner_on_screen_ = false;
    banner_filling_ = false;
}

void Advertising::show_interstitial(std::function<void()> on_closed) {
    Call c{"show_interstitial"};
    c.with_callback = bool(on_closed);
    record(std::move(c));
    // An advertisement that is still filling also blocks a new one. A refused interstitial drops
    // its on_closed without calling it, while a refused rewarded video reports false.
    if (full_) {
        engine::Log::info("Ad interstitial not shown: a full-screen advertisement is up");
        return;
    }
    if (!simulator.available) {
        engine::Log::info("Ad interstitial not available");
        return;
    }
    FullScreen f;
    f.kind = FullScreenKind::interstitial;
    f.fill_left = std::max(0.0f, simulator.fill_delay);
    full_ = f;
    // update compares against this frame, so even a zero fill delay does not show the
    // advertisement in the frame of the request.
    full_call_frame_ = frame_now();
    on_closed_ = std::move(on_closed);
}

void Advertising::show_rewarded_video(std::function<void(bool)> on_complete) {
    Call c{"show_rewarded_video"};
    c.with_callback = bool(on_complete);
    record(std::move(c));
    const char* why = full_ ? "a full-screen advertisement is up"
                            : (!simulator.available ? "none available" : nullptr);
    if (why) {
        engine::Log::info(std::string("Ad rewarded video not shown: ") + why);
        // The refusal is reported from a later frame, so the caller is not re-entered here. The
        // frame is worked out from now and not through queue, whose frame belongs to the
        // advertisement already up.
        if (on_complete)
            pending_.push_back({[cb = std::move(on_complete)] { cb(false); }, frame_now() + 1});
        return;
    }
    FullScreen f;
    f.kind = FullScreenKind::rewarded_video;
    f.fill_left = std::max(0.0f, simulator.fill_delay);
    f.countdown = std::max(0.0f, simulator.video_seconds);
    full_ = f;
    full_call_frame_ = frame_now();
    on_complete_ = std::move(on_complete);
}

void Advertising::close_full_screen() {
    // An advertisement that is still filling is not cancelled by this.
    if (full_ && full_->on_screen) close(false);
}

// full_ must hold a value. It is copied and then cleared, so references into it are invalid
// afterwards and a new request is accepted from then on.
void Advertising::close(bool by_viewer) {
    FullScreen f = *full_;
    full_.reset();
    if (f.kind == FullScreenKind::interstitial) {
        engine::Log::info(by_viewer ? "Ad interstitial closed by the viewer"
                                    : "Ad interstitial closed");
        // The exchange empties the member, so the callback runs once and cannot be picked up by a
        // later advertisement.
        if (on_closed_) queue(std::exchange(on_closed_, {}));
        return;
    }
    // The countdown decides the result, not who closed the video: a 5 second video closed after 3
    // seconds has 2 left and reports false.
    bool watched = f.countdown <= 0.0f;
    engine::Log::info(watched ? "Ad rewarded video closed, watched to the end"
                              : "Ad rewarded video closed early");
    if (on_complete_) queue([cb = std::exchange(on_complete_, {}), watched] { cb(watched); });
}

Advertising::Rect Advertising::banner_rect(const Banner& b, int w, int h) {
    // Sizes are given for a 1280x720 screen and scale with the screen as the
    // interface's canvases do: the whole reference fits (min of the two ratios).
    float scale = w > 0 && h > 0 ? std::min(float(w) / 1280.0f, float(h) / 720.0f) : 1.0f;
    // At 1920x1080 the scale is 1.5, which makes a plain banner 480 by 75. At 1600x720 the height
    // limits the scale to 1.
    float height = 50.0f * scale;
    float width = 320.0f * scale;
    if (b.type != banner_type::banner) {
        width = float(w);
        // Adaptive banners take a tenth of the screen height within scaled limits: 72 at 1280x720,
        // while at 720x1280 the tenth is 128 and is cut to about 50.6.
        if (b.type == banner_type::adaptive)
            height = std::clamp(float(h) * 0.1f, 50.0f * scale, 90.0f * scale);
    }
    // Takes effect when w or h is not positive: the scale is then 1 and the plain width of 320 may
    // exceed the screen.
    width = std::min(width, float(w));
    // Relies on the top positions being numbered up to top3 and the bottom ones after it. y is
    // measured from the bottom edge, so a top banner starts at h minus its height.
    bool top = b.position <= banner_position::top3;
    float y = top ? float(h) - height : 0.0f;
    float x = (float(w) - width) * 0.5f;  // top, bottom: centred
    if (b.position == banner_position::top2 || b.position == banner_position::bottom2) x = 0.0f;
    if (b.position == banner_position::top3) x = float(w) - width;
    return {x, y, width, height};
}

Advertising::Rect Advertising::close_control_rect(int w, int h) {
    // These are fixed pixels that do not scale with the screen: at 1280x720 the corner of the
    // control is at (1216, 656).
    float size = 48.0f, margin = 16.0f;
    return {float(w) - size - margin, float(h) - size - margin, size, size};
}

bool Advertising::press(float x, float y, int w, int h) {
    if (!full_ || !full_->on_screen) return false;
    if (full_->close_control && close_control_rect(w, h).contains(x, y)) close(false);
    // While an advertisement is on screen every press counts as handled, whether or not it hit the
    // control, so the caller can keep it from what lies beneath.
    return true;
}

void Advertising::update(const engine::Time& time) {
    // Unscaled time lets advertisements fill and count down even while the game's time scale is
    // zero.
    float dt = time.unscaled_delta;
    if (banner_filling_) {
        banner_fill_left_ -= dt;
        if (banner_fill_left_ <= 0.0f) {
            banner_filling_ = false;
            banner_on_screen_ = true;
            engine::Log::info("Ad banner shown at " + std::to_string(banner_.position) + " (type " +
                              std::to_string(banner_.type) + ")");
        }
    }
    if (full_) {
        FullScreen& f = *full_;
        if (!f.on_screen) {
            f.fill_left -= dt;
            // Both conditions are needed: the delay must have run out and the frame must be later
            // than that of the request.
            if (f.fill_left <= 0.0f && time.frame_count > full_call_frame_) {
                f.fill_left = 0.0f;
                f.on_screen = true;
                engine::Log::info(std::string("Ad ") + kind_name(f.kind) + " shown");
            }
        } else if (simulator.auto_close && f.kind == FullScreenKind::rewarded_video &&
                   !simulator.watch_to_end) {
            close(true);  // the viewer leaves before the end
        } else {
            // Counting starts in the update after the one that put the advertisement on screen, so
            // its first frame uses up none of the countdown.
            f.shown_for += dt;
            if (f.kind == FullScreenKind::rewarded_video)
                f.countdown = std::max(0.0f, f.countdown - dt);
            bool ends = f.kind == FullScreenKind::interstitial
                            ? f.shown_for >= simulator.interstitial_seconds
                            : f.countdown <= 0.0f;
            // Without auto_close a finished video stays up with its countdown at 0 until it is
            // closed by a press or close_full_screen. After close, f refers to a cleared value and
            // must not be used.
            if (simulator.auto_close && ends) close(true);
        }
    }
    // Callbacks due; those they queue wait for a later frame.
    if (pending_.empty()) return;
    // Due callbacks are moved to a list of their own before running, because a callback may make a
    // new request that appends to pending_ and would upset a loop over it.
    delivering_.clear();
    auto due = [&](const Pending& p) { return p.not_before_frame <= time.frame_count; };
    for (Pending& p : pending_)
        if (due(p)) delivering_.push_back(std::move(p));
    // Moving an entry out leaves its frame number intact, so the same test finds the entries to
    // erase.
    std::erase_if(pending_, due);
    for (Pending& p : delivering_) {
        // A Fault is logged and the remaining callbacks still run; other exception types are not
        // caught here.
        try {
            p.call();
        } catch (const engine::Fault& e) {
            engine::Log::fault(std::string("Fault in an advertising callback: ") + e.what());
        }
    }
    delivering_.clear();
}

void Advertising::world_ended() {
    // Waiting callbacks are discarded without being called, since they may refer to objects of the
    // world that is ending. The banner, the initialised flag and the recorded calls are kept.
    pending_.clear();
    delivering_.clear();
    full_.reset();
    on_closed_ = {};
    on_complete_ = {};
}

}  // namespace platform::ads
