/*
 * Turns a finished navigation mesh into one checked file and back, so that a costly build can be
 * skipped. nav_disk_key gives the key under which store_nav_mesh writes and load_nav_mesh reads,
 * and both take their path from nav_cache_file, where an empty folder switches them off. Loading
 * goes from cheap checks to costly ones: size and header, checksum, tile structure, then Detour
 * itself. The folder, its two once-only marks and the load count are shared by the whole process.
 */
#include "platform/fpskit/nav/nav_disk_cache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "platform/fpskit/nav/nav_tile_check.h"

namespace fpskit {

namespace {

constexpr char magic[8] = {'F', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};

// The header as stored (host byte order: a file from another machine fails
// its magic or its checksum and is rebuilt).
struct Header {
    // Written and read as raw bytes, so changing a field's order, type or size changes the file
    // format and calls for a new nav_disk_format_version.
    char magic[8];
    uint32_t format;
    uint32_t detour;
    uint64_t key;
    float settings[6];
    int32_t polygons;
    int32_t islands;
    uint64_t data_bytes;
    uint64_t checksum;
};

std::string& folder() {
    static std::string dir;
    return dir;
}

int loads = 0;
struct FolderState {
    bool reported = false;  // the folder's trouble is said once
    bool swept = false;     // leftovers of killed writers removed once
};

FolderState& folder_state() {
    static FolderState s;
    return s;
}

using Fnv = engine::Fnv1a;

// The key, the stored header and the check on load all take the settings in this order. The check
// compares bits, so 0.0 and -0.0 count as different.
void settings_array(const NavBuildSettings& s, float out[6]) {
    const float v[6] = {s.agent_radius, s.agent_height, s.max_climb, s.max_slope, s.cell_size, s.cell_height};
    std::memcpy(out, v, sizeof v);
}

// Files are named after the mesh: letters, digits, '-' and '_' kept, the rest '_'.
std::string file_stem(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Path separators and dots become '_' too, so a name stays one plain file name: "maps/a.b"
        // gives "maps_a_b". Names that end up alike are told apart by the key alone.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out.empty() ? "mesh" : out.substr(0, 64);
}

struct File {
    std::FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};

constexpr const char* temp_mark = ".nav.tmp";

// A writer killed between writing and renaming leaves `<file>.nav.tmp<pid>`;
// those whose process is gone are removed.
void sweep_leftovers() {
    if (folder_state().swept) return;
    // Set before the scan, so a folder that cannot be listed is not tried again at each store.
    folder_state().swept = true;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        size_t at = file.rfind(temp_mark);
        if (at == std::string::npos) continue;
        std::string digits = file.substr(at + std::strlen(temp_mark));
        // At most nine digits keep the number within a 32-bit pid_t, and with digits only
        // std::stol cannot throw.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = pid_t(std::stol(digits));
        // Signal 0 sends nothing and only asks whether the process exists. EPERM means it runs
        // under another user, so only ESRCH counts as gone. A file with our own pid was left by an
        // earlier process of that number, since the sweep runs before store_nav_mesh opens its
        // temporary file.
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) {
            std::error_code gone;
            std::filesystem::remove(it->path(), gone);
        }
    }
}

void report_folder(const std::string& why) {
    if (folder_state().reported) return;
    folder_state().reported = true;
    engine::Log::warning("Navigation: cannot store meshes in " + folder() + " (" + why +
                         "); they are built at every start");
}

}  // namespace

void set_nav_cache_dir(std::string dir) {
    folder() = std::move(dir);
    folder_state() = {};
}

uint64_t nav_disk_checksum(const void* data, size_t bytes) {
    Fnv sum;
    sum.mix(data, bytes);
    return sum.h;
}
const std::string& nav_cache_dir() { return folder(); }

std::string default_nav_cache_dir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/fireteam/nav";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.cache/fireteam/nav";
    return "";
}

uint64_t nav_disk_key(const NavGeometry& geometry, const NavBuildSettings& settings) {
    Fnv h;
    h.value(nav_disk_format_version);
    h.value(uint32_t(DT_NAVMESH_VERSION));
    h.value(geometry.hash());
    // geometry.hash() covers only vertices and triangles, so the shapes are mixed in as well: a
    // box without extent adds no triangle but still counts in the key.
    for (const engine::WorldShape& s : geometry.solids) {
        h.value(s.kind);
        h.value(s.centre);
        h.value(s.rotation);
        h.value(s.half_extents);
        h.value(s.axis);
        h.value(s.half_segment);
        h.value(s.radius);
    }
    float v[6];
    settings_array(settings, v);
    h.mix(v, sizeof v);
    return h.h;
}

std::string nav_cache_file(const std::string& name, uint64_t key) {
    if (folder().empty()) return "";
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return folder() + "/" + file_stem(name) + "-" + hex + ".nav";
}

std::shared_ptr<const NavMesh> load_nav_mesh(const std::string& name, uint64_t key,
                                             const NavBuildSettings& settings) {
    std::string path = nav_cache_file(name, key);
    if (path.empty()) return nullptr;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;  // not stored yet
    auto refuse = [&](const char* why) -> std::shared_ptr<const NavMesh> {
        engine::Log::warning("Navigation: ignoring the cached mesh " + path + " (" + why + "); building it again");
        return nullptr;
    };
    // Has to come before the data size is compared: with a file shorter than the header, size -
    // sizeof(Header) would wrap around. The upper limit bounds the allocation and keeps the later
    // cast to int in range.
    if (size < sizeof(Header) || size > nav_disk_max_file_bytes) return refuse("wrong size");
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) return refuse("cannot be read");
    Header h{};
    if (std::fread(&h, sizeof h, 1, file.f) != 1) return refuse("cannot be read");
    if (std::memcmp(h.magic, magic, sizeof magic) != 0) return refuse("not a mesh file");
    if (h.format != nav_disk_format_version || h.detour != uint32_t(DT_NAVMESH_VERSION))
        return refuse("another version");
    float want[6];
    settings_array(settings, want);
    if (h.key != key || std::memcmp(h.settings, want, sizeof want) != 0) return refuse("another map or settings");
    if (h.data_bytes != size - sizeof(Header) || h.polygons <= 0 || h.islands < 0 || h.islands > h.polygons)
        return refuse("wrong size");
    // Taken from Detour's allocator because DT_TILE_FREE_DATA makes the mesh release it with
    // dtFree. Until init succeeds, every early return has to free it by hand.
    auto* data = static_cast<unsigned char*>(dtAlloc(size_t(h.data_bytes), DT_ALLOC_PERM));
    if (!data) return refuse("out of memory");
    if (std::fread(data, 1, size_t(h.data_bytes), file.f) != h.data_bytes) {
        dtFree(data);
        return refuse("cannot be read");
    }
    if (nav_disk_checksum(data, size_t(h.data_bytes)) != h.checksum) {
        dtFree(data);
        return refuse("checksum mismatch");
    }
    if (const char* fault = nav_tile_fault(data, size_t(h.data_bytes))) {
        dtFree(data);
        return refuse(fault);
    }
    dtNavMesh* nav = dtAllocNavMesh();
    if (!nav) {
        dtFree(data);
        return refuse("out of memory");
    }
    // From here the mesh owns the data.
    if (dtStatusFailed(nav->init(data, int(h.data_bytes), DT_TILE_FREE_DATA))) {
        // A failed init has not taken the buffer over, so both are freed here; after a successful
        // one dtFreeNavMesh releases the buffer too.
        dtFree(data);
        dtFreeNavMesh(nav);
        return refuse("Detour refused the data");
    }
    // The cast picks the const getTile, as Detour's other overload is private. A mesh made from a
    // single tile holds it in slot 0.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(nav)->getTile(0);
    if (!tile || !tile->header || tile->header->polyCount != h.polygons) {
        dtFreeNavMesh(nav);
        return refuse("wrong polygon count");
    }
    ++loads;
    return std::make_shared<const NavMesh>(name, nav, h.polygons, h.islands, settings);
}

bool store_nav_mesh(const NavMesh& mesh, uint64_t key) {
    std::string path = nav_cache_file(mesh.name(), key);
    if (path.empty()) return false;
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.detour())->getTile(0);
    if (!tile || !tile->data || tile->dataSize <= 0) return false;
    Header h{};
    std::memcpy(h.magic, magic, sizeof magic);
    h.format = nav_disk_format_version;
    h.detour = uint32_t(DT_NAVMESH_VERSION);
    h.key = key;
    settings_array(mesh.settings(), h.settings);
    h.polygons = mesh.polygon_count();
    h.islands = mesh.island_polygon_count();
    h.data_bytes = uint64_t(tile->dataSize);
    h.checksum = nav_disk_checksum(tile->data, size_t(tile->dataSize));

    std::error_code ec;
    std::filesystem::create_directories(folder(), ec);
    if (ec || !std::filesystem::is_directory(folder(), ec)) {
        report_folder(ec ? ec.message() : "not a folder");
        return false;
    }
    sweep_leftovers();
    // The four characters cut off are ".nav", which temp_mark puts back: "a.nav" is first written
    // as "a.nav.tmp1234" by process 1234. Staying in the same folder keeps the rename within one
    // file system.
    std::string temp = path.substr(0, path.size() - 4) + temp_mark + std::to_string(::getpid());
    bool ok = false;
    {
        File file{std::fopen(temp.c_str(), "wb")};
        if (!file.f) report_folder(std::strerror(errno));
        ok = file.f && std::fwrite(&h, sizeof h, 1, file.f) == 1 &&
             std::fwrite(tile->data, 1, size_t(tile->dataSize), file.f) == size_t(tile->dataSize);
        // Closing flushes the last buffered bytes, so a failure here means an incomplete file even
        // when both writes succeeded.
        if (file.f && std::fclose(file.f) != 0) ok = false;
        if (file.f && !ok) report_folder(std::strerror(errno));  // a full disk
        // The handle is closed already; left set, it would be closed a second time by the
        // destructor.
        file.f = nullptr;
    }
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

int nav_disk_load_count() { return loads; }

}  // namespace fpskit
