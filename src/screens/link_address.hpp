#pragma once
// Opening an address from a link button. Only web pages (http, https) and the
// store's own pages (market) are handed to the system browser; anything else
// (a script, a file, a malformed address) is refused with a log line. Every
// link the menus open goes through here, and from here only through the app
// services' OpenURL.
#include <string>
#include <string_view>

namespace berm {
class Runtime;
}

namespace screens {

// True for "http://", "https://" or "market://" (any case) followed by at least
// one character, with no spaces or control characters anywhere.
bool isOpenableAddress(std::string_view address);

// Opens `address` when it is openable; otherwise logs an error naming `who`
// and opens nothing. Returns whether it was opened.
bool openAddress(berm::Runtime& runtime, std::string_view address, std::string_view who);

} // namespace screens
