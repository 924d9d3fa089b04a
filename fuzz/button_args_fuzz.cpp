// libFuzzer entry: see fuzz/entries/button_args_entry.hpp.
#include "fuzz/entries/button_args_entry.hpp"

// The runtime is built inside this call, so each input gets its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    berm_fuzz::buttonArgsInput(data, size);
    return 0;
}
