/*
 * Lets a test step frames by hand, count what was logged by level and see which operations a
 * control ran. Recorder offers its methods by name, which is how bindings find them, and notes
 * calls in a list the test owns.
 */
#pragma once
// A runtime with a captured log and a simulated clock, and a behaviour that
// records the operations the controls run on it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"

namespace berm::testing {

class Recorder : public Behaviour {
public:
    // Not owned; it must point at a live list before an operation that records is run.
    std::vector<std::string>* calls = nullptr;

    void a() { calls->push_back("a"); }
    void b() { calls->push_back("b"); }
    void withInt(int n) { calls->push_back("int:" + std::to_string(n)); }
    // Throws without recording, so a test can check that a control logs the fault and carries on.
    void fail() { throw MissingReference("the panel was never set"); }
    void hideSelf() {
        calls->push_back("hide");
        gameObject().setActive(false);
    }

    void listOperations(Operations& ops) override {
        ops.add("a", &Recorder::a);
        ops.add("b", &Recorder::b);
        ops.add("withInt", &Recorder::withInt);
        ops.add("fail", &Recorder::fail);
        ops.add("hideSelf", &Recorder::hideSelf);
    }
};

class SceneTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the sink already exists.
    SceneTest() { rt.log().addSink(log); }

    int errors() const {
        int n = 0;
        for (const auto& l : log->lines)
            n += l.level == LogLevel::Error;
        return n;
    }
    int warnings() const {
        int n = 0;
        for (const auto& l : log->lines)
            n += l.level == LogLevel::Warning;
        return n;
    }

    Runtime rt;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    HeadlessRunner run{rt};
};

} // namespace berm::testing
