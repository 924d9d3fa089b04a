#pragma once
// A small scene fixture for the runtime's tests: a runtime with a captured log,
// a headless runner, and Probe, a behaviour that writes every step it gets into
// a shared journal ("label:Step") and can run a hook in any step.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm::testing {

struct Journal {
    std::vector<std::string> lines;
    // Off: probes leave their physics steps out (1/60 s frames have one in most frames).
    bool withFixedSteps = true;

    void add(std::string line) { lines.push_back(std::move(line)); }
    int count(std::string_view line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // The lines written so far, and a fresh start.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class Probe : public Behaviour {
public:
    using Hook = std::function<void(Probe&)>;

    Probe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    Hook onAwake, onEnable, onDisable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy;

    void Awake() override { step("Awake", onAwake); }
    void OnEnable() override { step("OnEnable", onEnable); }
    void OnDisable() override { step("OnDisable", onDisable); }
    void Start() override { step("Start", onStart); }
    void Update() override { step("Update", onUpdate); }
    void FixedUpdate() override {
        if (journal_->withFixedSteps)
            note("FixedUpdate");
        if (onFixedUpdate)
            onFixedUpdate(*this);
    }
    void LateUpdate() override { step("LateUpdate", onLateUpdate); }
    void OnDestroy() override { step("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override {
        journal_->add(label_ + (paused ? ":Pause" : ":Resume"));
    }

    Journal& journal() const { return *journal_; }
    const std::string& label() const { return label_; }
    void note(std::string_view what) const { journal_->add(label_ + ":" + std::string(what)); }

private:
    void step(const char* name, const Hook& hook) {
        note(name);
        if (hook)
            hook(*this);
    }
    Journal* journal_;
    std::string label_;
};

// Every test gets a fresh runtime whose log lines are captured.
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() { rt.log().addSink(capture); }

    // A new object (active unless told) with one probe labelled like the object.
    Probe& probe(std::string name, Transform* parent = nullptr) {
        GameObject& o = rt.createObject(name, parent);
        return o.addComponent<Probe>(journal, std::move(name));
    }
    Probe& probeOn(GameObject& o, std::string label) {
        return o.addComponent<Probe>(journal, std::move(label));
    }
    int errorCount() const {
        return static_cast<int>(
            std::count_if(capture->lines.begin(), capture->lines.end(),
                          [](const LogLine& l) { return l.level == LogLevel::Error; }));
    }
    // The journal lines of one label, in order.
    std::vector<std::string> stepsOf(std::string_view label) const {
        std::vector<std::string> out;
        std::string prefix = std::string(label) + ":";
        for (const auto& l : journal.lines)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l.substr(prefix.size()));
        return out;
    }

    Runtime rt;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    HeadlessRunner run{rt};
    Journal journal;
};

using Steps = std::vector<std::string>;

} // namespace berm::testing
