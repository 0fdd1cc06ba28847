#include "platform/fpskit/nav/nav_tile_check.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>

namespace fpskit {

namespace {

constexpr uint64_t align4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

// Coordinates lie within this many metres of the origin: the squared distances Detour
// compares then stay finite (beyond, one is infinite, no edge is ever the closest, and
// Detour reads the closest edge it found: none).
constexpr float max_coordinate = 1e6f;

bool in_world(const float* v, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= max_coordinate)) return false;
    return true;
}

}  // namespace

const char* nav_tile_fault(const unsigned char* data, size_t bytes) {
    const uint64_t header_bytes = align4(sizeof(dtMeshHeader));
    if (!data || bytes < header_bytes) return "tile too short";
    // Detour's allocations are aligned for its structures, and so is our copy.
    if (reinterpret_cast<uintptr_t>(data) % alignof(dtMeshHeader) != 0) return "tile misaligned";
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return "not a Detour tile";
    const int counts[] = {h->polyCount,      h->vertCount,       h->maxLinkCount, h->detailMeshCount,
                          h->detailVertCount, h->detailTriCount, h->bvNodeCount,  h->offMeshConCount,
                          h->offMeshBase};
    for (int c : counts)
        if (c < 0) return "negative count";
    if (h->polyCount == 0 || h->maxLinkCount == 0) return "empty tile";
    if (h->offMeshBase > h->polyCount || h->polyCount - h->offMeshBase != h->offMeshConCount)
        return "off-mesh connections do not fit";
    if (h->detailMeshCount < h->offMeshBase) return "too few detail meshes";
    if (!in_world(h->bmin, 3) || !in_world(h->bmax, 3) || !(h->bvQuantFactor > 0) ||
        !(h->bvQuantFactor <= max_coordinate))
        return "bad bounds";
    for (int axis = 0; axis < 3; ++axis)
        if (h->bmin[axis] > h->bmax[axis]) return "bad bounds";

    // The sections, in Detour's order; each count is below 2^31, so no sum overflows.
    const uint64_t verts_at = header_bytes;
    const uint64_t polys_at = verts_at + align4(sizeof(float) * 3 * uint64_t(h->vertCount));
    const uint64_t links_at = polys_at + align4(sizeof(dtPoly) * uint64_t(h->polyCount));
    const uint64_t details_at = links_at + align4(sizeof(dtLink) * uint64_t(h->maxLinkCount));
    const uint64_t dverts_at = details_at + align4(sizeof(dtPolyDetail) * uint64_t(h->detailMeshCount));
    const uint64_t dtris_at = dverts_at + align4(sizeof(float) * 3 * uint64_t(h->detailVertCount));
    const uint64_t bv_at = dtris_at + align4(4 * uint64_t(h->detailTriCount));
    const uint64_t offmesh_at = bv_at + align4(sizeof(dtBVNode) * uint64_t(h->bvNodeCount));
    const uint64_t end = offmesh_at + align4(sizeof(dtOffMeshConnection) * uint64_t(h->offMeshConCount));
    if (end != bytes) return "counts do not match the tile's size";

    const auto* verts = reinterpret_cast<const float*>(data + verts_at);
    const auto* polys = reinterpret_cast<const dtPoly*>(data + polys_at);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + details_at);
    const auto* dtris = data + dtris_at;
    const auto* bv = reinterpret_cast<const dtBVNode*>(data + bv_at);
    const auto* offmesh = reinterpret_cast<const dtOffMeshConnection*>(data + offmesh_at);
    if (!in_world(verts, 3 * uint64_t(h->vertCount)) ||
        !in_world(reinterpret_cast<const float*>(data + dverts_at), 3 * uint64_t(h->detailVertCount)))
        return "bad vertex";

    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool link = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (link != (i >= h->offMeshBase)) return "polygon of the wrong type";
        if (p.vertCount < (link ? 2 : 3) || p.vertCount > DT_VERTS_PER_POLYGON) return "bad polygon";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h->vertCount) return "polygon vertex out of range";
            const unsigned nei = p.neis[j];
            if (nei != 0 && !(nei & DT_EXT_LINK) && int(nei) > h->polyCount) return "polygon neighbour out of range";
        }
        if (link) continue;
        const dtPolyDetail& d = details[i];
        // Detour's nearest point on a polygon walks its detail triangles and reads the
        // closest edge found: a polygon needs at least one.
        if (d.triCount == 0) return "polygon without detail triangles";
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h->detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h->detailTriCount))
            return "detail mesh out of range";
        // The nearest point outside a polygon lies on a boundary edge of its detail
        // triangles (two flag bits an edge in a triangle's fourth byte): one must be marked.
        unsigned boundary = 0;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = dtris + 4 * (uint64_t(d.triBase) + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount) return "detail triangle out of range";
            for (int edge = 0; edge < 3; ++edge) boundary |= dtGetDetailTriEdgeFlags(tri[3], edge) & DT_DETAIL_EDGE_BOUNDARY;
        }
        if (!boundary) return "polygon without a boundary edge";
    }
    for (int i = 0; i < h->bvNodeCount; ++i) {
        // A leaf names a polygon; an inner node's negative index skips its subtree.
        if (bv[i].i >= h->polyCount) return "bounding-volume node out of range";
        if (bv[i].i < 0 && int64_t(i) - bv[i].i > h->bvNodeCount) return "bounding-volume node out of range";
    }
    for (int i = 0; i < h->offMeshConCount; ++i) {
        const dtOffMeshConnection& c = offmesh[i];
        if (c.poly < h->offMeshBase || c.poly >= h->polyCount) return "off-mesh connection out of range";
        if (!in_world(c.pos, 6) || !in_world(&c.rad, 1) || c.rad < 0) return "bad off-mesh connection";
    }
    return nullptr;
}

}  // namespace fpskit
