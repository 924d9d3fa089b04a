// Placeholder: in-memory only, replaced by the SQLite store.
#include "platform/runtime/prefs.hpp"

#include "platform/runtime/log.hpp"

namespace berm {

struct PreferenceStore::Db {};

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory(Log* log) {
    std::unique_ptr<PreferenceStore> s(new PreferenceStore());
    s->log_ = log;
    return s;
}
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, Log* log) {
    auto s = inMemory(log);
    s->path_ = path;
    return s;
}
std::string PreferenceStore::defaultPath() { return "save.db"; }

int PreferenceStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : 0;
}
float PreferenceStore::GetFloat(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : 0;
}
std::string PreferenceStore::GetString(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second) : "";
}
void PreferenceStore::SetInt(std::string_view key, int v) { write(key, v); }
void PreferenceStore::SetFloat(std::string_view key, float v) { write(key, v); }
void PreferenceStore::SetString(std::string_view key, std::string_view v) { write(key, std::string(v)); }
bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
void PreferenceStore::write(std::string_view key, PrefValue value) { values_[std::string(key)] = std::move(value); }

} // namespace berm
