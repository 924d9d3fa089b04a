/*
 * Menu button handlers that open links, show or hide the exit panel, switch on the loading object
 * and quit the game. Start hides the panel, exit brings it back, and from there no hides it again
 * while yes hides it and quits. An object reference that is not set is tested before use, so a
 * missing one costs its own action and nothing more.
 */
#include "screens/socail_manager.hpp"

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "screens/link_address.hpp"

void SocailManager::Start() {
    // The scale belongs to the runtime, not to this object, so a value such as 0 set elsewhere is
    // put back to normal speed here.
    runtime().time().setTimeScale(1);
    if (berm::GameObject* panel = exitPanal.get())
        panel->setActive(false);
    else
        runtime().log().error("SocailManager: exitPanal is not set");
}

void SocailManager::more(const std::string& link) {
    screens::openAddress(runtime(), link, "SocailManager");
}

void SocailManager::privacy(const std::string& link) {
    screens::openAddress(runtime(), link, "SocailManager");
}

void SocailManager::rateUs(const std::string& link) {
    screens::openAddress(runtime(), link, "SocailManager");
}

void SocailManager::gotoLevel(const std::string& /*levelName*/) {
    berm::GameObject* loader = loading.get();
    if (!loader) {
        runtime().log().error("SocailManager: loading is not set");
        return;
    }
    loader->setActive(true);
}

void SocailManager::getUserName() {
    runtime().prefs().SetString(PrefKeys::PlayerName, "");
}

void SocailManager::exit() {
    if (berm::GameObject* panel = exitPanal.get())
        panel->setActive(true);
    else
        runtime().log().error("SocailManager: exitPanal is not set");
}

void SocailManager::no() {
    if (berm::GameObject* panel = exitPanal.get())
        panel->setActive(false);
    else
        runtime().log().error("SocailManager: exitPanal is not set");
}

void SocailManager::yes() {
    if (berm::GameObject* panel = exitPanal.get())
        panel->setActive(false);
    // Runs whether or not the panel was found, so an unset exitPanal cannot keep the player from
    // quitting.
    runtime().app().Quit();
}

void SocailManager::quitGame() {
    runtime().app().Quit();
}

void SocailManager::RemoveAds() {}

void SocailManager::listOperations(berm::Operations& ops) {
    ops.add("more", &SocailManager::more);
    ops.add("privacy", &SocailManager::privacy);
    ops.add("rateUs", &SocailManager::rateUs);
    ops.add("gotoLevel", &SocailManager::gotoLevel);
    ops.add("getUserName", &SocailManager::getUserName);
    ops.add("exit", &SocailManager::exit);
    ops.add("no", &SocailManager::no);
    ops.add("yes", &SocailManager::yes);
    ops.add("quitGame", &SocailManager::quitGame);
    ops.add("RemoveAds", &SocailManager::RemoveAds);
}
