// The navigation cache loader. An input is a cache file (the 72-byte header,
// then Detour's tile); its checksum is set right before it is stored, so every
// input gets past it to the tile's own counts and indices. A mesh that loads
// answers queries (nearest polygon, a path, the polygons in a box) without
// reading out of bounds.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "fuzz/fuzz_support.h"
#include "platform/fpskit/nav/nav_disk_cache.h"
#include "platform/fpskit/nav/nav_mesh.h"

namespace {

// The header's layout: key at 16, the six build settings at 24, the checksum at 64.
constexpr size_t key_at = 16, settings_at = 24, checksum_at = 64, tile_at = 72;

void query(const fpskit::NavMesh& mesh) {
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    if (q && dtStatusSucceed(q->init(mesh.detour(), 256))) {
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.detour())->getTile(0);
        const float* lo = tile->header->bmin;
        const float* hi = tile->header->bmax;
        float centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
        float half[3] = {(hi[0] - lo[0]) / 2 + 1, (hi[1] - lo[1]) / 2 + 1, (hi[2] - lo[2]) / 2 + 1};
        dtQueryFilter filter;
        dtPolyRef start = 0, end = 0;
        float at[3], to[3];
        q->findNearestPoly(lo, half, &filter, &start, at);
        q->findNearestPoly(hi, half, &filter, &end, to);
        dtPolyRef polys[64];
        int count = 0;
        if (start && end) q->findPath(start, end, at, to, &filter, polys, &count, 64);
        q->queryPolygons(centre, half, &filter, polys, &count, 64);
    }
    dtFreeNavMeshQuery(q);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    fpskit::set_nav_cache_dir(fuzz::scratch_dir() + "/nav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < tile_at || size > fpskit::nav_disk_max_file_bytes) return 0;
    std::string file(reinterpret_cast<const char*>(data), size);
    uint64_t key = 0;
    std::memcpy(&key, file.data() + key_at, sizeof key);
    float s[6];
    std::memcpy(s, file.data() + settings_at, sizeof s);
    fpskit::NavBuildSettings settings{s[0], s[1], s[2], s[3], s[4], s[5]};
    uint64_t sum = fpskit::nav_disk_checksum(file.data() + tile_at, size - tile_at);
    std::memcpy(file.data() + checksum_at, &sum, sizeof sum);

    std::string path = fpskit::nav_cache_file("Fuzz", key);
    std::filesystem::create_directories(fpskit::nav_cache_dir());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), std::streamsize(size));
    engine::LogCapture capture;
    if (auto mesh = fpskit::load_nav_mesh("Fuzz", key, settings)) query(*mesh);
    return 0;
}
