/*
 * Takes a starting offset from the object's own renderer, then scrolls the material of `render`,
 * which may belong to another object.
 */
#include "opponents/arrowmove.hpp"

#include "platform/runtime/runtime.hpp"

void Arrowmove::Start() {
    if (auto* own = GetComponent<berm::Renderer>()) {
        const berm::Vec2 offset = own->material().mainTextureOffset();
        x = offset.x;
        y = offset.y;
    }
}

void Arrowmove::Update() {
    // Scaled by frame time: speed 0.5 over a 0.02 s frame adds 0.01.
    x += speed * runtime().time().deltaTime();
    berm::Renderer* r = render.get();
    if (!r) {
        if (!reportedMissing_)
            runtime().log().error("Arrowmove on '" + gameObject().name() + "': render is not set");
        reportedMissing_ = true;
        return;
    }
    r->material().setTextureOffset(berm::Material::kMainTex, berm::Vec2(x, 0));
}
