#pragma once
// A runtime with the stand-in SDKs installed, a captured log and a headless
// runner: the fixture of the SDK tests and of the game's ad and analytics tests.
//
// Worker threads never make a test wait on time: each frame's SDK update joins
// the workers started so far before it drains the main-thread dispatcher, so
// running frames is all a test does to see a worker's outcome. awaitWorkers()
// joins them without running a frame.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/sdk/sdk.hpp"

namespace berm::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class SdkTempDir {
public:
    SdkTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "berm-sdk-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path_ = made;
    }
    ~SdkTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

class SdkTest : public ::testing::Test {
protected:
    explicit SdkTest(sdk::SdkOptions options = {}) : run(rt) {
        rt.log().addSink(log);
        env = std::make_unique<sdk::SdkEnvironment>(rt, std::move(options));
    }

    void frames(int n = 1) { run.frames(n); }
    // Frames until `done` holds (at most `maxFrames`); true when it held.
    bool framesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            rt.frame(HeadlessRunner::kFrame);
        }
        return done();
    }
    long frame() { return rt.time().frameCount(); }
    sdk::SdkOptions& options() { return env->options(); }

    Runtime rt;
    HeadlessRunner run;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    // Declared after the runtime, so it goes first.
    std::unique_ptr<sdk::SdkEnvironment> env;
    const std::thread::id mainThread = std::this_thread::get_id();
};

} // namespace berm::testing
