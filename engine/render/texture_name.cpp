/*
 * Interns texture names in one process-wide table, guarded by a mutex. A deque maps an id to its
 * text and a hash map leads from the text back to the id; both grow together under one lock.
 * Interning does not check a name's form, so the field codec runs the validity test first.
 */
#include "engine/render/texture_name.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/scene/object_index.h"

namespace engine {

namespace {

struct Table {
    std::mutex mutex;
    std::deque<std::string> names{std::string()};  // id 0: none; a deque keeps references
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> ids;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

TextureName TextureName::of(std::string_view name) {
    if (name.empty()) return {};
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.ids.find(name); it != t.ids.end()) return TextureName(it->second);
    // Slot 0 is filled from the start, so the first name gets 1.
    auto id = uint32_t(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return TextureName(id);
}

bool TextureName::valid(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    // Checks each part between slashes: "walls/brick" passes, while "walls//brick" and "walls/"
    // fail on an empty part.
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

const std::string& TextureName::str() const {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // The reference outlives the lock because entries are never removed or changed, and appending
    // to a deque moves none.
    return t.names[id_];
}

uint32_t TextureName::count() {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return uint32_t(t.names.size() - 1);
}

}  // namespace engine
