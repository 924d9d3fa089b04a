/*
 * Turns a menu entry such as "2, 500" into a cup number and an entry fee, stores the cup, charges
 * the fee and opens the loading object. The career_entry functions take the calling behaviour as a
 * parameter and keep no state, so they can serve other entry screens as well. The balance lives in
 * the scene's Data_Store when there is one and otherwise in the TotalScore preference, and balance
 * and charge choose between them in the same way.
 */
#include "race/vkt_champoinships.hpp"

#include <charconv>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"
#include "platform/runtime/saturating.hpp"
#include "progression/data_store.hpp"
#include "race/pref_keys.hpp"

namespace career_entry {
namespace {

std::string_view trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<int> readInt(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    int value = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // The whole text must be used up: "12x" stops at the x and is refused. A number too large for
    // int is refused as well, through the error code.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The scene's wallet, when it belongs to this scene's runtime.
Data_Store* walletOf(berm::Behaviour& owner) {
    Data_Store* wallet = Data_Store::Instance.get();
    // The static Instance may belong to another runtime, so it is compared with the owner's.
    // hasObject is asked first because the runtime is reached only when that test passes.
    // Otherwise the owner's own runtime is searched, which may also find nothing.
    if (wallet && wallet->hasObject() && &wallet->runtime() == &owner.runtime())
        return wallet;
    return owner.runtime().findObjectOfType<Data_Store>();
}

} // namespace

std::optional<Entry> parse(berm::Behaviour& owner, const char* owner_name, std::string_view index,
                           int numberCount) {
    berm::Log& log = owner.runtime().log();
    const std::size_t comma = index.find(',');
    // Exactly one comma is allowed. Both "2" and "2,500,1" are refused here, before any number is
    // read.
    if (comma == std::string_view::npos || index.find(',', comma + 1) != std::string_view::npos) {
        log.error(fmt::format("{}: entry \"{}\" is not two numbers joined by a comma", owner_name,
                              index));
        return std::nullopt;
    }
    Entry entry;
    entry.first = std::string(trim(index.substr(0, comma)));
    entry.second = std::string(trim(index.substr(comma + 1)));
    const std::optional<int> number = readInt(entry.first);
    const std::optional<int> fee = readInt(entry.second);
    if (!number || !fee) {
        log.error(fmt::format("{}: entry \"{}\" is not two whole numbers", owner_name, index));
        return std::nullopt;
    }
    // Valid numbers run from 0 to numberCount - 1, so with a count of 4 the entry "4,500" is
    // refused.
    if (*number < 0 || *number >= numberCount) {
        log.error(fmt::format("{}: entry \"{}\" names number {}, outside 0 to {}", owner_name,
                              index, *number, numberCount - 1));
        return std::nullopt;
    }
    if (*fee < 0) {
        log.error(fmt::format("{}: entry \"{}\" has a negative fee", owner_name, index));
        return std::nullopt;
    }
    entry.number = *number;
    entry.fee = *fee;
    return entry;
}

float balance(berm::Behaviour& owner) {
    if (Data_Store* wallet = walletOf(owner))
        return wallet->totalScore;
    return owner.runtime().prefs().GetFloat(PrefKeys::TotalScore);
}

float charge(berm::Behaviour& owner, int price) {
    const float amount = static_cast<float>(price);
    if (Data_Store* wallet = walletOf(owner)) {
        // The fee is taken in full or not at all: with a balance of 300 a price of 500 leaves 300,
        // while a price of 300 leaves nothing. Either way the caller gets the resulting balance
        // and isn't told whether it paid.
        if (amount <= wallet->totalScore)
            wallet->ConsumeCoins(amount);
        return wallet->totalScore;
    }
    berm::PreferenceStore& prefs = owner.runtime().prefs();
    // Without a wallet the same rule is applied to the stored score, and the result is written
    // back.
    float fee = prefs.GetFloat(PrefKeys::TotalScore);
    if (amount <= fee)
        fee = berm::saturatingAdd(fee, -amount);
    prefs.SetFloat(PrefKeys::TotalScore, fee);
    return fee;
}

void logParts(berm::Behaviour& owner, const Entry& entry) {
    berm::Log& log = owner.runtime().log();
    log.info(entry.first + " First");
    log.info(entry.second + " Second");
}

} // namespace career_entry

void VKT_champoinships::Start() {
    fee = career_entry::balance(*this);
}

void VKT_champoinships::loadchamiopnship(const std::string& index) {
    const auto entry = career_entry::parse(*this, "VKT_champoinships", index, kCupCount);
    // A refused entry returns before anything is stored or charged, so the earlier cup choice and
    // the balance stay as they were.
    if (!entry)
        return;
    runtime().prefs().SetInt(PrefKeys::Championship, entry->number);
    // The balance is taken again now: coins earned or spent on this screen
    // since its first frame must not be overwritten by an older figure.
    // Short of the fee, the entry still goes ahead, free.
    fee = career_entry::charge(*this, entry->fee);
    career_entry::logParts(*this, *entry);
    if (berm::GameObject* next = loading.get())
        next->setActive(true);
    else
        runtime().log().error("VKT_champoinships: loading is not set");
}

void VKT_champoinships::Enteryfee(int /*price*/) {}

void VKT_champoinships::listOperations(berm::Operations& ops) {
    ops.add("loadchamiopnship", &VKT_champoinships::loadchamiopnship);
    ops.add("Enteryfee", &VKT_champoinships::Enteryfee);
}
