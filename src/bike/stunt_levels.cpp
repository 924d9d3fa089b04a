/*
 * Turns a button's "league,price" text into a started league. The text is parsed and the loading
 * object checked before any preference is written, so a bad call changes nothing. After that the
 * score is re-read, adjusted and stored, the league is saved, and the loading object is activated
 * last.
 */
#include "bike/stunt_levels.hpp"

#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "platform/runtime/saturating.hpp"
#include "race/pref_keys.hpp"

namespace {

// Strips spaces only, not tabs, and returns a view into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A whole non-negative number, nothing else.
bool count(std::string_view s, int& out) {
    s = trimmed(s);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it can't use, so the end check rejects "5x", and ec
    // catches values too large for int. out is written only on success.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value < 0)
        return false;
    out = value;
    return true;
}

} // namespace

void StuntLevels::Start() {
    fee = runtime().prefs().GetFloat(PrefKeys::TotalScore);
}

void StuntLevels::loadchamiopnship(const std::string& index) {
    berm::Runtime& rt = runtime();
    const std::size_t comma = index.find(',');
    const std::string_view text(index);
    const std::string_view first = comma == std::string::npos ? text : text.substr(0, comma);
    // The split is at the first comma, so in "2,500,1" the second part is "500,1", which count
    // refuses.
    const std::string_view second =
        comma == std::string::npos ? std::string_view() : text.substr(comma + 1);
    int league = 0;
    int price = 0;
    if (comma == std::string::npos || !count(first, league) || !count(second, price)) {
        rt.log().error(fmt::format(
            "StuntLevels: '{}' is not a league and a price, two whole numbers joined by a comma",
            index));
        return;
    }
    berm::GameObject* next = loading.get();
    if (!next) {
        // Nothing is charged for a league that cannot be started.
        rt.log().error("StuntLevels: loading is not set");
        return;
    }
    // The score may have changed since the first frame (a purchase, a reward):
    // charge the balance as it stands so nothing earned is overwritten.
    fee = rt.prefs().GetFloat(PrefKeys::TotalScore);
    if (fee >= static_cast<float>(price))
        fee = berm::saturatingAdd(fee, -static_cast<float>(price));
    rt.prefs().SetFloat(PrefKeys::TotalScore, fee);
    rt.log().info(fmt::format("{} First", first));
    rt.log().info(fmt::format("{} Second", second));
    // Saved before the activation below, so whatever that starts can already read the league.
    rt.prefs().SetInt(PrefKeys::Leauge, league);
    next->setActive(true);
}

void StuntLevels::listOperations(berm::Operations& ops) {
    ops.add("loadchamiopnship", &StuntLevels::loadchamiopnship);
}
