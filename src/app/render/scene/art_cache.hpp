#pragma once
// The generated models (riders' kits, bikes, wheels, scenery pieces), built
// the first time a key is asked for and kept for the life of the cache, so
// each is made once and the same key always gives the same mesh.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/render/mesh_data.hpp"

namespace app {

class ArtCache {
public:
    // The mesh of `key`, built by `build` when the key is new. The reference
    // stays valid while the cache lives.
    const MeshData& model(const std::string& key, const std::function<MeshData()>& build);
    std::size_t size() const { return models_.size(); }

private:
    std::map<std::string, std::unique_ptr<const MeshData>> models_;
};

} // namespace app
