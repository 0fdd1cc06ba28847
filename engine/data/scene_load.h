#pragma once
// A background scene load: the loading-screen package starts one and watches
// its progress (0..100). With activation allowed, the finished load replaces
// the scene at the start of a frame; held, it waits at 90 until allowed.
// Headless runs advance it by a fixed amount per frame, so it is reproducible.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class World;

class SceneLoad {
public:
    explicit SceneLoad(std::string target) : target_(std::move(target)) {}

    const std::string& target() const { return target_; }
    float progress() const { return progress_; }
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allow_activation = true;

    // Progress gained per frame while reading.
    static constexpr float progress_per_frame = 15.0f;
    static constexpr float held_progress = 90.0f;

private:
    friend class Scenes;
    std::string target_;
    float progress_ = 0.0f;
    bool read_ = false;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    std::shared_ptr<nlohmann::json> doc_;
};

}  // namespace engine
