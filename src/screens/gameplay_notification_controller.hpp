#pragma once
// Short mission texts chosen by the level and the tasks left; some start the
// mission countdown. The panel fades in and out through its animator.
#include <string_view>

#include "platform/runtime/effects.hpp"
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"
#include "platform/runtime/ui.hpp"

class GamePlayNotificationController : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::Animator> AnimatorComponent;
    berm::Ref<berm::GameObject> notificationPanel;
    berm::Ref<berm::Text> _notificationText;
    static inline berm::Ref<GamePlayNotificationController> _instace;

    // What one notification does besides its text.
    enum class Countdown { None, Start, HidePanel };
    struct Notice {
        std::string_view text;
        Countdown countdown = Countdown::None;
        float seconds = 0;
    };
    // The notice of `level` (from 1) with `enemiesLeft` and `taskLeft`; false
    // when that level and state show none.
    static bool noticeFor(int level, int enemiesLeft, int taskLeft, Notice& notice);

    void Awake() override;
    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void ShowGamePlayNotification();
    void HideGamePlayNotification();
    void ShowRunTimeNotification();
    void FadIn();
    void FadOut();

private:
    void showPanel(bool on);
};

template <> struct berm::RefTypeName<GamePlayNotificationController> {
    static const char* name() { return "GamePlayNotificationController"; }
};
