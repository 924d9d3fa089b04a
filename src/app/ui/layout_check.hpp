#pragma once
// What a laid-out screen does wrong, for the tests and the tools: the elements
// the player sees (those of the top layer, drawn after the last cover) that
// overlap one another, that a shown banner or a touch screen's riding button
// covers, or that reach out of the window. An element inside another one (a label on its button, a
// picture in its panel) is not an overlap.
#include <string>
#include <vector>

#include "app/ui/ui_layout.hpp"

namespace app {

std::vector<std::string> layoutProblems(const UiLayout& layout, const std::vector<UiRect>& banners);

// "Parent/Child" of a node, for messages.
std::string nodePath(const UiLayout& layout, int node);

} // namespace app
