/*
 * Changes the cover's alpha a little each frame until the given time has passed. FadeIn and
 * FadeOut only start the sequences, which then run on across frames and share the one image.
 * FadeIn leaves the image disabled at the end, and FadeOut enables it again before it begins.
 */
#include "screens/fader.hpp"

#include "platform/runtime/math.hpp"
#include "platform/runtime/runtime.hpp"

void Fader::FadeIn(float Length) {
    StartCoroutine(fadeIn(Length));
}
void Fader::FadeOut(float Length) {
    StartCoroutine(fadeOut(Length));
}

void Fader::setAlpha(float alpha) {
    if (berm::Image* image = fadeImage.get())
        image->color.a = alpha;
}

berm::Sequence Fader::fadeIn(float length) {
    runtime().log().info("Code in fadein");
    float t = 0;
    // A length of 0 skips the loop, and with it the division, so the cover is disabled at once.
    while (t < length) {
        t += runtime().time().deltaTime();
        // With length 1 and frames of 0.25 seconds the alpha goes 0.75, 0.5, 0.25, 0; the clamp
        // keeps a long last frame from going below 0.
        setAlpha(berm::clamp01(1 - t / length));
        co_await berm::NextFrame{};
    }
    if (berm::Image* image = fadeImage.get())
        image->setEnabled(false);
}

berm::Sequence Fader::fadeOut(float length) {
    berm::Image* image = fadeImage.get();
    if (!image) {
        runtime().log().error("Fader: no fadeImage is set");
        co_return;
    }
    image->gameObject().setActive(true);
    image->setEnabled(true);
    setAlpha(0);
    float t = 0;
    while (t < length) {
        t += runtime().time().deltaTime();
        setAlpha(berm::clamp01(t / length));
        co_await berm::NextFrame{};
    }
}

void Fader::listOperations(berm::Operations& ops) {
    ops.add("FadeIn", &Fader::FadeIn);
    ops.add("FadeOut", &Fader::FadeOut);
}
