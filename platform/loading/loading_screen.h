#pragma once
// The loading-screen package: one instance for the whole run, created on first
// use. load() puts a loading-screen scene up from the next frame and loads the
// target scene in the background; the target replaces the loading screen when it
// has loaded, by itself or, with manual activation, once the activation request is
// set. With manual activation the start-waiting event fires once when the target
// has loaded and waits.
//
//   load(target, manual_activation, loading_scene)
//     1. abandons the load in progress (its target never appears);
//     2. drops every start-waiting registration and clears the activation request;
//     3. the loading scene replaces the current scene at the start of the next frame;
//     4. the target loads in the background while progress() rises from 0;
//     5. automatic: the target replaces the loading scene once loaded;
//        manual: progress() reads 100, start_waiting fires once, and the target
//        replaces the loading scene in the frame after the activation request is set.
//   A completed load drops the start-waiting registrations too, so each loading
//   scene registers afresh. A target that cannot be loaded (unknown, bad data) is
//   logged; the loading scene stays up and error() says why.
//
// The package owns the world's background load: nothing else starts one.
// The per-frame work runs from each world's end hooks. Dropping the registrations
// clears the list; ids handed out before a drop are never reused.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/callback_list.h"

namespace engine {
class SceneLoad;
}

namespace platform::loading {

class LoadingScreen {
public:
    static LoadingScreen& instance();
    static LoadingScreen* existing();
    // Drops the instance and its registrations (tests).
    static void reset();
    // Puts `other` in the instance's place and returns the one that was there
    // (none when none was made): a replay runs with an instance of its own.
    static std::unique_ptr<LoadingScreen> exchange(std::unique_ptr<LoadingScreen> other);

    void load(std::string_view target, bool manual_activation, std::string_view loading_scene);

    // The load progress in percent, 0..100.
    int progress() const;
    // Fired once when a load with manual activation has loaded and waits to switch.
    engine::CallbackList<> start_waiting;
    // Set it while a held load waits and the target scene replaces the loading scene.
    void set_activation_request(bool requested);
    bool activation_request() const { return activation_request_; }

    enum class Status { idle, loading, waiting, failed };
    Status status() const { return status_; }
    static const char* status_name(Status s);
    // A load runs (loading or waiting to switch).
    bool busy() const { return status_ == Status::loading || status_ == Status::waiting; }
    const std::string& target() const { return target_; }
    const std::string& loading_scene() const { return loading_scene_; }
    bool manual_activation() const { return manual_; }
    // Why the last load failed; empty unless status() is failed.
    const std::string& error() const { return error_; }

    // One frame (end hooks): completion, failure and the start-waiting event.
    void update();
    // The world ends: its load and the registrations go.
    void world_ended();

private:
    LoadingScreen() = default;
    void drop_registrations();

    engine::SceneLoad* load_ = nullptr;  // the world's background load while it runs
    std::string target_, loading_scene_, error_;
    Status status_ = Status::idle;
    int progress_ = 0;  // when no load runs
    bool manual_ = false;
    bool activation_request_ = false;
    bool event_fired_ = false;
    bool firing_ = false;
    bool drop_after_firing_ = false;
};

}  // namespace platform::loading
