#pragma once
// Faults a behaviour step can hit on bad content: an empty reference or an index
// outside an editor array. The runtime catches them at the step boundary, logs
// one error naming the behaviour and the step, and skips the rest of that step.
#include <stdexcept>
#include <string>

namespace berm {

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

class IndexOutOfRange : public std::runtime_error {
public:
    explicit IndexOutOfRange(const std::string& what) : std::runtime_error(what) {}
};

} // namespace berm
