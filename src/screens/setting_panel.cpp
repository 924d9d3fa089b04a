/*
 * Lets the player change music, sound and quality, with each handler writing its preference and
 * then redrawing that setting's markers from the same value. Start draws all three groups from the
 * store. Nothing here touches audio or quality directly; other code picks the values up from the
 * preferences. BackBtn swaps this panel for the main one.
 */
#include "screens/setting_panel.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"

void SettingPanel::Start() {
    // The markers start from what the store holds, not from how the scene was
    // laid out, so a setting changed in an earlier run shows as it is.
    const berm::PreferenceStore& prefs = runtime().prefs();
    showMusicMarkers(prefs.GetInt(PrefKeys::Music));
    showSoundMarkers(prefs.GetInt(PrefKeys::Sound));
    showQualityMarkers(prefs.GetInt(PrefKeys::Quality));
}

// All marker changes pass through here, so one missing reference is logged by its field name and
// the remaining markers are still updated.
void SettingPanel::mark(const berm::Ref<berm::GameObject>& marker, bool on, const char* field) {
    if (berm::GameObject* object = marker.get())
        object->setActive(on);
    else
        runtime().log().error(fmt::format("SettingPanel: {} is not set", field));
}

// 0 means on, for music and sound alike, and any other stored value counts as off. Each pair is
// set from one test, so exactly one side is asked to light.
void SettingPanel::showMusicMarkers(int music) {
    mark(onbutton, music == 0, "onbutton");
    mark(offbutton, music != 0, "offbutton");
}

void SettingPanel::showSoundMarkers(int sound) {
    mark(soundoon, sound == 0, "soundoon");
    mark(soundoff, sound != 0, "soundoff");
}

void SettingPanel::showQualityMarkers(int quality) {
    // A stored level outside 0..2 lights no marker.
    mark(Qlow, quality == 0, "Qlow");
    // Each marker is set on every call, which clears the previous choice: going from 0 to 2
    // switches Qlow off and QHigh on.
    mark(Qmedim, quality == 1, "Qmedim");
    mark(QHigh, quality == 2, "QHigh");
}

void SettingPanel::mucicon() {
    // The stored number must match what SettingController tests: 0 lets the music play, and 1 in
    // musicoff stops it.
    runtime().prefs().SetInt(PrefKeys::Music, 0);
    showMusicMarkers(0);
}

void SettingPanel::musicoff() {
    runtime().prefs().SetInt(PrefKeys::Music, 1);
    showMusicMarkers(1);
}

void SettingPanel::Soundon() {
    runtime().prefs().SetInt(PrefKeys::Sound, 0);
    showSoundMarkers(0);
}

void SettingPanel::Soundoff() {
    runtime().prefs().SetInt(PrefKeys::Sound, 1);
    showSoundMarkers(1);
}

// The three quality handlers store 0, 1 and 2, which SettingController uses as an index into the
// app's quality names, so the numbers must follow the order of that list.
void SettingPanel::low() {
    runtime().prefs().SetInt(PrefKeys::Quality, 0);
    showQualityMarkers(0);
}

void SettingPanel::medium() {
    runtime().prefs().SetInt(PrefKeys::Quality, 1);
    showQualityMarkers(1);
}

void SettingPanel::High() {
    runtime().prefs().SetInt(PrefKeys::Quality, 2);
    showQualityMarkers(2);
}

void SettingPanel::BackBtn() {
    berm::GameObject* back = mainPanel.get();
    if (!back) {
        // Closing with nowhere to go would leave an empty screen.
        runtime().log().error("SettingPanel: mainPanel is not set");
        return;
    }
    // Reached only when the main panel exists, so hiding this one always leaves a panel to switch
    // on.
    gameObject().setActive(false);
    back->setActive(true);
}

void SettingPanel::listOperations(berm::Operations& ops) {
    // These strings are the names the handlers are registered under, odd spellings included, so
    // renaming a method does not require changing its string.
    ops.add("mucicon", &SettingPanel::mucicon);
    ops.add("musicoff", &SettingPanel::musicoff);
    ops.add("Soundon", &SettingPanel::Soundon);
    ops.add("Soundoff", &SettingPanel::Soundoff);
    ops.add("low", &SettingPanel::low);
    ops.add("medium", &SettingPanel::medium);
    ops.add("High", &SettingPanel::High);
    ops.add("BackBtn", &SettingPanel::BackBtn);
}
