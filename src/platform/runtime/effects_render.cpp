/*
 * Keeps a material's textures and offsets in slots that the first write creates, and gives a
 * renderer its private material on demand.
 */
#include "platform/runtime/effects_render.hpp"

namespace berm {

Vec2 Material::getTextureOffset(std::string_view property) const {
    auto it = slots_.find(property);
    return it == slots_.end() ? Vec2(0) : it->second.offset;
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) {
    auto it = slots_.find(property);
    if (it == slots_.end())
        it = slots_.emplace(std::string(property), Slot{}).first;
    it->second.offset = offset;
}

TextureHandle Material::getTexture(std::string_view property) const {
    auto it = slots_.find(property);
    return it == slots_.end() ? nullptr : it->second.texture;
}

void Material::setTexture(std::string_view property, TextureHandle texture) {
    auto it = slots_.find(property);
    if (it == slots_.end())
        it = slots_.emplace(std::string(property), Slot{}).first;
    it->second.texture = std::move(texture);
}

Material& Renderer::material() {
    // The null test matters because two empty pointers compare equal. The second test catches a
    // sharedMaterial replaced since the last copy, which is then copied afresh; otherwise both
    // pointers name the same object.
    if (!own_ || own_ != sharedMaterial) {
        own_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                              : std::make_shared<Material>();
        sharedMaterial = own_;
    }
    return *own_;
}

} // namespace berm
