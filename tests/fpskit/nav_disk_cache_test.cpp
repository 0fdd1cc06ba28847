// The navigation meshes kept on disk: a stored mesh is read back in place of a
// build and answers as the built one did; damaged, foreign and other-version
// files are refused with a warning and replaced by a fresh build.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "nav_arena.h"
#include "platform/fpskit/nav/nav_disk_cache.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/navigation.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace fpskit {
namespace {

using engine::Vec3;
using namespace fpskit::testing;

// Loads the arena scene repeatedly against a temporary cache folder and tells from the build and
// load counters, the files and the log whether a mesh was built or read from disk. Meshes are also
// cached in memory, so that cache must be emptied before a load for the disk to be consulted at
// all. The damage tests store a good file, spoil its bytes, load again and expect a warning, a
// fresh build and a usable mesh. The remaining tests cover changed geometry and settings, leftover
// temporary files and folders that cannot be written.
class NavDiskCacheTest : public engine::testing::WorldTest {
protected:
    NavDiskCacheTest() {
        clear_nav_mesh_cache();
        set_nav_cache_dir(dir_.str());
    }
    ~NavDiskCacheTest() override {
        // This body runs before the member dir_ is destroyed, so the cache stops pointing at the
        // temporary folder while that folder still exists.
        set_nav_cache_dir("");
        clear_nav_mesh_cache();
    }
    Navigation& nav() { return world->service<Navigation>(); }
    // Loads the arena as a fresh process would: nothing in memory.
    void load_cold() {
        clear_nav_mesh_cache();
        load_text(scene_of(arena_object("Arena", arena_boxes())));
    }
    // Directory iteration has no defined order, so tests take files()[0] only after checking that
    // there is exactly one file.
    std::vector<std::filesystem::path> files() {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) out.push_back(e.path());
        return out;
    }
    // The obstacle spans x -3..3 between the two ends, so the straight line is blocked and the
    // path has to bend. The list stays empty when no path is found.
    std::vector<Vec3> path_round_the_obstacle() {
        std::vector<Vec3> corners;
        nav().find_path({0, 0, -4}, {0, 0, 4}, corners);
        return corners;
    }
    engine::testing::TempDir dir_{"fireteam-nav-cache"};
};

TEST_F(NavDiskCacheTest, AStoredMeshIsReadBackInPlaceOfABuild) {
    load_cold();
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(files()[0].extension(), ".nav");
    std::vector<Vec3> built = path_round_the_obstacle();
    int polygons = nav().polygon_count(), islands = nav().island_polygon_count();

    // Nothing here sets these counters back to zero, so tests compare differences and not absolute
    // values.
    int builds = nav_mesh_build_count(), loads = nav_disk_load_count();
    load_cold();
    EXPECT_EQ(nav_mesh_build_count(), builds);
    EXPECT_EQ(nav_disk_load_count(), loads + 1);
    EXPECT_TRUE(nav().ready());
    EXPECT_EQ(nav().polygon_count(), polygons);
    EXPECT_EQ(nav().island_polygon_count(), islands);
    std::vector<Vec3> read = path_round_the_obstacle();
    ASSERT_EQ(read.size(), built.size());
    // Exact equality is intended: the same mesh data and the same query must give identical
    // floats, with no tolerance needed.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], built[i]);
    EXPECT_FALSE(logged("Navigation:"));
}

TEST_F(NavDiskCacheTest, OtherGeometryOrSettingsNeverReadAnOldFile) {
    load_cold();
    auto moved = arena_boxes();
    // Index 5 is the box named Obstacle; it moves 1 m along x while the surface keeps its name, so
    // the name alone cannot tell the two meshes apart.
    moved[5].position.x = 1;
    int builds = nav_mesh_build_count();
    clear_nav_mesh_cache();
    load_text(scene_of(arena_object("Arena", moved)));
    clear_nav_mesh_cache();
    // Back to the original boxes, so only the agent radius differs from the first load. Each of
    // the three combinations ends up with its own file.
    load_text(scene_of(arena_object("Arena", arena_boxes(), true, R"("agent_radius": 0.3)")));
    EXPECT_EQ(nav_mesh_build_count(), builds + 2);
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(NavDiskCacheTest, ABadFileIsRefusedAndReplacedByABuild) {
    using Bytes = std::vector<char>;
    struct Case {
        const char* what;
        const char* why;  // in the warning
        std::function<void(Bytes&)> spoil;
    };
    // The edits follow the header's layout: the file's mark in bytes 0 to 7, the format version
    // from byte 8 and the key from byte 16. Twelve bytes cannot hold the 64-byte header, so that
    // case fails on size before any field counts.
    const Case cases[] = {
        {"cut short", "wrong size", [](Bytes& b) { b.resize(b.size() - 10); }},
        {"a byte of the mesh changed", "checksum mismatch", [](Bytes& b) { b[b.size() / 2] ^= 0x5a; }},
        {"not a mesh file", "not a mesh file", [](Bytes& b) { std::memcpy(b.data(), "GARBAGE!", 8); }},
        {"another format version", "another version", [](Bytes& b) { b[8] = char(nav_disk_format_version + 1); }},
        {"another map's key", "another map or settings", [](Bytes& b) { b[16] ^= 1; }},
        {"too short for a header", "wrong size", [](Bytes& b) { b.resize(12); }},
    };
    for (const Case& c : cases) {
        load_cold();  // a good file
        ASSERT_EQ(files().size(), 1u) << c.what;
        std::filesystem::path file = files()[0];
        Bytes bytes(std::filesystem::file_size(file));
        std::ifstream(file, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        c.spoil(bytes);
        // The stream is a temporary that closes at the end of this statement, so the spoiled bytes
        // are in the file before the next load opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));

        // Drops earlier messages, so a warning found below can only come from loading the spoiled
        // file.
        log.clear();
        int builds = nav_mesh_build_count();
        load_cold();
        EXPECT_EQ(nav_mesh_build_count(), builds + 1) << c.what;
        EXPECT_TRUE(nav().ready()) << c.what;
        EXPECT_TRUE(logged("ignoring the cached mesh")) << c.what;
        EXPECT_TRUE(logged(c.why)) << c.what;
        // The rebuilt mesh was stored again: the next load reads it.
        log.clear();
        load_cold();
        EXPECT_EQ(nav_mesh_build_count(), builds + 1) << c.what;
        EXPECT_FALSE(logged("Navigation:")) << c.what;
    }
}

// The file's header: 64 bytes, then the checksum of the tile that follows.
constexpr size_t checksum_at = 64, tile_at = 72;

TEST_F(NavDiskCacheTest, ATileWhoseNumbersDoNotFitItsBytesIsRefusedThoughItsChecksumHolds) {
    using Bytes = std::vector<char>;
    // Overwrites one int of the Detour header, given the field's offset within that header.
    auto header_int = [](size_t field, int value) {
        return [=](Bytes& b) { std::memcpy(b.data() + tile_at + field, &value, sizeof value); };
    };
    // The offset is a function of the header because some places depend on its counts or size; the
    // header is copied out since the byte buffer holds no real dtMeshHeader object.
    auto tile_float = [](std::function<size_t(const dtMeshHeader&)> at, float value) {
        return [=](Bytes& b) {
            dtMeshHeader h;
            std::memcpy(&h, b.data() + tile_at, sizeof h);
            std::memcpy(b.data() + tile_at + at(h), &value, sizeof value);
        };
    };
    auto first_poly = [](std::function<void(dtPoly&)> change) {
        return [=](Bytes& b) {
            dtMeshHeader h;
            std::memcpy(&h, b.data() + tile_at, sizeof h);
            // Polygons follow the header and the vertices of 12 bytes each, both rounded up to a
            // multiple of 4. With a 100-byte header and 10 vertices the first polygon is at 72 +
            // 100 + 120 = 292.
            size_t at = tile_at + ((sizeof h + 3) & ~size_t(3)) + ((12 * size_t(h.vertCount) + 3) & ~size_t(3));
            dtPoly p;
            std::memcpy(&p, b.data() + at, sizeof p);
            change(p);
            std::memcpy(b.data() + at, &p, sizeof p);
        };
    };
    auto first_detail = [](std::function<void(dtPolyDetail&)> change) {
        return [=](Bytes& b) {
            dtMeshHeader h;
            std::memcpy(&h, b.data() + tile_at, sizeof h);
            auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
            // Detail records come after the vertices, polygons and links. The link block is sized
            // by maxLinkCount, the room reserved, not by the links in use.
            size_t at = tile_at + align4(sizeof h) + align4(12 * size_t(h.vertCount)) +
                        align4(sizeof(dtPoly) * size_t(h.polyCount)) + align4(sizeof(dtLink) * size_t(h.maxLinkCount));
            dtPolyDetail d;
            std::memcpy(&d, b.data() + at, sizeof d);
            change(d);
            std::memcpy(b.data() + at, &d, sizeof d);
        };
    };
    // The first polygon's detail triangles with no edge marked as its boundary.
    auto no_boundary = [](Bytes& b) {
        dtMeshHeader h;
        std::memcpy(&h, b.data() + tile_at, sizeof h);
        auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
        size_t details = tile_at + align4(sizeof h) + align4(12 * size_t(h.vertCount)) +
                         align4(sizeof(dtPoly) * size_t(h.polyCount)) + align4(sizeof(dtLink) * size_t(h.maxLinkCount));
        size_t tris = details + align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
                      align4(12 * size_t(h.detailVertCount));
        dtPolyDetail d;
        std::memcpy(&d, b.data() + details, sizeof d);
        // A detail triangle takes 4 bytes, three vertex indices and then its edge flags. For
        // triBase 0 and triCount 2 this clears the bytes at tris + 3 and tris + 7.
        for (unsigned t = 0; t < d.triCount; ++t) b[tris + 4 * (d.triBase + t) + 3] = 0;
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // Oversized counts claim more data than the file has: 100000 vertices alone would need
    // 1,200,000 bytes. The indices fit their 16-bit fields but point past the arrays, and 200
    // corners exceed Detour's limit of 6 per polygon. A lower bound of 1000 lies beyond the
    // arena's upper one, about 10 m.
    const Case cases[] = {
        {"links", header_int(offsetof(dtMeshHeader, maxLinkCount), 1000000)},
        {"vertices", header_int(offsetof(dtMeshHeader, vertCount), 100000)},
        {"off-mesh connections", header_int(offsetof(dtMeshHeader, offMeshConCount), 100000)},
        {"bounding-volume nodes", header_int(offsetof(dtMeshHeader, bvNodeCount), 1000000)},
        {"no links", header_int(offsetof(dtMeshHeader, maxLinkCount), 0)},
        {"negative polygons", header_int(offsetof(dtMeshHeader, polyCount), -5)},
        {"a vertex index", first_poly([](dtPoly& p) { p.verts[0] = 60000; })},
        {"a neighbour", first_poly([](dtPoly& p) { p.neis[0] = 30000; })},
        {"a polygon's size", first_poly([](dtPoly& p) { p.vertCount = 200; })},
        {"no detail triangles", first_detail([](dtPolyDetail& d) { d.triCount = 0; })},
        {"no boundary edge", no_boundary},
        {"bounds far away", tile_float([](const dtMeshHeader&) { return offsetof(dtMeshHeader, bmin); }, 1e20f)},
        {"bounds inside out", tile_float([](const dtMeshHeader&) { return offsetof(dtMeshHeader, bmin); }, 1000.0f)},
        {"a vertex far away", tile_float([](const dtMeshHeader&) { return (sizeof(dtMeshHeader) + 3) & ~size_t(3); }, 1e30f)},
    };
    for (const Case& c : cases) {
        load_cold();
        ASSERT_EQ(files().size(), 1u) << c.what;
        std::filesystem::path file = files()[0];
        Bytes bytes(std::filesystem::file_size(file));
        std::ifstream(file, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        c.spoil(bytes);
        // The checksum covers the tile only, from byte 72 to the end. Storing a matching one makes
        // sure the refusal comes from checking the tile's contents, not from a checksum mismatch.
        uint64_t sum = nav_disk_checksum(bytes.data() + tile_at, bytes.size() - tile_at);
        std::memcpy(bytes.data() + checksum_at, &sum, sizeof sum);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));

        log.clear();
        int builds = nav_mesh_build_count();
        load_cold();
        EXPECT_EQ(nav_mesh_build_count(), builds + 1) << c.what;
        EXPECT_TRUE(nav().ready()) << c.what;
        EXPECT_EQ(logged_count("ignoring the cached mesh"), 1u) << c.what;
        // A rebuilt mesh has to answer queries too, not merely report that it is ready.
        EXPECT_FALSE(path_round_the_obstacle().empty()) << c.what;
    }
}

TEST_F(NavDiskCacheTest, LeftoversOfKilledWritersAreRemoved) {
    // A process id that is not running: past the largest the kernel hands out.
    std::filesystem::path dead = dir_.path() / "Arena-0000000000000001.nav.tmp999999999";
    // The suffix is the writer's process id. The parent process is surely running and is not this
    // one, so its file stands for another program's write in progress.
    std::filesystem::path alive = dir_.path() / ("Arena-0000000000000002.nav.tmp" + std::to_string(::getppid()));
    std::ofstream(dead) << "half";
    std::ofstream(alive) << "being written";
    // The folder was set before these files appeared, so the clean-up has to happen during the
    // load itself.
    load_cold();
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive));
}

TEST_F(NavDiskCacheTest, AFolderThatCannotTakeFilesIsReportedOnce) {
    // A regular file's path is given as the cache folder, so no mesh can be created beneath it,
    // whatever rights the user has.
    std::filesystem::path taken = dir_.path() / "a-file";
    std::ofstream(taken) << "not a folder";
    set_nav_cache_dir(taken.string());
    load_cold();
    load_cold();
    EXPECT_TRUE(nav().ready());
    // Both loads had to build and neither could store, yet the warning appears once; a failed
    // store does not stop the mesh from being used.
    EXPECT_EQ(logged_count("cannot store meshes in"), 1u);
}

TEST_F(NavDiskCacheTest, WithoutAFolderNothingIsStored) {
    set_nav_cache_dir("");
    load_cold();
    EXPECT_TRUE(nav().ready());
    // files() looks in the temporary folder, which is still there but no longer set as the cache
    // folder.
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(nav_cache_file("Arena", 1), "");
}

}  // namespace
}  // namespace fpskit
