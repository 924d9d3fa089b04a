#pragma once
// Renderers and their materials: what the window draws for an object's mesh.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ui_assets.hpp"

namespace berm {

// A material: a colour and its textures with their offsets, by property name
// ("_MainTex" is the main texture).
class Material {
public:
    static constexpr std::string_view kMainTex = "_MainTex";

    std::string name;
    Color color = Color::white();

    // A property with no offset set reads (0, 0).
    Vec2 getTextureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vec2 offset);
    Vec2 mainTextureOffset() const { return getTextureOffset(kMainTex); }
    void setMainTextureOffset(Vec2 offset) { setTextureOffset(kMainTex, offset); }

    TextureHandle getTexture(std::string_view property) const;
    void setTexture(std::string_view property, TextureHandle texture);
    TextureHandle mainTexture() const { return getTexture(kMainTex); }

private:
    struct Slot {
        TextureHandle texture;
        Vec2 offset{0};
    };
    std::map<std::string, Slot, std::less<>> slots_;
};

// Draws an object while enabled. `sharedMaterial` may be shared by many
// renderers; material() gives this renderer its own copy the first time it is
// asked for, so changing it (a scrolling texture, a colour) leaves the others alone.
class Renderer : public Behaviour {
public:
    std::shared_ptr<Material> sharedMaterial;
    bool isVisible() const { return isActiveAndEnabled(); }

    Material& material();

private:
    std::shared_ptr<Material> own_;
};

class MeshRenderer : public Renderer {
public:
    std::string mesh; // the mesh asset's name
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::string mesh;
};

template <> struct RefTypeName<Renderer> {
    static const char* name() { return "Renderer"; }
};

} // namespace berm
