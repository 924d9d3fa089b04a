#pragma once
// The ad settings file from arbitrary text: it parses or it is refused with a
// message naming the file; it never throws or crashes.
#include <optional>
#include <string_view>

#include "ads/ad_settings.hpp"
#include "fuzz/entries/check.hpp"

namespace berm_fuzz {

inline void adSettingsInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<Morvane::AdSettingsFile> file;
    try {
        file = Morvane::parseAdSettings(text, "fuzz.json", error);
    } catch (const std::exception& e) {
        fail(std::string("parseAdSettings threw: ") + e.what());
    }
    if (file) {
        check(error.empty(), "a settings file that parses sets no error");
        return;
    }
    check(error.rfind("fuzz.json: ", 0) == 0, "a refusal names the file: " + error);
}

} // namespace berm_fuzz
