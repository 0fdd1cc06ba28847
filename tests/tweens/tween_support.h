#pragma once
// Shared pieces of the tween tests: a probe component that scene events call
// (registered in scene_data_test.cpp), JSON builders for scenes with tweens, and
// the fixture.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "support/fixture.h"
#include "tweens/behaviour_manager.h"
#include "tweens/tween.h"
#include "tweens/tween_kinds.h"

namespace tween_test {

using engine::Json;
using Flen::BehaviourManager;
using Flen::ITween;
using Mode = Flen::BehaviourManager::Mode;

// Records what scene events tell it, in one ordered log: marks as given,
// values as "v=<value>".
class TweenProbe : public engine::Component {
public:
    std::vector<std::string> log;
    std::vector<float> values;

    void mark(const std::string& what) { log.push_back(what); }
    void value(float v) {
        values.push_back(v);
        char text[32];
        std::snprintf(text, sizeof text, "v=%g", double(v));
        log.emplace_back(text);
    }
};
ENGINE_TYPE_DECLARE(TweenProbe);  // described in scene_data_test.cpp

// A call of TweenProbe.mark(label) on the object at `target`.
inline Json mark(const std::string& label, const std::string& target = "T") {
    return Json{{"target", target}, {"type", "TweenProbe"}, {"operation", "mark"}, {"arg", label}};
}
// A call of TweenProbe.value with the event's float.
inline Json value_call(const std::string& target = "T") {
    return Json{
        {"target", target}, {"type", "TweenProbe"}, {"operation", "value"}, {"dynamic", true}};
}
// An event entry that marks `label` on the probe.
inline Json entry(const std::string& when, const std::string& label) {
    return Json{{"when", when}, {"onEvent", Json::array({mark(label)})}};
}

// An object "T" with a probe and a tween of `kind` with these fields. A
// TweenTimer reports its values to the probe.
inline Json tween_object(const std::string& kind, Json fields,
                         Json extra_components = Json::array(), bool active = true) {
    if (kind == "TweenTimer" && !fields.contains("onUpdated"))
        fields["onUpdated"] = Json::array({value_call()});
    Json components = Json::array({Json{{"type", "TweenProbe"}}});
    for (const Json& c : extra_components) components.push_back(c);
    components.push_back(Json{{"type", kind}, {"fields", fields}});
    return Json{{"name", "T"}, {"active", active}, {"components", components}};
}

class TweenTest : public engine::testing::WithTypes<engine::testing::WorldTest, TweenProbe> {
protected:
    void load(Json objects) { load_text(Json{{"objects", objects}}.dump()); }
    void load_one(const std::string& kind, Json fields, Json extra = Json::array()) {
        load(Json::array({tween_object(kind, std::move(fields), std::move(extra))}));
    }
    TweenProbe& probe(const std::string& path = "T") { return component<TweenProbe>(path); }
    ITween& tween(const std::string& path = "T") { return component<ITween>(path); }
    static size_t registered(Mode mode) { return BehaviourManager::list(mode).size(); }
};

}  // namespace tween_test
