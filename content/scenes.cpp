/*
 * Registers a single scene at index 0, whose builder makes one object; firstSceneName returns the
 * same name constant.
 */
#include "content/content.hpp"

namespace content {

namespace {
constexpr const char* kFirstScene = "Boot";

void buildBoot(berm::Runtime& runtime) { runtime.createObject("Boot"); }
} // namespace

void registerScenes(berm::Runtime& runtime) { runtime.registerScene(kFirstScene, 0, buildBoot); }

const char* firstSceneName() { return kFirstScene; }

} // namespace content
