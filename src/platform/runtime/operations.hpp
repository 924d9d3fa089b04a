#pragma once
// Named operations: the public operations a behaviour offers by name, with no
// argument or one int, float or string. Buttons bound in the content, delayed
// and repeating calls, sequences started by name and tests all use this table.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace berm {

class Behaviour;
class Sequence;

using OpArg = std::variant<std::monostate, int, float, std::string>;

enum class ArgKind { None, Int, Float, String };

inline ArgKind argKindOf(const OpArg& arg) { return static_cast<ArgKind>(arg.index()); }
const char* argKindName(ArgKind kind);

struct Operation {
    std::string name;
    ArgKind kind = ArgKind::None;
    std::function<void(Behaviour&, const OpArg&)> call;
};

class Operations {
public:
    template <class C> void add(std::string name, void (C::*fn)()) {
        entries_.push_back({std::move(name), ArgKind::None,
                            [fn](Behaviour& b, const OpArg&) { (static_cast<C&>(b).*fn)(); }});
    }
    template <class C> void add(std::string name, void (C::*fn)(int)) {
        entries_.push_back({std::move(name), ArgKind::Int, [fn](Behaviour& b, const OpArg& a) {
                                (static_cast<C&>(b).*fn)(std::get<int>(a));
                            }});
    }
    template <class C> void add(std::string name, void (C::*fn)(float)) {
        entries_.push_back({std::move(name), ArgKind::Float, [fn](Behaviour& b, const OpArg& a) {
                                (static_cast<C&>(b).*fn)(std::get<float>(a));
                            }});
    }
    template <class C> void add(std::string name, void (C::*fn)(const std::string&)) {
        entries_.push_back({std::move(name), ArgKind::String, [fn](Behaviour& b, const OpArg& a) {
                                (static_cast<C&>(b).*fn)(std::get<std::string>(a));
                            }});
    }
    template <class C> void add(std::string name, void (C::*fn)(std::string)) {
        entries_.push_back({std::move(name), ArgKind::String, [fn](Behaviour& b, const OpArg& a) {
                                (static_cast<C&>(b).*fn)(std::get<std::string>(a));
                            }});
    }
    // A timed sequence started by name; it runs owned by the behaviour.
    template <class C> void addSequence(std::string name, Sequence (C::*fn)());

    const Operation* find(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name)
                return &e;
        return nullptr;
    }
    const std::vector<Operation>& entries() const { return entries_; }

private:
    std::vector<Operation> entries_;
};

// A binding set in the content: a target behaviour, an operation name and its argument.
struct OpBinding;

} // namespace berm
