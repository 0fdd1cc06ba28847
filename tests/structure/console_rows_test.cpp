// Every console command of every installed layer is a row of the one registry
// with a help line of its own: one line, saying what it does (not its usage
// again), and no two commands with the same line. The structure tests install
// every layer; the window's tests run the same walk with its commands added.
//
// The rows are the one place a command's usage is written: a scan of the
// sources finds usage lines restated outside the rows and argument readers a
// file keeps for itself instead of the console's shared ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/console/console.h"

namespace {

#if FIRETEAM_LAYER_WINDOW
#define CONSOLE_ROWS ConsoleRowsWithWindow
#else
#define CONSOLE_ROWS ConsoleRows
#endif

TEST(CONSOLE_ROWS, EveryCommandHasAHelpLineOfItsOwn) {
    const auto& commands = engine::Console::commands();
    std::map<std::string, std::string> by_help;
    for (const auto& [name, c] : commands) {
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(c.usage == name || c.usage.starts_with(name + " ")) << name << ": " << c.usage;
        EXPECT_FALSE(c.help.empty()) << name;
        EXPECT_NE(c.help, c.usage) << name;
        EXPECT_EQ(c.help.find('\n'), std::string::npos) << name;
        EXPECT_LE(c.min_args, c.max_args) << name;
        auto [it, fresh] = by_help.emplace(c.help, name);
        EXPECT_TRUE(fresh) << name << " and " << it->second << " share the help \"" << c.help
                           << "\"";
    }
    // A command of each layer the binary installs.
    std::vector<const char*> expected = {"frames", "raycast", "animation"};
#if FIRETEAM_LAYER_PLATFORM
    expected.insert(expected.end(),
                    {"ads-status", "key", "option", "sound-play", "loading-status"});
#endif
#if FIRETEAM_LAYER_FPSKIT
    expected.insert(expected.end(), {"player-fire", "soldier", "nav-status", "player-engage"});
#endif
#if FIRETEAM_LAYER_INDICATORS
    expected.push_back("indicators");
#endif
#if FIRETEAM_LAYER_GAME
    expected.push_back("map-mode");
#endif
#if FIRETEAM_LAYER_WINDOW
    expected.insert(expected.end(), {"screenshot", "expect-pixel", "window-key"});
#endif
    for (const char* name : expected)
        EXPECT_NE(engine::Console::find_command(name), nullptr) << name;
}

namespace fs = std::filesystem;

struct Source {
    std::string path;  // relative to the source root
    std::string text;
};

// The layers' and the program's sources; the console's own folder reads
// arguments for everyone and is left out where `with_console` is false.
std::vector<Source> layer_sources(bool with_console) {
    const fs::path root = FIRETEAM_SOURCE_DIR;
    std::vector<Source> out;
    for (const char* folder : {"engine", "platform", "game", "indicators", "tweens", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::string rel = fs::relative(entry.path(), root).generic_string();
            if (!with_console && rel.starts_with("engine/console/")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            out.push_back({std::move(rel), text.str()});
        }
    }
    return out;
}

size_t line_of(const std::string& text, size_t at) {
    return size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 1;
}

// A usage error is the registry's: no source but the console's builds one, and
// no function takes a usage line to build one from.
TEST(CONSOLE_ROWS, OnlyTheRegistryWritesUsageErrors) {
    const std::regex usage_parameter(
        R"re([(,]\s*(const\s+)?(std::string|std::string_view|char)\s*[&*]?\s*usage\s*[,)=])re");
    size_t scanned = 0;
    for (const Source& src : layer_sources(false)) {
        if (src.text.find("engine/console/console.h") == std::string::npos) continue;
        ++scanned;
        for (size_t at = src.text.find("\"usage: "); at != std::string::npos;
             at = src.text.find("\"usage: ", at + 1))
            ADD_FAILURE() << src.path << ":" << line_of(src.text, at)
                          << ": a usage error written by hand (Console::usage_error writes it)";
        for (std::sregex_iterator m(src.text.begin(), src.text.end(), usage_parameter), end;
             m != end; ++m)
            ADD_FAILURE() << src.path << ":" << line_of(src.text, size_t(m->position()))
                          << ": an argument helper of its own taking a usage line";
    }
    EXPECT_GT(scanned, 20u);
}

// A file with console commands reads numbers with the console's readers
// (Console::number_arg, whole_arg, vec3_arg, ...), not with a parser of its own.
TEST(CONSOLE_ROWS, CommandsReadNumbersWithTheSharedReaders) {
    const std::regex parser(
        R"re(\bstd::(stof|stod|stoi|stol|strtol|strtof|strtod|from_chars)\b|\bstrto[lfd]\()re");
    for (const Source& src : layer_sources(false)) {
        if (src.text.find("Console::add") == std::string::npos) continue;
        for (std::sregex_iterator m(src.text.begin(), src.text.end(), parser), end; m != end; ++m)
            ADD_FAILURE() << src.path << ":" << line_of(src.text, size_t(m->position()))
                          << ": a number parser of its own (" << m->str()
                          << ") in a file of commands";
    }
}

// Each command's usage line is written once, in its row.
TEST(CONSOLE_ROWS, EveryUsageLineIsWrittenOnce) {
    const std::vector<Source> sources = layer_sources(true);
    for (const auto& [name, c] : engine::Console::commands()) {
        if (c.usage == name) continue;  // a bare name is no usage line to restate
        const std::string literal = "\"" + c.usage + "\"";
        std::vector<std::string> places;
        for (const Source& src : sources)
            for (size_t at = src.text.find(literal); at != std::string::npos;
                 at = src.text.find(literal, at + 1))
                places.push_back(src.path + ":" + std::to_string(line_of(src.text, at)));
        EXPECT_LE(places.size(), 1u) << name << "'s usage is written " << places.size()
                                     << " times: " << ::testing::PrintToString(places);
    }
}

}  // namespace
