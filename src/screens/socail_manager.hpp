#pragma once
// The older menu front: link buttons, the exit panel, quitting and the
// loading object that leaves the menu.
#include <string>

#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

class SocailManager : public berm::Behaviour {
public:
    // ---- editor surface ----
    berm::Ref<berm::GameObject> loading;
    berm::Ref<berm::GameObject> exitPanal;

    void Start() override;
    void listOperations(berm::Operations& ops) override;

    void more(const std::string& link);
    void privacy(const std::string& link);
    void rateUs(const std::string& link);
    // Activates the loading object; the name is not used.
    void gotoLevel(const std::string& levelName);
    void getUserName();
    void exit();
    void no();
    void yes();
    void quitGame();
    void RemoveAds();
};
