// The layering of the tree, checked over every source file:
//   engine/            includes no game, platform, indicator, tween or app header;
//   platform/ (but the shooter kit) includes only engine and platform headers;
//   platform/fpskit/   includes engine and platform headers, never a game header;
//   game/, indicators/, tweens/ never include the shooter kit, but for game/kit/,
//                      which fills the kit's table of hooks (its header only);
//   app/window/        includes engine and platform headers (never the kit's), its own
//                      and the runner's options and module seam;
//   inside engine/, a folder includes only itself and the folders below it in
//   one order (so the engine's folders never include each other in a cycle).
//   a header under an internal/ folder is included only inside its own layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;  // relative to the source root
    std::string header;
    int line;
};

bool starts_with(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::vector<Include> project_includes(const fs::path& root, const std::string& folder) {
    std::vector<Include> out;
    static const std::regex include_re(R"re(^\s*#\s*include\s*"([^"]+)")re");
    if (!fs::exists(root / folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::smatch m;
            if (std::regex_search(line, m, include_re))
                out.push_back({fs::relative(entry.path(), root).string(), m[1].str(), n});
        }
    }
    return out;
}

// The shooter kit's table of hooks, which the game fills at its install.
constexpr const char* kit_hook_table = "platform/fpskit/core/kit_hooks.h";

struct Rule {
    const char* folder;
    const char* excluded_subfolder;  // files under it follow their own rule
    std::vector<const char*> allowed_prefixes;
    std::vector<const char*> allowed_exact;
};

TEST(IncludeRules, EveryLayerIncludesOnlyWhatItMay) {
    const fs::path root = FIRETEAM_SOURCE_DIR;
    const std::vector<Rule> rules = {
        {"engine", nullptr, {"engine/"}, {}},
        {"platform", "platform/fpskit/", {"engine/", "platform/"}, {}},
        {"platform/fpskit", nullptr, {"engine/", "platform/"}, {}},
        {"game", nullptr, {"engine/", "platform/", "game/", "indicators/", "tweens/"}, {}},
        {"indicators", nullptr, {"engine/", "platform/", "indicators/"}, {}},
        {"tweens", nullptr, {"engine/", "platform/", "tweens/"}, {}},
        {"app/window", nullptr, {"engine/", "platform/", "app/window/"},
         {"app/options.h", "app/window_frontend.h"}},
    };
    size_t checked = 0;
    for (const Rule& rule : rules) {
        for (const Include& inc : project_includes(root, rule.folder)) {
            if (rule.excluded_subfolder && starts_with(inc.file, rule.excluded_subfolder)) continue;
            // Includes of headers next to the file (no folder) are local.
            if (inc.header.find('/') == std::string::npos) continue;
            ++checked;
            bool ok = false;
            for (const char* p : rule.allowed_prefixes) ok |= starts_with(inc.header, p);
            for (const char* e : rule.allowed_exact) ok |= inc.header == e;
            // Nothing outside the kit may include it, but game/kit its table of hooks.
            if (starts_with(inc.header, "platform/fpskit/") &&
                !starts_with(inc.file, "platform/fpskit/") &&
                !(starts_with(inc.file, "game/kit/") && inc.header == kit_hook_table))
                ok = false;
            EXPECT_TRUE(ok) << inc.file << ":" << inc.line << " includes \"" << inc.header
                            << "\", which " << rule.folder << "/ may not include";
        }
    }
    EXPECT_GT(checked, 0u) << "no sources found under " << root;
}

// The engine's folders, lowest first: each may include its own headers and
// those of the folders before it, never one after it.
const std::vector<std::string> engine_order = {
    "core", "sequence", "types", "settings", "scene", "data",
    "console", "physics", "render", "ui", "animation",
};

std::string engine_folder(const std::string& path) {
    if (!starts_with(path, "engine/")) return {};
    size_t end = path.find('/', 7);
    return end == std::string::npos ? std::string() : path.substr(7, end - 7);
}

TEST(IncludeRules, EngineFoldersIncludeOnlyTheFoldersBelowThem) {
    const fs::path root = FIRETEAM_SOURCE_DIR;
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < engine_order.size(); ++i) rank[engine_order[i]] = i;
    for (const auto& entry : fs::directory_iterator(root / "engine")) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(rank.count(entry.path().filename().string()))
            << "engine/" << entry.path().filename().string()
            << "/ has no place in the engine's folder order";
    }
    size_t checked = 0;
    for (const Include& inc : project_includes(root, "engine")) {
        const std::string from = engine_folder(inc.file), to = engine_folder(inc.header);
        if (to.empty() || from == to || !rank.count(from) || !rank.count(to)) continue;
        ++checked;
        EXPECT_LT(rank[to], rank[from])
            << inc.file << ":" << inc.line << " includes \"" << inc.header << "\": engine/" << to
            << "/ lies above engine/" << from << "/";
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace

// A header in an internal/ folder belongs to its layer's own sources (and the
// tests); the build does not expose it to other layers either.
TEST(IncludeRules, InternalHeadersStayInsideTheirLayer) {
    const fs::path root = FIRETEAM_SOURCE_DIR;
    auto layer_of = [](const std::string& path) {
        if (starts_with(path, "platform/fpskit/")) return std::string("platform/fpskit/");
        return path.substr(0, path.find('/') + 1);
    };
    for (const char* folder : {"engine", "platform", "game", "indicators", "tweens", "app", "bench"})
        for (const Include& inc : project_includes(root, folder)) {
            if (inc.header.find("/internal/") == std::string::npos) continue;
            EXPECT_EQ(layer_of(inc.file), layer_of(inc.header))
                << inc.file << ":" << inc.line << " includes \"" << inc.header
                << "\", internal to " << layer_of(inc.header);
        }
}
