#pragma once
// The paths of the fighters that were dead when they left the scene (the last
// `capacity`), so a script naming one that fell and was removed can be told
// from one naming a path that never existed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/world.h"

namespace fpskit {

class FallenFighters final : public engine::WorldService {
public:
    explicit FallenFighters(engine::World&) {}
    static constexpr size_t capacity = 256;
    void add(std::string path);
    bool fell(std::string_view path) const;

private:
    std::vector<std::string> paths_;
    size_t next_ = 0;
};

}  // namespace fpskit
