#pragma once
// The event of a UI control: the operations bound in the content, run in order,
// then the listeners added from code. A fault in one of them is logged and the
// others still run, so one broken binding never silences a whole button.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/object.hpp"

namespace berm {

class Runtime;

// Runs one content binding; an empty target or a fault is logged with `source`
// (e.g. "Button on 'Play'") and reported as false.
bool invokeBinding(Runtime& runtime, const OpBinding& binding, std::string_view source);
// Runs one code listener, logging a fault instead of propagating it.
bool invokeGuarded(Runtime& runtime, std::string_view source, const std::function<void()>& f);

template <class... Args> class UiEvent {
public:
    // Set in the content; each runs with its own fixed argument.
    std::vector<OpBinding> bindings;

    void addListener(std::function<void(Args...)> listener) {
        if (listener)
            listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void invoke(Runtime& runtime, std::string_view source, Args... args) const {
        // Copies, so a binding that edits this event does not disturb the walk.
        std::vector<OpBinding> bound = bindings;
        std::vector<std::function<void(Args...)>> listening = listeners_;
        for (const OpBinding& b : bound)
            invokeBinding(runtime, b, source);
        for (const auto& l : listening)
            invokeGuarded(runtime, source, [&] { l(args...); });
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

// "Button on 'Play'": the source named in a control's log lines.
std::string controlName(const Behaviour& control);

} // namespace berm
