#pragma once
// Button arguments from arbitrary bytes: a menu scene holding the components
// whose buttons carry an argument (the "cup,fee" and "league,fee" entries,
// level numbers, bike, star and difficulty indices), each with a few
// wired entries (parallel lists of unequal length on purpose), driven by a
// stream of button presses with fuzzed arguments. Every argument is checked by
// the component: a bad one is logged and nothing breaks.
//
// Input: repeated [operation byte][argument]: an int is one byte (-16 to 111)
// or, with the top bit set, four more; a float is four bytes; a string is a
// length byte and that many bytes.
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "bike/stunt_levels.hpp"
#include "fuzz/entries/check.hpp"
#include "platform/runtime/headless.hpp"
#include "platform/runtime/runtime.hpp"
#include "progression/difficuilty_controller.hpp"
#include "progression/level_controller.hpp"
#include "progression/vehicle_lock_manager.hpp"
#include "race/pref_keys.hpp"
#include "race/vkt_champoinships.hpp"
#include "race/vkt_international.hpp"
#include "screens/rate_us_manager.hpp"

namespace berm_fuzz {

namespace button_args_detail {

inline berm::Ref<berm::GameObject> object(berm::Runtime& rt, const std::string& name,
                                          bool active = true) {
    berm::GameObject& o = rt.createObject(name);
    o.setActive(active);
    return o.ref();
}

// The scene: every component on its own object, lists partly filled.
inline std::vector<berm::Behaviour*> buildMenu(berm::Runtime& rt) {
    berm::Runtime::BuildScope build(rt);
    std::vector<berm::Behaviour*> out;
    auto loading = object(rt, "Loading", false);

    auto& cups = rt.createObject("Cups").addComponent<VKT_champoinships>();
    cups.loading = loading;
    out.push_back(&cups);
    auto& leagues = rt.createObject("Leagues").addComponent<VKT_international>();
    leagues.loading = loading;
    out.push_back(&leagues);
    auto& stunts = rt.createObject("StuntLeagues").addComponent<StuntLevels>();
    out.push_back(&stunts);

    auto& levels = rt.createObject("Levels").addComponent<LevelController>();
    for (int k = 0; k < 4; ++k)
        levels.LevelButtons.push_back(object(rt, "Level " + std::to_string(k)));
    for (int k = 0; k < 3; ++k)
        levels.LockImages.push_back(object(rt, "Lock " + std::to_string(k)));
    levels.MaxLevel = 10;
    out.push_back(&levels);

    out.push_back(&rt.createObject("Difficulty").addComponent<DifficuiltyController>());

    auto& garage = rt.createObject("Garage").addComponent<vehicleLockManager>();
    garage.loading = loading;
    for (int k = 0; k < 3; ++k) {
        Vehicle v;
        v.CarObject = object(rt, "Bike " + std::to_string(k));
        v.Name = "Bike " + std::to_string(k);
        v.price = 100 * k;
        garage.cars.push_back(v);
    }
    for (int k = 0; k < 2; ++k)
        garage.bicycles.push_back(object(rt, "Shown bike " + std::to_string(k)));
    out.push_back(&garage);

    auto& stars = rt.createObject("RateUs").addComponent<rateUsManager>();
    for (int k = 0; k < 3; ++k)
        stars.btns.push_back(rt.createObject("Star " + std::to_string(k))
                                 .addComponent<berm::Button>()
                                 .ref<berm::Button>());
    out.push_back(&stars);
    return out;
}

// What an accepted "a,b" entry promises.
inline void checkEntry(berm::Behaviour& owner, const std::string& text, int count) {
    const auto entry = career_entry::parse(owner, "fuzz", text, count);
    if (!entry)
        return;
    check(entry->number >= 0 && entry->number < count, "an entry's number is in range: " + text);
    check(entry->fee >= 0, "an entry's fee is not negative: " + text);
    int first = -1;
    const auto [end, ec] =
        std::from_chars(entry->first.data(), entry->first.data() + entry->first.size(), first);
    check(ec == std::errc() && end == entry->first.data() + entry->first.size() &&
              first == entry->number,
          "an entry's number is what its first part says: " + text);
}

inline void checkLevelKeys(int level) {
    const bool unlockable = level >= 2 && level <= 10;
    check(PrefKeys::levelUnlock(level).empty() != unlockable, "a level has an unlock key");
    check(PrefKeys::stuntLevelUnlock(level).empty() != unlockable, "a stunt level has a key");
    check(PrefKeys::levelWord(level).empty() != unlockable, "a level has a word");
    check(PrefKeys::weaponOwned(level) == "Weapon_" + std::to_string(level), "weapon key");
}

} // namespace button_args_detail

inline void buttonArgsInput(const uint8_t* data, size_t size) {
    using namespace button_args_detail;
    berm::Runtime rt;
    rt.log().setEnabled(false);
    berm::HeadlessRunner run(rt);
    const std::vector<berm::Behaviour*> components = buildMenu(rt);
    run.frames(1);

    struct Button {
        berm::Ref<berm::Behaviour> owner;
        std::string name;
        berm::ArgKind kind;
    };
    std::vector<Button> buttons;
    for (berm::Behaviour* b : components)
        for (const auto& op : rt.operationsOf(*b).entries())
            buttons.push_back({b->ref<berm::Behaviour>(), op.name, op.kind});
    check(!buttons.empty(), "the menu has buttons");

    Bytes in(data, size);
    for (int presses = 0; presses < 64 && !in.empty(); ++presses) {
        const Button& button = buttons[in.byte() % buttons.size()];
        berm::OpArg arg;
        switch (button.kind) {
        case berm::ArgKind::None:
            break;
        case berm::ArgKind::Int: {
            const int value = in.number();
            checkLevelKeys(value);
            arg = value;
            break;
        }
        case berm::ArgKind::Float:
            arg = in.real();
            break;
        case berm::ArgKind::String: {
            std::string text = in.text(24);
            if (berm::Behaviour* owner = button.owner.get())
                checkEntry(*owner, text, 1 + static_cast<int>(text.size() % 8));
            arg = std::move(text);
            break;
        }
        }
        if (berm::Behaviour* owner = button.owner.get())
            owner->call(button.name, arg);
        run.frames(1);
    }
    // Whatever was started (loads, delayed calls, sequences) plays out.
    run.frames(30);
}

} // namespace berm_fuzz
