// libFuzzer entry: see fuzz/entries/track_file_entry.hpp.
#include "fuzz/entries/track_file_entry.hpp"

// Zero tells libFuzzer the input was handled; a failed check never gets here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    berm_fuzz::trackFileInput(data, size);
    return 0;
}
