// A truly full disk: a 64 KiB memory file system, mounted for the test in a mount
// namespace of this process's own and filled to its last block. The player's store
// keeps its old file and says so once, a run that records its input or writes its
// log there fails with exit 2 and a message, and a navigation mesh that cannot be
// stored leaves no temporary file. Mounting needs root or a user namespace; where
// neither is permitted the tests are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/stored_settings.h"
#include "fpskit/nav_arena.h"
#include "platform/fpskit/nav/nav_disk_cache.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/navigation.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out.flush());
}

// Mapped to root in a user namespace of its own (when root is not had).
bool enter_user_namespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    return write_file("/proc/self/setgroups", "deny") &&
           write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

class FullDiskTest : public engine::testing::WorldTest {
protected:
    void SetUp() override {
        // Mounts made from here on stay in this process and the runs it starts.
        if (::unshare(CLONE_NEWNS) != 0 && !enter_user_namespace())
            GTEST_SKIP() << "no mount namespace permitted here: " << std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "cannot make the mounts private: " << std::strerror(errno);
        if (::mount("tmpfs", disk_.str().c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(disk_.str().c_str(), MNT_DETACH);
    }

    // Fills the disk to its last block: nothing more can be written.
    void fill() {
        int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    void make_room() { fs::remove(disk_.path() / "filler"); }

    std::vector<std::string> files(const fs::path& dir) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The game run with ARGS: its exit code; what it wrote to stdout and stderr into `output`.
    int run_game(const std::vector<std::string>& args, std::string& output) {
        const std::string out_path = elsewhere_ / "run.out";
        pid_t pid = ::fork();
        if (pid == 0) {
            int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            std::vector<char*> argv{const_cast<char*>(FIRETEAM_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(FIRETEAM_BINARY, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        output = slurp(out_path);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    engine::testing::TempDir disk_{"fireteam-full-disk"};
    engine::testing::TempDir elsewhere_{"fireteam-full-disk-out"};
    bool mounted_ = false;
};

TEST_F(FullDiskTest, TheStoreKeepsItsOldFileAndSaysSoOnce) {
    const std::string path = disk_ / "settings.json";
    engine::StoredSettings store;
    store.open(path);
    store.set_int("coins", 1800);
    ASSERT_TRUE(store.save());
    const std::string saved = slurp(path);
    fill();

    store.set_int("coins", 2500);
    // The frame loop's saves, once the save delay has passed: one tries and fails, the
    // rest wait for a retry much later.
    std::this_thread::sleep_for(engine::StoredSettings::kSaveDelay + std::chrono::milliseconds(50));
    EXPECT_FALSE(store.save_if_due());
    for (int frame = 0; frame < 30; ++frame) store.save_if_due();
    EXPECT_EQ(logged_count("cannot save " + path), 1u);
    EXPECT_EQ(slurp(path), saved);
    EXPECT_EQ(files(disk_.path()),
              (std::vector<std::string>{"filler", "settings.json", "settings.json.lock"}));
    EXPECT_EQ(store.get_int("coins"), 2500);  // kept for the next try

    make_room();
    EXPECT_TRUE(store.save());
    engine::StoredSettings again;
    again.open(path);
    EXPECT_EQ(again.get_int("coins"), 2500);
}

TEST_F(FullDiskTest, ARecordOrALogOnAFullDiskFailsTheRun) {
    fill();
    struct Case {
        const char* flag;
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"--record", "run.input", "cannot write the input record"},
                          Case{"--log", "run.log", "cannot write the log file"}}) {
        SCOPED_TRACE(c.flag);
        std::string output;
        int rc =
            run_game({"--headless", "--assets", FIRETEAM_SOURCE_DIR "/assets", "--settings",
                      elsewhere_ / "settings.json", "--fresh-settings", "--autopilot", "--level",
                      "1", "--seed", "1", "--time-limit", "2", c.flag, disk_ / c.file},
                     output);
        EXPECT_EQ(rc, 2) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

TEST_F(FullDiskTest, AMeshThatCannotBeStoredLeavesNoTemporaryFile) {
    const fs::path nav = disk_.path() / "nav";
    fs::create_directories(nav);
    fill();
    fpskit::clear_nav_mesh_cache();
    fpskit::set_nav_cache_dir(nav.string());
    load_text(fpskit::testing::scene_of(
        fpskit::testing::arena_object("Arena", fpskit::testing::arena_boxes())));
    EXPECT_TRUE(world->service<fpskit::Navigation>().ready());
    EXPECT_TRUE(files(nav).empty());
    EXPECT_EQ(logged_count("cannot store meshes in " + nav.string()), 1u);
    fpskit::set_nav_cache_dir("");
    fpskit::clear_nav_mesh_cache();
}

}  // namespace
