/*
 * Looks a mesh up by key and calls the builder only on a miss, storing an empty mesh without one.
 */
#include "app/render/scene/art_cache.hpp"

namespace app {

const MeshData& ArtCache::model(const std::string& key, const std::function<MeshData()>& build) {
    auto it = models_.find(key);
    if (it == models_.end())
        it = models_.emplace(key, std::make_unique<const MeshData>(build ? build() : MeshData()))
                 .first;
    return *it->second;
}

} // namespace app
