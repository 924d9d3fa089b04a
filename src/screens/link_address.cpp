/*
 * Checks an address for its scheme and for blanks or control characters, then either passes it to
 * OpenURL or logs a refusal with a shortened, printable copy.
 */
#include "screens/link_address.hpp"

#include <array>
#include <cctype>

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace screens {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    // The cast matters: std::tolower is undefined for negative char values.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// The address as it can be shown in a log line: control characters made
// visible, long addresses cut.
std::string printable(std::string_view address) {
    constexpr std::size_t kShown = 80;
    std::string out;
    for (char c : address.substr(0, kShown)) {
        const auto u = static_cast<unsigned char>(c);
        // A line break becomes '?', so the address cannot split the log line.
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (address.size() > kShown)
        out += "...";
    return out;
}

} // namespace

bool isOpenableAddress(std::string_view address) {
    static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "market://"};
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // The space, 0x20, is refused here too; bytes above 0x7f pass.
        if (u <= 0x20 || u == 0x7f)
            return false;
    }
    for (std::string_view scheme : kSchemes)
        if (startsWithNoCase(address, scheme) && address.size() > scheme.size())
            return true;
    return false;
}

bool openAddress(berm::Runtime& runtime, std::string_view address, std::string_view who) {
    if (!isOpenableAddress(address)) {
        runtime.log().error(fmt::format("{}: refused to open '{}': only http, https and market "
                                        "addresses are opened",
                                        who, printable(address)));
        return false;
    }
    runtime.app().OpenURL(std::string(address));
    return true;
}

} // namespace screens
