#pragma once
// engine::Fault: a step needs something that is not there (a child number, a
// looked-up object, an assigned reference, a live singleton). Game code never
// catches it; the engine catches it at every boundary where it calls game code,
// writes one fault line and carries on.
#include <stdexcept>
#include <string>

namespace engine {

class Fault : public std::runtime_error {
public:
    explicit Fault(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] inline void fault(const std::string& what) { throw Fault(what); }

// Returns the pointer, or raises a fault naming what was missing.
template <typename T>
T& require(T* p, const char* what) {
    if (!p) throw Fault(std::string("missing ") + what);
    return *p;
}

// The element of an array field, or a fault naming the array and the index.
template <typename V>
auto& element(V& v, size_t index, const char* array_name) {
    if (index >= v.size())
        throw Fault("no entry " + std::to_string(index) + " in " + array_name + " (it has " +
                    std::to_string(v.size()) + ")");
    return v[index];
}

}  // namespace engine
