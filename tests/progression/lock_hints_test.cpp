// The lock hint line: the hints of the controls shown and locked, in order.
#include <gtest/gtest.h>

#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/runtime/ui.hpp"
#include "progression/lock_hints.hpp"

using namespace berm;

// One scene is built once and then driven through a table of lock and visibility states. Each step
// sets all three inputs again, because the objects carry over from the step before, then runs one
// frame so that the component can rewrite the text, and compares the complete line.
TEST(LockHints, SaysHowToOpenWhatIsShownAndLocked) {
    Runtime rt;
    HeadlessRunner run(rt);
    Button& champ = rt.createObject("Championship").addComponent<Button>();
    Button& league = rt.createObject("League").addComponent<Button>();
    Text& line = rt.createObject("Hint").addComponent<Text>();
    auto& hints = line.gameObject().addComponent<LockHints>();
    hints.text = line.ref<Text>();
    // The order of the entries decides the order in the line: with both controls locked, the
    // championship hint stands before the slash.
    hints.entries = {{champ.ref<Selectable>(), "WIN LEVEL 1 TO OPEN THE CHAMPIONSHIP"},
                     {league.ref<Selectable>(), "WIN LEVEL 2 TO OPEN THE LEAGUE"}};
    struct Step {
        bool champLocked, leagueLocked, leagueShown;
        const char* line;
    };
    const Step steps[] = {
        {true, true, true, "WIN LEVEL 1 TO OPEN THE CHAMPIONSHIP / WIN LEVEL 2 TO OPEN THE LEAGUE"},
        {false, true, true, "WIN LEVEL 2 TO OPEN THE LEAGUE"},
        {false, true, false, ""}, // a locked control out of sight needs no hint
        {false, false, true, ""},
    };
    for (const Step& s : steps) {
        champ.interactable = !s.champLocked;
        league.interactable = !s.leagueLocked;
        league.gameObject().setActive(s.leagueShown);
        run.frames(1);
        EXPECT_EQ(line.text, s.line);
    }
}
