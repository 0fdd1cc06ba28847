/*
 * Exercises a persistent key-value settings store against real files: round trips, the default
 * path, corrupt or partly bad files, failed saves, several processes on one store, and writers
 * killed in the middle of a save. Tests typically write through one StoredSettings and then open
 * another on the same path, so the values checked come from disk and not from the writer's memory.
 * A LogCapture created before the call under test shows what that call logged. Tests that need a
 * second process fork a child which reports over a pipe and ends by _exit or SIGKILL, so it does
 * not go on to run the parent's test code.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::StoredSettings;

// The shared temporary folder, and the names of what is in it.
class TempDir : public engine::testing::TempDir {
public:
    TempDir() : engine::testing::TempDir("fireteam-settings") {}
    // Sorted because directory iteration has no fixed order, and callers compare the result with
    // kStoreFiles by ==. Entries are bare names from the top level, so a subfolder shows up as one
    // name and its contents do not.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path())) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Binary mode and a copy of the whole stream buffer bring zero bytes and line ends back unchanged.
// A file that cannot be opened gives an empty string, so a missing file shows up at the caller's
// comparison and not here.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream is closed on return, so a store opened next sees all
// the bytes.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A store and the lock file a running copy holds while it has the store open.
const std::vector<std::string> kStoreFiles = {"settings.json", "settings.json.lock"};

size_t count_level(const LogCapture& log, LogLevel level) {
    return size_t(std::count_if(log.lines().begin(), log.lines().end(),
                                [&](const engine::LogLine& l) { return l.level == level; }));
}

// Matches a fragment because the full names vary: temporaries end in a process id and corrupt
// stores in a number.
bool has_name_containing(const TempDir& dir, const std::string& part) {
    auto names = dir.names();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

// ---- round trip ---------------------------------------------------------------------------

TEST(StoredSettings, EveryTypeRoundTripsThroughAFreshInstance) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0},
        {"minus one", -1},
        {"max", std::numeric_limits<int>::max()},
        {"min", std::numeric_limits<int>::min()},
        {"", 42},  // keys are any string, the empty one included
        {"a.b/c\\d", 7},
    };
    // Values for which a trip through decimal text can lose bits or the sign, and infinities,
    // which JSON numbers cannot express. 16777217 is 2^24 + 1, which a float cannot hold, so that
    // literal is already 16777216 when it is stored.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"third", 1.0f / 3.0f},
        {"pi", 3.14159265f},
        {"negative zero", -0.0f},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min()},
        {"smallest normal", std::numeric_limits<float>::min()},
        {"largest", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"sensitivity", 16777217.0f},
        // Its shortest decimal form, read as a double, rounds to a neighbouring float.
        {"rounding edge", 7.038531e-26f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minus infinity", -std::numeric_limits<float>::infinity()},
    };
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"plain", "Player One"},
        {"escapes", "quote \" backslash \\ newline \n tab \t nul-free"},
        {"unicode", "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x8e\xaf"},
        {"long", std::string(10000, 'x')},
        {"key with \"quotes\" and \xc3\xa9", "v"},
    };

    TempDir dir;
    const std::string path = dir / "settings.json";
    {
        // The inner scope destroys the writer before the file is opened again below, so nothing
        // but the file carries the values over.
        StoredSettings s;
        s.open(path);
        for (const auto& [k, v] : ints) s.set_int(k, v);
        // The prefixes keep the lists apart. A key has one type at a time, so a name used in two
        // lists would keep only the value set last.
        for (const auto& [k, v] : floats) s.set_float("f " + k, v);
        for (const auto& [k, v] : strings) s.set_string("s " + k, v);
        s.set_float("not a number", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(s.save());
    }

    LogCapture log;
    StoredSettings s;
    s.open(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(s.dirty());
    for (const auto& [k, v] : ints) EXPECT_EQ(s.get_int(k, 99), v) << k;
    for (const auto& [k, v] : floats) {
        float got = s.get_float("f " + k, 99.0f);
        // Compares the 32-bit patterns, because == on floats takes -0.0 and 0.0 as equal and would
        // miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(v)) << k << ": " << got;
    }
    for (const auto& [k, v] : strings) EXPECT_EQ(s.get_string("s " + k, "?"), v) << k;
    // NaN stays out of the table because it has many bit patterns and compares unequal even to
    // itself.
    EXPECT_TRUE(std::isnan(s.get_float("not a number")));

    // The file is the documented JSON shape, indented, with short decimal floats.
    const std::string text = read_bytes(path);
    auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["ints"]["max"], std::numeric_limits<int>::max());
    EXPECT_EQ(doc["strings"]["s plain"], "Player One");
    EXPECT_NE(text.find("\n    \"ints\": {"), std::string::npos);
    // The comma in the search text matters: 0.1f widened to a double would print as
    // 0.10000000149011612, which also starts with 0.1 but does not match.
    EXPECT_NE(text.find("\"f tenth\": 0.1,"), std::string::npos) << text.substr(0, 400);
}

// Saves twice to one path, so the second save has to take out entries that the file already holds.
// Reading "retyped" as an int must give the fallback -5 and not the old 3, which shows that the
// new type replaced the old entry instead of joining it.
TEST(StoredSettings, DeletionsAndReplacementsAreSaved) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    StoredSettings s;
    s.open(path);
    s.set_int("kept", 1);
    s.set_int("deleted", 2);
    s.set_int("retyped", 3);
    ASSERT_TRUE(s.save());
    s.delete_key("deleted");
    s.set_string("retyped", "now a string");
    ASSERT_TRUE(s.save());

    // Opened while `s` still has the store open. That works because stores of one process share
    // the lock.
    StoredSettings fresh;
    fresh.open(path);
    EXPECT_EQ(fresh.get_int("kept"), 1);
    EXPECT_FALSE(fresh.has_key("deleted"));
    EXPECT_EQ(fresh.get_string("retyped"), "now a string");
    EXPECT_EQ(fresh.get_int("retyped", -5), -5);

    fresh.delete_all();
    EXPECT_FALSE(fresh.has_key("kept"));
    ASSERT_TRUE(fresh.save());
    StoredSettings emptied;
    emptied.open(path);
    EXPECT_FALSE(emptied.has_key("kept"));
    EXPECT_FALSE(emptied.has_key("retyped"));
}

// Turning flushing off must change only the wait for the disk: each save still has to leave a
// complete file, readable at once by another store, and no temporary behind.
TEST(StoredSettings, AStoreThatDoesNotFlushStillSavesWholeFilesByRenaming) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    StoredSettings s;
    s.open(path);
    s.set_flush(false);
    for (int i = 0; i < 3; ++i) {
        s.set_int("coins", 100 * i);
        ASSERT_TRUE(s.save());
        StoredSettings fresh;
        fresh.open(path);
        // The first round stores 0, which is also what get_int gives for a missing key when no
        // default is passed. The default of -1 tells the two apart.
        EXPECT_EQ(fresh.get_int("coins", -1), 100 * i);
    }
    EXPECT_EQ(dir.names(), kStoreFiles);  // no temporary left
}

// Dirty depends on whether the contents changed, not on whether a setter was called: 0.5 written
// over 0.5 leaves the store clean, while 0.25 over 0.5 makes it dirty.
TEST(StoredSettings, DirtyFollowsChangesSinceTheLastSave) {
    TempDir dir;
    StoredSettings s;
    s.open(dir / "settings.json");
    EXPECT_FALSE(s.dirty());
    s.set_float("volume", 0.5f);
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(s.dirty());

    // Writing what is already there, or removing what is not, changes nothing.
    s.set_float("volume", 0.5f);
    s.delete_key("missing");
    EXPECT_FALSE(s.dirty());
    s.set_float("volume", 0.25f);
    EXPECT_TRUE(s.dirty());
}

// ---- types and defaults -------------------------------------------------------------------

TEST(StoredSettings, ReadingAnotherTypeGivesTheDefault) {
    struct Case {
        const char* stored_as;
        std::function<void(StoredSettings&)> set;
    };
    const std::vector<Case> cases = {
        {"int", [](StoredSettings& s) { s.set_int("key", 5); }},
        {"float", [](StoredSettings& s) { s.set_float("key", 5.0f); }},
        {"string", [](StoredSettings& s) { s.set_string("key", "5"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored_as);
        // No file is opened here, since setters and getters work on the values in memory.
        StoredSettings s;
        c.set(s);
        EXPECT_TRUE(s.has_key("key"));
        const std::string type = c.stored_as;
        // The same key is read through all three getters and only the one matching the stored type
        // sees the value. The "int" case must give 5, -7.5 and "def"; the "string" case holds "5",
        // yet get_int gives -7 because nothing is converted.
        EXPECT_EQ(s.get_int("key", -7), type == "int" ? 5 : -7);
        EXPECT_EQ(s.get_float("key", -7.5f), type == "float" ? 5.0f : -7.5f);
        EXPECT_EQ(s.get_string("key", "def"), type == "string" ? "5" : "def");
    }
}

// A first start is not an error, so open() logs nothing, but it does create the missing parent
// folders, without which the later save would have nowhere to write.
TEST(StoredSettings, MissingStoreGivesDefaultsQuietlyAndCreatesItsFolders) {
    TempDir dir;
    const std::string path = dir / "deep/er/settings.json";
    LogCapture log;
    StoredSettings s;
    s.open(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(fs::is_directory(dir / "deep/er"));
    EXPECT_FALSE(s.has_key("level"));
    EXPECT_EQ(s.get_int("level"), 0);
    EXPECT_EQ(s.get_int("level", 3), 3);
    EXPECT_EQ(s.get_float("volume", 0.8f), 0.8f);
    EXPECT_EQ(s.get_string("name", "Soldier"), "Soldier");

    s.set_int("level", 2);
    EXPECT_EQ(s.get_int("level"), 2);  // visible at once, before any save
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(fs::is_regular_file(path));
}

// XDG_DATA_HOME counts only when it is an absolute path; unset, empty and relative values all fall
// back to .local/share under HOME. With HOME unset or empty as well, the store is a file in the
// current folder.
TEST(StoredSettings, DefaultPathFollowsTheUsersDataFolder) {
    struct Case {
        const char* data_home;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/fireteam/settings.json"},
        {nullptr, "/home/u", "/home/u/.local/share/fireteam/settings.json"},
        {"", "/home/u", "/home/u/.local/share/fireteam/settings.json"},
        {"relative/data", "/home/u", "/home/u/.local/share/fireteam/settings.json"},
        {nullptr, nullptr, "./fireteam-settings.json"},
        {nullptr, "", "./fireteam-settings.json"},
    };
    // Copies the value because a later setenv may invalidate the pointer that getenv returned. An
    // empty optional means unset, which has to stay distinct from set but empty when the variable
    // is put back.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    const auto old_data_home = saved("XDG_DATA_HOME");
    const auto old_home = saved("HOME");
    for (const auto& c : cases) {
        put("XDG_DATA_HOME", c.data_home);
        put("HOME", c.home);
        // A failed EXPECT lets the loop go on, whereas an ASSERT would return before the variables
        // are restored and leave the changed environment to later tests in this process.
        EXPECT_EQ(StoredSettings::default_path(), c.expected)
            << (c.data_home ? c.data_home : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
    put("XDG_DATA_HOME", old_data_home ? old_data_home->c_str() : nullptr);
    put("HOME", old_home ? old_home->c_str() : nullptr);
}

// ---- corrupt stores -------------------------------------------------------------------------

TEST(StoredSettings, CorruptStoreIsMovedAsideAndTheGameStartsFromDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The explicit length 18 keeps the leading zero byte, at which a plain C string would end. The
    // last cases are well-formed JSON that is refused as a whole all the same, because its top
    // level or its version is wrong.
    const std::vector<Case> cases = {
        {"garbage bytes", std::string("\x00\xff\xfe\x01 not a store \x80", 18)},
        {"empty file", ""},
        {"truncated JSON", R"({"version": 1, "ints": {"level": 3}, "strings": {"na)"},
        {"array instead of object", "[1, 2, 3]"},
        {"unknown version", R"({"version": 2, "ints": {"level": 3}})"},
        {"no version", R"({"ints": {"level": 3}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "settings.json";
        // An earlier corrupt store already sits aside; it must survive.
        write_bytes(path + ".corrupt-1", "earlier");
        write_bytes(path, c.bytes);

        LogCapture log;
        StoredSettings s;
        s.open(path);
        // A single warning has to carry both the store's path and the place it was moved to. As
        // .corrupt-1 is taken, the store must go to .corrupt-2 with its bytes unchanged and leave
        // the original name free.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::warning);
        EXPECT_TRUE(log.contains(path + " is unreadable")) << log.lines()[0].text;
        EXPECT_TRUE(log.contains(path + ".corrupt-2")) << log.lines()[0].text;
        EXPECT_EQ(read_bytes(path + ".corrupt-2"), c.bytes);
        EXPECT_EQ(read_bytes(path + ".corrupt-1"), "earlier");
        EXPECT_FALSE(fs::exists(path));

        EXPECT_FALSE(s.has_key("level"));
        EXPECT_EQ(s.get_int("level", 1), 1);
        EXPECT_EQ(s.get_float("volume", 0.8f), 0.8f);

        // The game goes on with a fresh store.
        s.set_int("level", 4);
        ASSERT_TRUE(s.save());
        StoredSettings fresh;
        fresh.open(path);
        EXPECT_EQ(fresh.get_int("level"), 4);
        // The capture is still running, so an unchanged count shows that neither saving the new
        // store nor reading it back logged anything more.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// One bad value costs only itself: the coins and the unlocked levels stay.
TEST(StoredSettings, ABadValueReadsAsItsDefaultAndTheRestIsKept) {
    struct Case {
        const char* name;
        std::string bad;  // members added to a store holding good values
        const char* warning;
    };
    // The numbers sit just past their types: 4294967296 is 2^32, beyond any 32-bit integer, and
    // 1e39 is above the largest float, about 3.4e38. The file still parses as JSON of a known
    // version in each case, which is what separates these from the stores that are moved aside.
    const std::vector<Case> cases = {
        {"string where an int belongs", R"("ints": {"level": "7"})", R"("ints"."level" is not a 32-bit integer)"},
        {"int out of range", R"("ints": {"level": 4294967296})", R"("ints"."level" is not a 32-bit integer)"},
        {"float out of range", R"("floats": {"level": 1e39})", R"("floats"."level" is not a float)"},
        {"section not an object", R"("floats": [0.5])", R"("floats" is not an object)"},
        {"key in two sections", R"("ints": {"level": 3}, "floats": {"level": 3})",
         R"(key "level" appears in more than one section)"},
        {"unknown member", R"("colours": {"level": 3})", R"(unknown member "colours")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "settings.json";
        // The good strings come first and the case's member is appended before the closing brace,
        // so each file differs from a valid store by that one member.
        const std::string bytes = R"({"version": 1, "strings": {"coins": "1800", "name": "Ann"}, )" +
                                  c.bad + "}";
        write_bytes(path, bytes);
        LogCapture log;
        StoredSettings s;
        s.open(path);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::warning);
        EXPECT_TRUE(log.contains(path + ": " + c.warning)) << log.lines()[0].text;
        EXPECT_TRUE(log.contains("reads as its default")) << log.lines()[0].text;
        EXPECT_FALSE(has_name_containing(dir, ".corrupt-"));
        EXPECT_EQ(read_bytes(path), bytes);  // nothing written until something changes
        EXPECT_EQ(s.get_string("coins"), "1800");
        EXPECT_EQ(s.get_string("name"), "Ann");
        // When "level" stands in both "ints" and "floats", neither section wins: the key is absent
        // and get_int gives the default 1, not the stored 3.
        EXPECT_FALSE(s.has_key("level"));
        EXPECT_EQ(s.get_int("level", 1), 1);
    }
}

// ---- what a store file can be ------------------------------------------------------------

TEST(StoredSettings, OnlyARegularFileIsAStore) {
    TempDir dir;
    const std::string folder = dir / "folder";
    const std::string pipe = dir / "pipe";
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The pipe has no writer, and an ordinary blocking open for reading would wait for one, so
    // that case also shows that open() throws instead of hanging.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {folder, "a folder"}, {pipe, "a pipe"}, {"/dev/null", "a device"}};
    for (const auto& [path, what] : cases) {
        SCOPED_TRACE(path);
        StoredSettings s;
        // Caught by hand so that the message can be checked as well; ADD_FAILURE reports an open()
        // that returns normally.
        try {
            s.open(path);
            ADD_FAILURE() << "opened";
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(path + " is " + what + ", not a settings file"),
                      std::string::npos)
                << e.what();
        }
        s.set_int("level", 2);
        EXPECT_FALSE(s.save());  // nothing is open
    }
    // Refused paths must stay what they were. In particular they are not moved aside as corrupt
    // stores.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(has_name_containing(dir, ".corrupt-"));
}

// A save that renamed its new file onto the link would turn the link into a regular file, so the
// store has to resolve the link first and write to the target; path() therefore reports the
// target.
TEST(StoredSettings, ALinkedStoreIsWrittenThroughToItsFile) {
    TempDir dir;
    const std::string target = dir / "real.json";
    const std::string link = dir / "settings.json";
    // The target is relative, so it is resolved from the folder of the link and not from the
    // current folder. It does not exist yet, which makes the link dangling on the first pass.
    fs::create_symlink("real.json", link);
    for (int coins : {100, 200}) {  // a missing file first, then an existing one
        StoredSettings s;
        s.open(link);
        EXPECT_EQ(s.path(), target);
        // The first pass expects 0, the default of a missing store; the second expects the 100
        // that the first one saved.
        EXPECT_EQ(s.get_int("coins"), coins - 100);
        s.set_int("coins", coins);
        ASSERT_TRUE(s.save());
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_NE(read_bytes(target).find(std::to_string(coins)), std::string::npos);
    }
}

TEST(StoredSettings, AFreshStoreReplacesTheFileAndForgottenChangesAreNotWritten) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    write_bytes(path, R"({"version": 1, "ints": {"coins": 1800}})");
    StoredSettings s;
    s.open(path);
    s.set_float("volume", 0.2f);
    s.forget_changes();
    EXPECT_FALSE(s.dirty());
    EXPECT_FALSE(s.has_key("volume"));
    EXPECT_EQ(s.get_int("coins"), 1800);

    // Starts empty without taking in what the file holds. The save right after it must write
    // although no value was set, or "coins" would still be there when the file is opened again.
    s.open_fresh(path);
    EXPECT_FALSE(s.has_key("coins"));
    ASSERT_TRUE(s.save());
    StoredSettings again;
    again.open(path);
    EXPECT_FALSE(again.has_key("coins"));
}

// Covers each way a value can differ from the last save: changed (90 goes back to 40), added
// ("brightness" disappears) and deleted ("name" returns). The quotes, backslash and newline in the
// name check that the restored text is exact.
TEST(StoredSettings, ForgottenChangesGoBackToTheLastSave) {
    TempDir dir;
    StoredSettings s;
    s.open(dir / "settings.json");
    s.set_int("coins", 40);
    s.set_float("volume", 0.1f);
    s.set_string("name", "Rook \"the\" \\ one\n");
    ASSERT_TRUE(s.save());
    s.set_int("coins", 90);
    s.set_float("brightness", 2.0f);
    s.delete_key("name");
    s.forget_changes();
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(s.get_int("coins"), 40);
    EXPECT_EQ(s.get_float("volume"), 0.1f);
    EXPECT_EQ(s.get_string("name"), "Rook \"the\" \\ one\n");
    EXPECT_FALSE(s.has_key("brightness"));
}

// ---- two running copies ------------------------------------------------------------------

// Forks a copy of the game that opens the store, adds `coins`, saves, tells the parent
// through `ready` and keeps the store open until the parent closes `hold[1]`.
pid_t copy_adding_coins(const std::string& path, int coins, int ready, const int hold[2]) {
    // The parent returns at once with the child's id, or with -1 if the fork failed, which callers
    // must check. The child never returns from this function: it leaves by _exit, and the exit
    // codes 3 and 4 tell a failed save from a failed report.
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::close(hold[1]);
    StoredSettings s;
    s.open(path);
    s.set_int("coins", s.get_int("coins") + coins);
    // save() has to return true in a read-only copy too: the parent expects exit status 0 from
    // both children, although the coins of the second never reach the file.
    if (!s.save()) ::_exit(3);
    char byte = s.read_only() ? 'r' : 'w';
    if (::write(ready, &byte, 1) != 1) ::_exit(4);
    // Nothing is ever written to `hold`; read() blocks until every write end is closed and then
    // returns 0. This is why the child closes its inherited hold[1] first, as it would otherwise
    // keep itself waiting.
    while (::read(hold[0], &byte, 1) > 0) {
    }
    ::_exit(0);
}

TEST(StoredSettings, ASecondRunningCopyReadsTheStoreButSavesNothing) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    {
        // This store has to be gone before the forks, so that the first copy finds nobody holding
        // the lock.
        StoredSettings s;
        s.open(path);
        s.set_int("coins", 1000);
        ASSERT_TRUE(s.save());
    }
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t first = copy_adding_coins(path, 400, ready[1], hold);
    ASSERT_GT(first, 0);
    char byte = 0;
    // Waits until the first copy has saved and holds the store before the second is forked.
    // Without this order either of them could become the writer.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'w');
    // The first copy holds the store: a second one is told so and keeps its coins to itself.
    const pid_t second = copy_adding_coins(path, 400, ready[1], hold);
    ASSERT_GT(second, 0);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'r');
    ::close(hold[1]);
    // Closing hold[1] has let both children finish. Waiting for them here makes sure neither still
    // holds the store when it is opened again below.
    for (pid_t p : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(p, &status, 0), p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(hold[0]);
    {
        LogCapture log;
        StoredSettings s;
        s.open(path);
        // 1000 plus the 400 of the first copy. A result of 1800 would mean that the read-only copy
        // had saved as well.
        EXPECT_EQ(s.get_int("coins"), 1400);
        EXPECT_FALSE(s.read_only());
        // Once the first copy has ended, the next one owns the store.
        s.set_int("coins", 1800);
        ASSERT_TRUE(s.save());
        EXPECT_TRUE(log.lines().empty());
    }
    StoredSettings s;
    s.open(path);
    EXPECT_EQ(s.get_int("coins"), 1800);
}

// What the player changes is on disk within a second while the game runs, so killing it
// two seconds later loses nothing.
TEST(StoredSettings, AChangeIsOnDiskWithinASecondOfTheGameRunning) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::stored_settings().open(path);
        // The child never calls save() itself, so whatever reaches the file has to be written from
        // within step_frame.
        engine::World world;
        // Set before the byte is sent, so that the parent's two seconds start only after the
        // change was made.
        engine::stored_settings().set_float("opt.field_of_view", 95.0f);
        char byte = 'c';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
        for (;;) {
            world.step_frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // SIGKILL cannot be caught, so no shutdown code can save the value afterwards; it must already
    // have been written by the running loop.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(ready[1]);
    StoredSettings s;
    s.open(path);
    EXPECT_EQ(s.get_float("opt.field_of_view"), 95.0f);
}

// The frame loop's save writes the whole file without waiting for the disk; the next
// save() writes it again and waits, even with nothing changed since (once).
TEST(StoredSettings, ADueSaveWritesAtOnceAndTheNextSaveFlushesIt) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    // A save renames a new file into place, so the inode number changes with each real write and
    // stays the same when nothing was written. A missing file gives 0.
    auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    for (bool flush : {true, false}) {
        SCOPED_TRACE(flush);
        StoredSettings s;
        s.open(path);
        s.set_flush(flush);
        // Both rounds use the same file, so the values differ to make the second round a real
        // change: 100 over the stored 50.
        s.set_int("coins", flush ? 50 : 100);
        // True here means that nothing failed, not that something was written; dirty() on the next
        // line tells the difference.
        ASSERT_TRUE(s.save_if_due());
        EXPECT_TRUE(s.dirty());  // not due yet
        std::this_thread::sleep_for(StoredSettings::kSaveDelay + std::chrono::milliseconds(20));
        ASSERT_TRUE(s.save_if_due());
        EXPECT_FALSE(s.dirty());
        StoredSettings read;
        read.open(path);
        EXPECT_EQ(read.get_int("coins"), flush ? 50 : 100);
        const ino_t written = inode();
        ASSERT_TRUE(s.save());
        // The store is already clean at this point, so a rewrite depends on it remembering that
        // the last write was not flushed. With flushing on, the file must be replaced once here
        // and then left alone by the following save(); with flushing off, it must not be touched
        // at all.
        EXPECT_EQ(inode() != written, flush);  // a store that never flushes has nothing to add
        const ino_t flushed = inode();
        ASSERT_TRUE(s.save());
        EXPECT_EQ(inode(), flushed);
        EXPECT_EQ(dir.names(), kStoreFiles);
    }
}

// The lock shuts out other processes, not other instances in this one. Many tests here rely on
// that when they open a second store while the first is still open.
TEST(StoredSettings, StoresOfOneProcessShareTheLock) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    LogCapture log;
    StoredSettings a, b;
    a.open(path);
    b.open(path);
    EXPECT_FALSE(a.read_only());
    EXPECT_FALSE(b.read_only());
    EXPECT_TRUE(log.lines().empty());
}

// ---- failed saves ---------------------------------------------------------------------------

TEST(StoredSettings, FailedSaveKeepsTheOldFileAndTheValues) {
    struct Case {
        const char* name;
        // Returns whether the failure could really be set up. When it could not, the case is
        // skipped, but unblock still runs to undo whatever was half done.
        std::function<bool(const std::string& folder, const std::string& path)> block;
        std::function<void(const std::string& folder, const std::string& path)> unblock;
        int expected_errno;
    };
    // Declared outside the table because block stores the old limit here and unblock, a separate
    // lambda, puts it back.
    struct rlimit old_limit {};
    const std::vector<Case> cases = {
        {"folder not writable",
         [](const std::string& folder, const std::string&) {
             ::chmod(folder.c_str(), 0555);
             return ::access(folder.c_str(), W_OK) != 0;  // a privileged user writes anyway
         },
         [](const std::string& folder, const std::string&) { ::chmod(folder.c_str(), 0755); },
         EACCES},
        {"file size limit reached, as on a full disk",
         [&](const std::string&, const std::string&) {
             ::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &old_limit);
             // Exceeding the limit raises SIGXFSZ, which by default ends the process; with the
             // signal ignored, the write fails with EFBIG instead. Only the soft limit is lowered,
             // so unblock can raise it again without special rights.
             struct rlimit small = old_limit;
             small.rlim_cur = 32;
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [&](const std::string&, const std::string&) {
             ::setrlimit(RLIMIT_FSIZE, &old_limit);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         EFBIG},
        {"temporary name taken by a folder",
         [](const std::string&, const std::string& path) {
             // Repeats the store's own naming of temporaries, the path followed by ".tmp-" and the
             // process id, and has to change along with it. Opening a folder for writing fails
             // with EISDIR.
             return fs::create_directory(path + ".tmp-" + std::to_string(::getpid()));
         },
         [](const std::string&, const std::string& path) {
             fs::remove(path + ".tmp-" + std::to_string(::getpid()));
         },
         EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.path().string();
        const std::string path = dir / "settings.json";
        StoredSettings s;
        s.open(path);
        s.set_int("level", 3);
        s.set_string("name", "old");
        ASSERT_TRUE(s.save());
        const std::string old_bytes = read_bytes(path);

        s.set_int("level", 4);
        // 300 characters take the new file far past the 32-byte limit of the second case.
        s.set_string("name", std::string(300, 'n'));
        if (!c.block(folder, path)) {
            c.unblock(folder, path);
            std::printf("[ skipped  ] %s: cannot be arranged for this user\n", c.name);
            continue;
        }
        LogCapture log;
        // The result is kept and the block lifted before anything is checked, since a failing
        // ASSERT returns from the test and would leave the folder read-only or the whole process
        // under the tiny file limit.
        const bool saved = s.save();
        c.unblock(folder, path);

        EXPECT_FALSE(saved);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::error);
        EXPECT_TRUE(log.contains("cannot save " + path)) << log.lines()[0].text;
        EXPECT_TRUE(log.contains(std::strerror(c.expected_errno))) << log.lines()[0].text;
        EXPECT_EQ(read_bytes(path), old_bytes);
        EXPECT_EQ(dir.names(), kStoreFiles);  // temporary gone
        EXPECT_EQ(s.get_int("level"), 4);
        EXPECT_EQ(s.get_string("name"), std::string(300, 'n'));
        EXPECT_TRUE(s.dirty());

        // Once the cause is gone the same values save.
        ASSERT_TRUE(s.save());
        StoredSettings fresh;
        fresh.open(path);
        EXPECT_EQ(fresh.get_int("level"), 4);
    }
}

// With no path open, save() must log one error and return false, while the value stays readable in
// memory.
TEST(StoredSettings, SaveWithoutAStoreFileFails) {
    LogCapture log;
    StoredSettings s;
    s.set_int("level", 1);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(count_level(log, LogLevel::error), 1u);
    EXPECT_EQ(s.get_int("level"), 1);
}

// ---- durability -----------------------------------------------------------------------------

// One generation of a consistent value set: every value is derived from `n`, the file grows
// and shrinks with it, and a key comes and goes.
constexpr int kSlots = 48;

// Every value can be computed again from n, so a file mixing two generations is noticed: slot 5
// holds 67 for n = 2 and 98 for n = 3. The label gets n % 97 extra characters, 96 at n = 96 and
// none at n = 97, which is what makes the file shrink again.
void write_generation(StoredSettings& s, int n) {
    s.set_int("generation", n);
    s.set_float("ratio", float(n) / 7.0f);
    s.set_string("label", "generation " + std::to_string(n) + std::string(size_t(n % 97), '#'));
    for (int i = 0; i < kSlots; ++i) s.set_int("slot " + std::to_string(i), n * 31 + i);
    if (n % 2 == 0)
        s.set_int("even", n);
    else
        s.delete_key("even");
}

// Recomputes what write_generation stored for n, so the two must change together. The -1 defaults
// make a missing ratio or slot fail, and "even" must be absent for an odd n, which catches a
// deletion that was not saved.
void expect_generation(const StoredSettings& s, int n) {
    EXPECT_EQ(s.get_float("ratio", -1.0f), float(n) / 7.0f);
    EXPECT_EQ(s.get_string("label"),
              "generation " + std::to_string(n) + std::string(size_t(n % 97), '#'));
    for (int i = 0; i < kSlots; ++i)
        EXPECT_EQ(s.get_int("slot " + std::to_string(i), -1), n * 31 + i);
    EXPECT_EQ(s.has_key("even"), n % 2 == 0);
    if (n % 2 == 0) {
        EXPECT_EQ(s.get_int("even"), n);
    }
}

// Runs in a forked child: continues from the stored generation, saving the next ones as fast
// as it can and writing one byte to `progress` after every completed save, until killed.
[[noreturn]] void save_until_killed(const std::string& path, int progress) {
    StoredSettings s;
    s.open(path);
    // A missing store reads as 0, so the first generation saved is 1.
    int n = s.get_int("generation");
    for (;;) {
        write_generation(s, ++n);
        if (!s.save()) ::_exit(3);
        char byte = 's';
        // The parent reads only a few bytes, and its setup makes this pipe end non-blocking. Once
        // the pipe is full the write fails with EAGAIN, which is ignored so that the child keeps
        // saving instead of stalling.
        if (::write(progress, &byte, 1) < 0 && errno != EAGAIN) ::_exit(4);
    }
}

TEST(StoredSettings, KilledWriterNeverLeavesAHalfWrittenStore) {
    TempDir dir;
    const std::string path = dir / "settings.json";
    // The fixed seed repeats the same draws on every run of one build, though the exact point
    // where a kill lands still depends on scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> saves_before_kill(0, 3);
    std::uniform_int_distribution<int> extra_micros(0, 1500);

    constexpr int kKills = 50;
    int last = 0;
    int leftovers = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            save_until_killed(path, pipe_fds[1]);
        }
        ::close(pipe_fds[1]);

        // Let it finish a few saves, then kill it at a random moment of the next ones.
        const int wait_for = saves_before_kill(random);
        char buf[1];
        // Each byte stands for one finished save. The parent has closed its own write end, so if
        // the writer dies early read() returns 0 and the assertion fails instead of the test
        // hanging.
        for (int i = 0; i < wait_for; ++i) ASSERT_EQ(::read(pipe_fds[0], buf, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(extra_micros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipe_fds[0]);
        // A writer that gave up by itself, for example with code 3 after a failed save, must not
        // pass for a killed one.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        // Has to be counted before the open below, which removes leftover temporaries.
        if (has_name_containing(dir, ".tmp-")) ++leftovers;
        LogCapture log;
        StoredSettings s;
        s.open(path);
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
        EXPECT_FALSE(has_name_containing(dir, ".corrupt-"));
        const int n = s.get_int("generation");
        // Every save the writer reported is there: generations never go back.
        EXPECT_GE(n, last + wait_for);
        // With last at 10 and two saves reported, the file must hold generation 12 or later.
        // Generation 0 is possible only while no save has completed yet, and then there are no
        // values to check.
        if (n > 0) expect_generation(s, n);
        last = n;
        // Later rounds continue from this same store, so after a failure they would only repeat
        // it.
        if (HasFailure()) break;
    }
    EXPECT_GT(last, 0);
    // The last open removed the temporaries the killed writers left behind.
    EXPECT_EQ(dir.names(), kStoreFiles);
    // Recorded in the test report and not checked, because timing decides how many kills land
    // while a temporary exists.
    RecordProperty("generations", last);
    RecordProperty("kills_leaving_a_temporary", leftovers);
}

}  // namespace
