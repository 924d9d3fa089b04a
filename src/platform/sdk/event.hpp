#pragma once
// A multicast event of the SDKs: handlers are added, and all of them run, in
// order, when the SDK raises it.
#include <functional>
#include <vector>

namespace berm::sdk {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler handler) {
        if (handler)
            handlers_.push_back(std::move(handler));
    }
    Event& operator+=(Handler handler) {
        add(std::move(handler));
        return *this;
    }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }

    // Runs a copy of the handler list, so a handler may add or clear handlers.
    void raise(Args... args) const {
        auto copy = handlers_;
        for (const auto& h : copy)
            h(args...);
    }
    const std::vector<Handler>& handlers() const { return handlers_; }

private:
    std::vector<Handler> handlers_;
};

} // namespace berm::sdk
