#pragma once
// Bad scene data, a bad settings file or a bad console script: one message
// naming the file, the line or object path and the field. Not a fault: the
// load (or the run) stops and reports it.
#include <stdexcept>
#include <string>

namespace engine {

class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
