/*
 * Runs one callback, bound in the content or added from code, so that a std::exception thrown by
 * it becomes a log line and a false result instead of reaching the caller.
 */
#include "platform/runtime/ui_event.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

bool invokeBinding(Runtime& runtime, const OpBinding& binding, std::string_view source) {
    Behaviour* target = binding.target.get();
    if (!target || !target->hasObject()) {
        runtime.log().error(
            fmt::format("{}: the binding '{}' has no target", source, binding.name));
        return false;
    }
    // call() logs unknown operations, wrong arguments and faults inside the operation.
    bool ok = false;
    // Two flags are needed: ran is false when call() threw, ok is false when it returned false,
    // and only both together count as success.
    bool ran =
        invokeGuarded(runtime, source, [&] { ok = target->call(binding.name, binding.arg); });
    return ran && ok;
}

bool invokeGuarded(Runtime& runtime, std::string_view source, const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        runtime.log().error(fmt::format("{}: {}", source, e.what()));
        return false;
    }
}

std::string controlName(const Behaviour& control) {
    // A control without an object has no name to quote, so the type name stands alone.
    if (!control.hasObject())
        return typeName(control);
    return fmt::format("{} on '{}'", typeName(control), control.gameObject().name());
}

} // namespace berm
