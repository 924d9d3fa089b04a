// libFuzzer entry: see fuzz/entries/ad_settings_entry.hpp.
#include "fuzz/entries/ad_settings_entry.hpp"

// Broken promises abort inside the call, so returning means the input passed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    berm_fuzz::adSettingsInput(data, size);
    return 0;
}
