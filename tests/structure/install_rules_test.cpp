// How the layers come together, checked over the whole tree:
//   nothing registers at static initialisation (a namespace-scope bool set by a
//   call, an immediately invoked lambda at namespace scope): every type,
//   service, console command and hook is added by its layer's install function;
//   the six layers are static libraries (never OBJECT ones).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

template <typename Visit>
void each_line(const fs::path& root, const char* folder, bool (*wanted)(const fs::path&),
               Visit visit) {
    if (!fs::exists(root / folder)) return;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (!entry.is_regular_file() || !wanted(entry.path())) continue;
        std::ifstream in(entry.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) visit(fs::relative(entry.path(), root).string(), ++n, line);
    }
}

bool is_source(const fs::path& p) { return p.extension() == ".h" || p.extension() == ".cpp"; }
bool is_cmake(const fs::path& p) { return p.filename() == "CMakeLists.txt"; }

TEST(InstallRules, NothingRegistersAtStaticInitialisation) {
    const fs::path root = FIRETEAM_SOURCE_DIR;
    // At namespace scope (column 0): `[static] [[maybe_unused]] [static] const bool x = ...`
    // and the end of a lambda invoked there, `}();`.
    static const std::regex flag_re(
        R"re(^(static\s+)?(\[\[maybe_unused\]\]\s+)?(static\s+)?(const\s+)?bool\s+\w+\s*=)re");
    static const std::regex invoked_re(R"re(^\}\s*\(\s*\)\s*;)re");
    size_t lines = 0;
    for (const char* folder :
         {"engine", "platform", "tweens", "indicators", "game", "app", "tests", "bench"})
        each_line(root, folder, is_source, [&](const std::string& file, int n, const std::string& line) {
            ++lines;
            if (file == "tests/structure/install_rules_test.cpp") return;
            EXPECT_FALSE(std::regex_search(line, flag_re) || std::regex_search(line, invoked_re))
                << file << ":" << n << " registers at static initialisation: " << line;
            EXPECT_EQ(line.find("ENGINE_REGISTER"), std::string::npos)
                << file << ":" << n << " uses the old static registration";
        });
    EXPECT_GT(lines, 0u) << "no sources found under " << root;
}

TEST(InstallRules, LayersAreStaticLibraries) {
    const fs::path root = FIRETEAM_SOURCE_DIR;
    static const std::regex layer_re(
        R"re(add_library\(\s*fireteam_(engine|platform|fpskit|tweens|indicators|game)\s+(\w+))re");
    int layers = 0;
    for (const char* folder : {"engine", "platform", "tweens", "indicators", "game"})
        each_line(root, folder, is_cmake, [&](const std::string& file, int n, const std::string& line) {
            std::smatch m;
            if (!std::regex_search(line, m, layer_re)) return;
            ++layers;
            EXPECT_EQ(m[2].str(), "STATIC") << file << ":" << n << ": fireteam_" << m[1].str()
                                            << " is a " << m[2].str() << " library";
        });
    EXPECT_EQ(layers, 6);
}

}  // namespace
