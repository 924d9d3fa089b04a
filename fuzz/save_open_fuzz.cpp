// libFuzzer entry: see fuzz/entries/save_open_entry.hpp.
#include "fuzz/entries/save_open_entry.hpp"

// Inputs share one scratch folder, which is emptied before each save is written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    berm_fuzz::saveOpenInput(data, size);
    return 0;
}
