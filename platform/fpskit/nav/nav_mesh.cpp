/*
 * Builds navigation meshes with Recast and Detour, and keeps the results in memory.
 * acquire_nav_mesh looks in the memory cache, then on disk, and only then runs build_nav_mesh,
 * whose mesh it stores for later runs. The build turns triangles and solids into a height field,
 * then regions, contours and polygons, packs them into one Detour tile and flags the polygons cut
 * off from the largest connected piece. nav_pieces uses the same search for connected pieces to
 * describe each of them. The cache and the build counter are plain shared state without a lock.
 */
#include "platform/fpskit/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/fpskit/nav/nav_disk_cache.h"

namespace fpskit {

namespace {

constexpr unsigned short walk_flag = nav_walk_flag;
// Limits the grid's columns before Recast allocates them. 4096 x 4096 is exactly the limit and
// still passes; with cells of 0.25 that is a map 1024 units on each side.
constexpr long max_grid_cells = 16L * 1024 * 1024;
constexpr size_t cache_capacity = 16;

// Counts calls of build_nav_mesh, failed ones included; meshes from memory or disk do not add to
// it.
int builds = 0;

// Frees the Recast intermediates whichever way the build ends.
struct Intermediates {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Recast's free functions accept null, so this works after a failure at any stage, when the
    // later members are still unset.
    ~Intermediates() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Fills the inside of every solid shape: a closed box's surfaces alone would
// leave its inside (the floor under a house) open to walk.
bool fill_solids(rcContext& ctx, rcHeightfield& hf, const NavGeometry& geometry, int merge_threshold) {
    const float ich = 1.0f / hf.ch;
    for (const engine::WorldShape& shape : geometry.solids) {
        engine::Aabb b = shape.bounds();
        // The shape's bounds as a range of cells, cut to the grid. A shape wholly outside gives an
        // empty range and adds nothing.
        int x0 = std::max(0, int(std::floor((b.min.x - hf.bmin[0]) / hf.cs)));
        int x1 = std::min(hf.width - 1, int(std::floor((b.max.x - hf.bmin[0]) / hf.cs)));
        int z0 = std::max(0, int(std::floor((b.min.z - hf.bmin[2]) / hf.cs)));
        int z1 = std::min(hf.height - 1, int(std::floor((b.max.z - hf.bmin[2]) / hf.cs)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                float y0, y1;
                float cx = hf.bmin[0] + (float(x) + 0.5f) * hf.cs;
                float cz = hf.bmin[2] + (float(z) + 0.5f) * hf.cs;
                // A column is filled only if its centre line meets the shape; thin edges between
                // centres are left to the rasterised triangles.
                if (!vertical_extent(shape, cx, cz, y0, y1)) continue;
                // Rounded outward to whole cells: with ch 0.2, heights 0.5 to 0.9 become cells 2
                // to 5.
                int lo = std::clamp(int(std::floor((y0 - hf.bmin[1]) * ich)), 0, RC_SPAN_MAX_HEIGHT);
                int hi = std::clamp(int(std::ceil((y1 - hf.bmin[1]) * ich)), lo + 1, RC_SPAN_MAX_HEIGHT);
                // The unwalkable span swallows floors inside the shape. A walkable top stays
                // walkable, because Recast keeps the higher area when the two tops lie within
                // merge_threshold of each other.
                if (!rcAddSpan(&ctx, hf, x, z, (unsigned short)lo, (unsigned short)hi, RC_NULL_AREA,
                               merge_threshold))
                    return false;
            }
        }
    }
    return true;
}

// Marks the polygons off the largest connected piece of the mesh (by area):
// the tops of crates, roofs and walls no one can climb onto. Returns how many.
// The connected pieces of a one-tile mesh: each polygon's piece (a root
// polygon's index) and each root's area.
struct Pieces {
    std::vector<int> parent;
    std::vector<float> area;      // by root
    std::vector<float> poly_area; // by polygon
    int main = 0;                 // the root of the largest
    // Points each visited polygon at its grandparent on the way up, which keeps the chains short
    // for later calls. It writes to parent, so even a lookup changes the struct.
    int root(int i) {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
};

// Joins polygons through Detour's links, which exist only once the tile has been added to the
// mesh, so this has to run after a successful init.
Pieces find_pieces(const dtNavMesh& nav, const dtMeshTile& tile) {
    const int n = tile.header->polyCount;
    Pieces p;
    p.parent.resize(size_t(n));
    for (int i = 0; i < n; ++i) p.parent[size_t(i)] = i;
    for (int i = 0; i < n; ++i)
        for (unsigned int k = tile.polys[i].firstLink; k != DT_NULL_LINK; k = tile.links[k].next) {
            // The reference also encodes the tile, but with a single tile the polygon index alone
            // identifies the neighbour.
            int j = int(nav.decodePolyIdPoly(tile.links[k].ref));
            if (j >= 0 && j < n) p.parent[size_t(p.root(i))] = p.root(j);
        }
    p.area.assign(size_t(n), 0.0f);
    p.poly_area.assign(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const dtPoly& poly = tile.polys[i];
        float a = 0;
        // Sums a fan of triangles around vertex 0, measured in the ground plane, so a slope counts
        // by its footprint. A flat 2 x 3 rectangle gives 3 + 3 = 6.
        for (int v = 2; v < poly.vertCount; ++v) {
            const float* v0 = &tile.verts[poly.verts[0] * 3];
            const float* v1 = &tile.verts[poly.verts[v - 1] * 3];
            const float* v2 = &tile.verts[poly.verts[v] * 3];
            a += std::fabs((v1[0] - v0[0]) * (v2[2] - v0[2]) - (v2[0] - v0[0]) * (v1[2] - v0[2])) * 0.5f;
        }
        p.poly_area[size_t(i)] = a;
        p.area[size_t(p.root(i))] += a;
    }
    // Only roots have collected any area, so the largest entry belongs to a root. On a tie the
    // lower index wins.
    for (int i = 0; i < n; ++i)
        if (p.area[size_t(i)] > p.area[size_t(p.main)]) p.main = i;
    return p;
}

int mark_islands(dtNavMesh& nav) {
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(nav).getTile(0);
    if (!tile || !tile->header) return 0;
    Pieces pieces = find_pieces(nav, *tile);
    int islands = 0;
    dtPolyRef base = nav.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
        if (pieces.root(i) != pieces.main) {
            // The polygon stays walkable and gains the island flag, so a query filter can leave
            // islands out or let them in. The flags live in the tile data, which is why a mesh
            // stored afterwards carries them and loading need not mark them again.
            nav.setPolyFlags(base | dtPolyRef(i), walk_flag | nav_island_flag);
            ++islands;
        }
    return islands;
}

NavBuildResult failed(std::string why) { return {nullptr, std::move(why)}; }

// A failed result is kept as well, so a map that cannot be built is not tried again on every
// request while its entry lasts.
struct CacheEntry {
    std::string name;
    uint64_t hash = 0;
    NavBuildSettings settings;
    NavBuildResult result;
};

std::vector<CacheEntry>& cache() {
    static std::vector<CacheEntry> entries;
    return entries;
}

}  // namespace

NavMesh::NavMesh(std::string name, dtNavMesh* mesh, int polygons, int island_polygons,
                 NavBuildSettings settings)
    : name_(std::move(name)),
      mesh_(mesh),
      polygons_(polygons),
      island_polygons_(island_polygons),
      settings_(settings) {}

// The NavMesh owns the Detour mesh it was given, and freeing that frees the tile data too.
NavMesh::~NavMesh() { dtFreeNavMesh(mesh_); }

NavBuildResult build_nav_mesh(const std::string& name, const NavGeometry& geometry,
                              const NavBuildSettings& s) {
    ++builds;
    if (geometry.empty()) return failed("no walkable surface");
    // The comparisons written as !(x > 0) also refuse NaN, which x <= 0 would let through.
    if (!(s.cell_size > 0) || !(s.cell_height > 0) || !(s.agent_height > 0) || s.agent_radius < 0 ||
        s.max_climb < 0)
        return failed("bad settings (cell sizes and agent height must be above 0)");

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    // Height and radius round up and climb rounds down, so the grid never grants the agent more
    // than its settings do. With ch 0.25 and cs 0.3, height 1.8 becomes 8 cells, climb 0.4 becomes
    // 1 and radius 0.4 becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.max_climb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
    // 12 world units expressed in cells: 48 for cells of 0.25.
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas in cells. With cells of 0.25, isolated regions under 4 square units are dropped, and
    // those under 25 are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Also the most vertices Detour takes per polygon, so a larger value would make
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    const float* verts = geometry.vertices.data();
    const int nverts = geometry.vertex_count();
    const int* tris = geometry.triangles.data();
    const int ntris = geometry.triangle_count();
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as long, since the product of two large int sizes could overflow.
    if (long(cfg.width) * long(cfg.height) > max_grid_cells)
        return failed("the map is too large for cell size " + std::to_string(cfg.cs) + " (" +
                      std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells)");

    Intermediates in;
    in.solid = rcAllocHeightfield();
    if (!in.solid || !rcCreateHeightfield(&ctx, *in.solid, cfg.width, cfg.height, cfg.bmin,
                                          cfg.bmax, cfg.cs, cfg.ch))
        return failed("Recast could not make the height field");
    // Starts as unwalkable, and the next call marks only triangles within the slope limit. Steep
    // ones are still rasterised and so remain obstacles.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *in.solid,
                              cfg.walkableClimb))
        return failed("Recast could not rasterise the colliders");
    // Comes before the filters, so that they judge headroom and ledges with the shapes already
    // solid.
    if (!fill_solids(ctx, *in.solid, geometry, cfg.walkableClimb))
        return failed("Recast could not fill the colliders");
    // This filter lets the agent step over low obstacles such as kerbs, and can make spans
    // walkable again that the ledge filter has ruled out, so it has to run first.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *in.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *in.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *in.solid);

    in.compact = rcAllocCompactHeightfield();
    if (!in.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb,
                                                  *in.solid, *in.compact))
        return failed("Recast could not compact the height field");
    // Pulls the walkable area back from walls and edges by the agent's radius, so that paths can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *in.compact))
        return failed("Recast could not erode the walkable area");
    // The regions grow from the distance field, so it is built first. The border size is 0 because
    // the map is one tile with no neighbours to match.
    if (!rcBuildDistanceField(&ctx, *in.compact) ||
        !rcBuildRegions(&ctx, *in.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("Recast could not build the regions");
    in.contours = rcAllocContourSet();
    if (!in.contours || !rcBuildContours(&ctx, *in.compact, cfg.maxSimplificationError,
                                         cfg.maxEdgeLen, *in.contours))
        return failed("Recast could not build the contours");
    in.polys = rcAllocPolyMesh();
    if (!in.polys || !rcBuildPolyMesh(&ctx, *in.contours, cfg.maxVertsPerPoly, *in.polys))
        return failed("Recast could not build the polygons");
    // Triangles can exist and still leave nothing to walk on, for instance when everything is too
    // steep or too narrow.
    if (in.polys->npolys == 0) return failed("no walkable surface");
    in.detail = rcAllocPolyMeshDetail();
    if (!in.detail || !rcBuildPolyMeshDetail(&ctx, *in.polys, *in.compact, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *in.detail))
        return failed("Recast could not build the detail mesh");

    rcPolyMesh& pm = *in.polys;
    // A polygon with no flags is rejected by Detour's standard query filter, so walkable ones need
    // walk_flag to be found at all.
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? walk_flag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = in.detail->meshes;
    params.detailVerts = in.detail->verts;
    params.detailVertsCount = in.detail->nverts;
    params.detailTris = in.detail->tris;
    params.detailTriCount = in.detail->ntris;
    // Detour takes these in world units, unlike the cell counts that cfg holds for Recast.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.max_climb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return failed("Detour could not pack the mesh (too many vertices?)");
    dtNavMesh* nav = dtAllocNavMesh();
    if (!nav) {
        dtFree(data);
        return failed("Detour could not allocate the mesh");
    }
    // On failure the tile was not added, so the data still belongs to this function and is freed
    // apart from the mesh. After success the mesh frees it.
    if (dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(nav);
        return failed("Detour could not load the mesh");
    }
    // Placed after init, which makes the links it follows, and before the mesh becomes const and
    // can be stored.
    int islands = mark_islands(*nav);
    return {std::make_shared<const NavMesh>(name, nav, pm.npolys, islands, s), {}};
}

NavBuildResult acquire_nav_mesh(const std::string& name, const NavGeometry& geometry,
                                const NavBuildSettings& settings) {
    uint64_t hash = geometry.hash();
    auto& entries = cache();
    for (const CacheEntry& e : entries)
        if (e.hash == hash && e.settings == settings && e.name == name) return e.result;
    // Then the disk cache; a mesh built here is stored for the next run.
    uint64_t key = nav_disk_key(geometry, settings);
    NavBuildResult result;
    // On a hit the result has a mesh and an empty reason, just like a fresh build.
    result.mesh = load_nav_mesh(name, key, settings);
    if (!result.mesh) {
        result = build_nav_mesh(name, geometry, settings);
        // The return value is ignored on purpose: if the file cannot be written, the mesh in
        // memory is still good.
        if (result.mesh) store_nav_mesh(*result.mesh, key);
    }
    // Drops the entry added first, however recently it was used. Callers that hold its mesh keep
    // it alive through their shared pointer.
    if (entries.size() >= cache_capacity) entries.erase(entries.begin());
    entries.push_back({name, hash, settings, result});
    return result;
}

int nav_mesh_build_count() { return builds; }

std::vector<NavPiece> nav_pieces(const NavMesh& mesh) {
    std::vector<NavPiece> out;
    const dtNavMesh& nav = *mesh.detour();
    const dtMeshTile* tile = nav.getTile(0);
    if (!tile || !tile->header) return out;
    Pieces pieces = find_pieces(nav, *tile);
    const int n = tile->header->polyCount;
    // Both are indexed by root polygon: index gives the piece's place in out, biggest its largest
    // polygon so far, and -1 means none yet. Pieces therefore come out in the order of their
    // lowest polygon.
    std::vector<int> index(size_t(n), -1), biggest(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        int r = pieces.root(i);
        if (index[size_t(r)] < 0) {
            index[size_t(r)] = int(out.size());
            out.push_back({pieces.area[size_t(r)], {}, 0, r == pieces.main});
        }
        NavPiece& piece = out[size_t(index[size_t(r)])];
        ++piece.polygons;
        int& b = biggest[size_t(r)];
        // The point moves to each larger polygon found, so it ends on the piece's largest one.
        if (b < 0 || pieces.poly_area[size_t(i)] > pieces.poly_area[size_t(b)]) {
            b = i;
            const dtPoly& poly = tile->polys[i];
            engine::Vec3 c{};
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* p = &tile->verts[poly.verts[v] * 3];
                c += engine::Vec3{p[0], p[1], p[2]};
            }
            // The mean of the corners lies within the outline because Detour's polygons are
            // convex. The mean of a whole piece could fall into a hole or outside it.
            piece.point = c / float(poly.vertCount);
        }
    }
    return out;
}

// Empties only the memory cache; files on disk stay, so the next request may load from there
// instead of building.
void clear_nav_mesh_cache() { cache().clear(); }

}  // namespace fpskit
