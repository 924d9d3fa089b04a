#include "screens/scoretext.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "progression/store_controller.hpp"

void scoretext::Update() {
    berm::Text* label = ScoreText.get();
    if (!label) {
        if (!reported_)
            runtime().log().error("scoretext: ScoreText is not set");
        reported_ = true;
        return;
    }
    // The shop wallet registers on its first frame; until then the label waits.
    if (StoreController* wallet = StoreController::Instance.get())
        label->text = fmt::format("{}", wallet->score);
}
