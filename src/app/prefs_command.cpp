// berm prefs: inspect and edit a save file.
#include "app/prefs_command.hpp"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/runtime/log.hpp"
#include "platform/runtime/prefs.hpp"

namespace {

constexpr const char* kUsage =
    "usage: berm prefs list|get KEY|set KEY int|float|string VALUE [--save FILE]\n";

// Tabs and line breaks inside a string value would break the one-line-per-key
// listing, so they are shown escaped.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        // The backslash is escaped as well, so the listing stays unambiguous: a real tab shows as
        // \t, while a backslash followed by the letter t shows as \\t.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string shown(const berm::PrefValue& value) {
    if (auto* i = std::get_if<int>(&value))
        return std::to_string(*i);
    // fmt writes the shortest digits that read back as the same float, so 0.1f shows as 0.1, where
    // std::to_string would give 0.100000.
    if (auto* f = std::get_if<float>(&value))
        return fmt::format("{}", *f);
    return escaped(std::get<std::string>(value));
}

// A whole number, or a finite float: "nan" and "inf" are refused, since a
// save keeps neither.
template <class T> std::optional<T> parseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12x" stops at the x and is refused, and so is "3000000000"
    // as an int, because it is out of range. from_chars skips no leading blanks and takes no plus
    // sign, so " 5" and "+5" fail too.
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

// Writes the store's log lines (a moved-aside save, a failed write) to `err`.
class StreamSink : public berm::LogSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    void write(const berm::LogLine& line) override { out_ << "berm prefs: " << line.text << "\n"; }

private:
    // Held by reference, so the stream has to outlive the log that owns this sink.
    std::ostream& out_;
};

} // namespace

int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words;
    std::string save;
    bool saveGiven = false;
    // Options may stand anywhere, and whatever is not one is kept in order as a plain word. So the
    // -5 in `set KEY int -5` arrives as a value and not as an unknown option.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-h" || args[i] == "--help") {
            out << kUsage;
            return 0;
        }
        if (args[i] == "--save") {
            if (i + 1 >= args.size()) {
                err << "berm prefs: --save needs a file\n" << kUsage;
                return 2;
            }
            save = args[++i];
            saveGiven = true;
        } else if (args[i].rfind("--save=", 0) == 0) {
            // Skips the 7 characters of "--save=".
            save = args[i].substr(7);
            saveGiven = true;
        } else {
            words.push_back(args[i]);
        }
    }
    // An empty name would select the default save when the store is opened, so it is refused
    // before it can lead to the wrong file.
    if (saveGiven && save.empty()) {
        err << "berm prefs: --save needs a file name, not an empty one\n" << kUsage;
        return 2;
    }
    const std::string command = words.empty() ? "" : words[0];
    // The exact word counts are what make the later uses of words[1] to words[3] valid.
    const bool wellFormed = (command == "list" && words.size() == 1) ||
                            (command == "get" && words.size() == 2) ||
                            (command == "set" && words.size() == 4);
    if (!wellFormed) {
        err << kUsage;
        return 2;
    }

    // The value is parsed before any save is opened, so a wrong type or number ends the command
    // without touching a file.
    berm::PrefValue value;
    if (command == "set") {
        const std::string& type = words[2];
        const std::string& text = words[3];
        if (type == "int") {
            auto parsed = parseNumber<int>(text);
            if (!parsed) {
                err << "berm prefs: '" << text << "' is not an int\n" << kUsage;
                return 2;
            }
            value = *parsed;
        } else if (type == "float") {
            auto parsed = parseNumber<float>(text);
            if (!parsed) {
                err << "berm prefs: '" << text << "' is not a finite float\n" << kUsage;
                return 2;
            }
            value = *parsed;
        } else if (type == "string") {
            // Any text is taken as it stands, the empty one included; the listing's escapes are
            // not turned back.
            value = text;
        } else {
            err << "berm prefs: unknown type '" << type << "'\n" << kUsage;
            return 2;
        }
    }

    // Declared before the store, which is given its address, so that the log is destroyed after
    // the store.
    berm::Log log;
    log.addSink(std::make_shared<StreamSink>(err));
    auto store =
        berm::PreferenceStore::open(save.empty() ? berm::PreferenceStore::defaultPath() : save);
    // A save held by a running game is still read as it stands; only a write
    // is refused, below.
    if (store->access() != berm::SaveAccess::InUse)
        store->setLog(&log);

    if (command == "list") {
        // One line per key: name, type and value with tabs between them. The key is escaped too,
        // since a tab in it would shift the columns.
        for (const auto& [key, v] : store->entries())
            out << escaped(key) << '\t' << berm::prefTypeName(v) << '\t' << shown(v) << '\n';
        return 0;
    }
    if (command == "get") {
        // The key is compared as typed, so one that the listing shows with an escape must be given
        // here with the real character.
        auto it = store->entries().find(words[1]);
        if (it == store->entries().end()) {
            // Status 1 is for a well-formed command that could not be carried out; mistakes in the
            // command line give 2.
            err << "berm prefs: no key '" << words[1] << "' in " << store->path() << "\n";
            return 1;
        }
        out << shown(it->second) << '\n';
        return 0;
    }
    // Another process holds the save: its own copy would overwrite this value.
    if (store->access() == berm::SaveAccess::InUse) {
        // The process number is added only when the store knows the holder, that is, when it is
        // not zero.
        err << "berm prefs: " << store->path() << " was not changed: it is in use by another "
            << "Berm process"
            << (store->holder() ? fmt::format(" (process {})", store->holder()) : "")
            << "; set the value once that game or simulation has ended\n";
        return 1;
    }
    const std::string& key = words[1];
    // The alternative held by the variant picks the setter, so the key is stored with the type
    // named on the command line.
    if (auto* i = std::get_if<int>(&value))
        store->SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        store->SetFloat(key, *f);
    else
        store->SetString(key, std::get<std::string>(value));
    // The setters' calls yield no result here, so the store is asked whether the write was saved,
    // and a failed one becomes status 1.
    return store->lastWriteSaved() ? 0 : 1;
}
