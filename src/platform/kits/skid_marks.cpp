/*
 * Records the object's position as it moves, dropping the oldest marks beyond the limit.
 */
#include "platform/kits/skid_marks.hpp"

#include <glm/geometric.hpp>

namespace berm {

void SkidMarks::LateUpdate() {
    Vec3 here = transform().position();
    // The first frame after enabling lays a mark whatever the distance.
    if (hasLast_ && glm::distance(here, last_) < spacing)
        return;
    marks_.push_back(here);
    while (static_cast<int>(marks_.size()) > std::max(maxMarks, 0))
        marks_.pop_front();
    last_ = here;
    hasLast_ = true;
}

} // namespace berm
