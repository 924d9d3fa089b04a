/*
 * Steps through help pages on a first run and closes itself after a delay on later ones, with the
 * FirstTime preference telling the two apart. Start opens the first page, next moves the index on,
 * and show does the switching of pages and highlights. The index one past the last page stands for
 * the end, where show calls skip, the same closing routine that the delayed call uses.
 */
#include "screens/tutorial.hpp"

#include <fmt/format.h>

#include "platform/runtime/checked.hpp"
#include "platform/runtime/runtime.hpp"
#include "race/pref_keys.hpp"
#include "screens/game_manager.hpp"
#include "screens/time_manager.hpp"

void tutorial::setActive(const berm::Ref<berm::GameObject>& object, bool on, const char* field) {
    if (berm::GameObject* o = object.get())
        o->setActive(on);
    else
        runtime().log().error(fmt::format("tutorial: {} is not set", field));
}

void tutorial::Awake() {
    instance = ref<tutorial>();
}

void tutorial::Start() {
    berm::PreferenceStore& prefs = runtime().prefs();
    const int firstTime = prefs.GetInt(PrefKeys::FirstTime);
    setActive(realControl, false, "realControl");
    if (firstTime != 0) {
        Invoke("skip", kAutoSkipDelay);
        return;
    }
    // Must be set before show, which takes k == max as the end: with max still 0, page 0 would
    // close the help at once.
    max = static_cast<int>(tutorialPages.size());
    show(index);
    setActive(ok, true, "ok");
    setActive(skipButton, true, "skipButton");
    prefs.SetInt(PrefKeys::CurrentUnlock, 0);
}

void tutorial::show(int k) {
    berm::Runtime& rt = runtime();
    // With 3 pages, 0 to 2 are pages, 3 closes the help, and -1 or 4 is refused.
    if (k < 0 || k > max) {
        rt.log().error(
            fmt::format("tutorial: page {} is outside tutorialPages (0 to {})", k, max - 1));
        return;
    }
    // When k equals max no page matches, so this loop hides them all.
    for (size_t i = 0; i < tutorialPages.size(); ++i) {
        if (berm::GameObject* page = tutorialPages[i].get())
            page->setActive(static_cast<int>(i) == k);
        else
            rt.log().error(fmt::format("tutorial: tutorialPages[{}] is not set", i));
    }
    if (k < max) {
        if (!berm::inRange(allButtons, k))
            rt.log().error(fmt::format("tutorial: page {} has no highlight in allButtons (size {})",
                                       k, allButtons.size()));
        for (size_t i = 0; i < allButtons.size(); ++i)
            if (berm::GameObject* highlight = allButtons[i].get())
                highlight->setActive(static_cast<int>(i) == k);
        return;
    }
    // Past the last page: the help is done, and it closes once.
    for (const auto& highlight : allButtons)
        if (berm::GameObject* o = highlight.get())
            o->setActive(false);
    // A repeated call with k = max still hides everything but does not show the objectives again.
    if (closed_)
        return;
    closed_ = true;
    skip();
    rt.prefs().SetInt(PrefKeys::FirstTime, 1);
}

void tutorial::next() {
    // The index may reach max but not pass it, so a further call is logged and changes nothing.
    if (index + 1 > max) {
        runtime().log().error(fmt::format("tutorial: no page after page {}", index));
        return;
    }
    ++index;
    show(index);
}

void tutorial::skip() {
    setActive(ok, false, "ok");
    TimeManager::isTimerPaused = false;
    setActive(skipButton, false, "skipButton");
    // A missing manager is logged only, so the panel below still closes.
    if (GameManager* manager = GameManager::instance.get())
        manager->showObjectives();
    else
        runtime().log().error("tutorial: no GameManager to show the objectives");
    setActive(panel, false, "panel");
}

void tutorial::activeControls() {}

void tutorial::listOperations(berm::Operations& ops) {
    ops.add("next", &tutorial::next);
    ops.add("skip", &tutorial::skip);
    ops.add("show", &tutorial::show);
    ops.add("activeControls", &tutorial::activeControls);
}
