#pragma once
// Scenes, templates and background loads.
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/errors.hpp"
#include "platform/runtime/math.hpp"

namespace berm {

class Runtime;
class GameObject;

// A scene builder creates the scene's objects and sets their fields.
using SceneBuilder = std::function<void(Runtime&)>;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    SceneBuilder build;
};

// A template (prefab): a function that builds an object tree and returns its root.
class Template {
public:
    using Builder = std::function<GameObject&(Runtime&)>;
    Template() = default;
    Template(std::string name, Builder build)
        : name_(std::move(name)), build_(std::make_shared<Builder>(std::move(build))) {}
    const std::string& name() const { return name_; }
    bool valid() const { return bool(build_); }
    explicit operator bool() const { return valid(); }
    // Builds one instance; an unset template is a content fault (MissingReference).
    GameObject& build(Runtime& runtime) const {
        if (!build_ || !*build_)
            throw MissingReference("empty reference to Template");
        return (*build_)(runtime);
    }

private:
    std::string name_;
    std::shared_ptr<const Builder> build_;
};

// A scene loading in the background. Its progress climbs to 0.9 and holds there
// until `allowSceneActivation` is set; the switch then happens at the end of a frame.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class Runtime;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
};

} // namespace berm
