// Loading a large scene file: the whole load (read, parse, build, spawn)
// against parsing the same text alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>

#include "engine/core/math/vec.h"
#include "engine/data/registry.h"
#include "engine/data/scene_reader.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"

namespace {

// A prop with a handful of fields of the common kinds.
class BenchProp final : public engine::Component {
public:
    int health = 0;
    float speed = 0.0f;
    bool armed = false;
    std::string label;
    engine::Vec3 offset;
};

// These names must match the keys make_scene() writes under "fields"; check_loaded() tests two of
// them, health and label, after a load.
ENGINE_TYPE(BenchProp, "BenchProp") {
    t.field("health", &BenchProp::health);
    t.field("speed", &BenchProp::speed);
    t.field("armed", &BenchProp::armed);
    t.field("label", &BenchProp::label);
    t.field("offset", &BenchProp::offset);
}

// The types of this file, added before a world loads them.
void add_types() {
    engine::add_type<BenchProp>();
}

}  // namespace

namespace {

// The benchmark names spell out 10000 and check_loaded() expects the label "crate-99", so both
// need changing along with this count.
constexpr int scene_objects = 10'000;
constexpr const char* scene_name = "BenchCity";

using Clock = std::chrono::steady_clock;

std::string prop_name(int i) {
    return "Prop" + std::to_string(i);
}

// Every value follows from the index, so each run loads the same scene. Props stand 2 units apart
// in rows of 100: prop 9,999 is at x = 99 * 2 = 198 and z = 99 * 2 = 198, with health 50 + 49 =
// 99, speed 1.5 + 3 * 0.25 = 2.25 and the label "crate-99".
nlohmann::json make_scene() {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < scene_objects; ++i) {
        float x = float(i % 100) * 2.0f, z = float(i / 100) * 2.0f;
        // The json library turns a braced list of pairs that each start with a string into an
        // object, and other lists into arrays. The extra braces around the component therefore
        // matter: they make "components" an array of one object.
        objects.push_back({
            {"name", prop_name(i)},
            {"position", {x, 0.0f, z}},
            {"rotation", {0.0f, float((i * 37) % 360), 0.0f}},
            {"scale", {1.0f, 1.0f + float(i % 3) * 0.5f, 1.0f}},
            {"components",
             {{{"type", "BenchProp"},
               {"fields",
                {{"health", 50 + i % 50},
                 {"speed", 1.5f + float(i % 7) * 0.25f},
                 {"armed", i % 2 == 0},
                 {"label", "crate-" + std::to_string(i % 100)},
                 {"offset", {0.0f, 0.5f, float(i % 5)}}}}}}},
        });
    }
    return {{"objects", std::move(objects)}};
}

// A temporary assets folder holding scenes/BenchCity.json, made on first use
// and removed at exit.
class SceneAssets {
public:
    SceneAssets() {
        // mkdtemp() replaces the six X characters in place, so the pattern has to be a mutable
        // string, and it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "fireteam-bench-XXXXXX");
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        std::filesystem::create_directories(root_ / "scenes");
        text_ = make_scene().dump(2);
        std::ofstream out(root_ / "scenes" / (std::string(scene_name) + ".json"), std::ios::binary);
        out << text_;
        // A stream that could not be opened also ends here, since writing to it leaves it failed.
        if (!out) throw std::runtime_error("cannot write the benchmark scene");
    }
    ~SceneAssets() {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from inside a destructor.
        std::filesystem::remove_all(root_, ignored);
    }
    std::string dir() const { return root_.string(); }
    const std::string& text() const { return text_; }
    std::string scene_file() const {
        return (root_ / "scenes" / (std::string(scene_name) + ".json")).string();
    }

private:
    std::filesystem::path root_;
    std::string text_;
};

SceneAssets& assets() {
    // Built by the first caller and shared by the later ones. The benchmarks call assets() before
    // their timed loops, so making and writing the scene is not measured.
    static SceneAssets a;
    return a;
}

// Checks that the loaded scene is the generated one; an error text, or empty.
std::string check_loaded(const engine::World& world) {
    // An exact count also catches a replacing load that left the old objects behind: that would
    // give 20,000 roots.
    if (world.roots().size() != size_t(scene_objects)) return "the scene has the wrong root count";
    engine::SceneObject* last = world.find(prop_name(scene_objects - 1));
    if (!last) return "the last prop is missing";
    auto* prop = last->get_component<BenchProp>();
    // The last index is 9,999, so health must be 50 + 9,999 % 50 = 99. Reaching the last prop with
    // its own values shows that reading went on to the end of the file.
    if (!prop || prop->health != 50 + (scene_objects - 1) % 50 || prop->label != "crate-99")
        return "the last prop's fields were not read";
    return {};
}

// Returns the total for count parses, not an average, so it can be divided directly into a load
// total taken over the same number of iterations.
double time_parse(int64_t count) {
    const std::string& text = assets().text();
    auto start = Clock::now();
    for (int64_t i = 0; i < count; ++i) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ParseSceneText(benchmark::State& state) {
    const std::string& text = assets().text();
    for (auto _ : state) {
        // The document is local to the loop body, so freeing it is part of the measured time, as
        // it is in time_parse().
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations() * scene_objects);
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ParseSceneText)->Name("scene/json_parse_only/10000")->Unit(benchmark::kMillisecond);

// The engine's file read and parse, without building anything.
void BM_ParseSceneFile(benchmark::State& state) {
    std::string path = assets().scene_file();
    for (auto _ : state) {
        engine::Json doc = engine::SceneReader::parse_file(path, path);
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations() * scene_objects);
}
BENCHMARK(BM_ParseSceneFile)
    ->Name("scene/read_and_parse_file/10000")
    ->Unit(benchmark::kMillisecond);

// load_scene_now into a fresh world; the world's teardown is not timed.
void BM_LoadSceneIntoEmptyWorld(benchmark::State& state) {
    std::string dir = assets().dir();
    add_types();
    std::unique_ptr<engine::World> world;
    auto fresh_world = [&] {
        // The old world goes before the new one is made, so two loaded worlds never exist at once.
        // This runs while timing is paused.
        world.reset();
        world = std::make_unique<engine::World>();
        world->assets_dir = dir;
    };
    // Both totals come from separate clock reads around just the load and just the parse, so the
    // counters leave out the cost of pausing and resuming.
    double load_seconds = 0.0, rapidjson_seconds = 0.0;
    const std::string& text = assets().text();
    for (auto _ : state) {
        state.PauseTiming();
        fresh_world();
        // The peer, interleaved with the loads: a rapidjson parse of the same text.
        auto parse_start = Clock::now();
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.HasParseError());
        rapidjson_seconds += std::chrono::duration<double>(Clock::now() - parse_start).count();
        state.ResumeTiming();
        auto start = Clock::now();
        engine::scenes(*world).load_scene_now(scene_name);
        load_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Must come before the reset below, which leaves no world to check. Only the world of the last
    // iteration is examined.
    std::string error = check_loaded(*world);
    world.reset();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The reference parses run only now, after the benchmark loop, so they do not add to its
    // reported time.
    state.counters["ratio_vs_parse"] = load_seconds / time_parse(state.iterations());
    state.counters["ratio_vs_rapidjson"] = load_seconds / rapidjson_seconds;
    // Seconds to milliseconds per load: 0.5 s over 10 iterations is 0.5 / 10 * 1e3 = 50 ms.
    state.counters["rapidjson_ms"] = rapidjson_seconds / double(state.iterations()) * 1e3;
    state.SetItemsProcessed(state.iterations() * scene_objects);
}
BENCHMARK(BM_LoadSceneIntoEmptyWorld)
    ->Name("scene/load_scene_now/10000")
    ->Unit(benchmark::kMillisecond);

// load_scene_now over the same scene already loaded: unloads 10,000 objects
// and builds 10,000.
void BM_ReplaceLoadedScene(benchmark::State& state) {
    add_types();
    engine::World world;
    world.assets_dir = assets().dir();
    // An untimed first load, so that the first measured one also has a scene to replace.
    engine::scenes(world).load_scene_now(scene_name);
    for (auto _ : state) engine::scenes(world).load_scene_now(scene_name);
    if (std::string error = check_loaded(world); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.SetItemsProcessed(state.iterations() * scene_objects);
}
BENCHMARK(BM_ReplaceLoadedScene)
    ->Name("scene/load_scene_now_replacing_loaded/10000")
    ->Unit(benchmark::kMillisecond);

// Replacing a scene of `count` root objects with an empty one: the unload
// alone. The cost per object should not depend on the count.
void BM_UnloadFlatScene(benchmark::State& state) {
    const int count = int(state.range(0));
    add_types();
    engine::World world;
    double unload_seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration's load empties the world again, so the objects are made anew every time,
        // with timing paused.
        for (int i = 0; i < count; ++i) world.create_object(prop_name(i));
        state.ResumeTiming();
        auto start = Clock::now();
        engine::scenes(world).load_scene_text(R"({"objects": []})", "Empty");
        unload_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Checked once, after the last iteration. Objects left behind would mean that the time per
    // object covers less than a full unload.
    if (world.object_count() != 0) {
        state.SkipWithError("objects survived the unload");
        return;
    }
    // For example, 1.6 ms for one unload of 16,000 objects is 0.0016 / 16,000 * 1e9 = 100 ns per
    // object.
    state.counters["ns_per_object"] =
        unload_seconds / double(state.iterations()) / double(count) * 1e9;
}
BENCHMARK(BM_UnloadFlatScene)
    ->Name("scene/unload")
    ->Arg(1'000)
    ->Arg(4'000)
    ->Arg(16'000)
    ->ArgName("objects")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
