/*
 * Shows one child page at a time by activating it and deactivating its siblings. The public
 * methods and Start settle on a page number that exists, then hand it to show, which does no range
 * check of its own.
 */
#include "platform/kits/scroll_snap.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

namespace berm {

Transform& HorizontalScrollSnap::pages() const {
    return content ? *content : transform();
}

int HorizontalScrollSnap::pageCount() const {
    return static_cast<int>(pages().childCount());
}

void HorizontalScrollSnap::Start() {
    int count = pageCount();
    // Leaves before the range check, because with no children even the fallback page 0 would not
    // exist.
    if (count == 0)
        return;
    int page = StartingScreen;
    if (page < 0 || page >= count) {
        runtime().log().error(fmt::format("HorizontalScrollSnap on '{}': starting page {} is not "
                                          "one of its {} pages; showing page 0",
                                          gameObject().name(), page, count));
        page = 0;
    }
    show(page);
}

void HorizontalScrollSnap::GoToScreen(int page) {
    int count = pageCount();
    if (page < 0 || page >= count) {
        runtime().log().error(fmt::format("HorizontalScrollSnap on '{}': no page {} (it has {})",
                                          gameObject().name(), page, count));
        return;
    }
    show(page);
}

void HorizontalScrollSnap::NextScreen() {
    // Stops at the last page instead of wrapping round: with 3 pages, page 2 stays.
    if (currentPage_ + 1 < pageCount())
        show(currentPage_ + 1);
}

void HorizontalScrollSnap::PreviousScreen() {
    if (currentPage_ > 0)
        show(currentPage_ - 1);
}

void HorizontalScrollSnap::show(int page) {
    currentPage_ = page;
    Transform& p = pages();
    // Sets every child, not just the old and new page, so pages that were left active in the scene
    // are hidden too.
    for (int i = 0; i < pageCount(); ++i)
        p.child(i).gameObject().setActive(i == page);
}

void HorizontalScrollSnap::listOperations(Operations& ops) {
    ops.add("GoToScreen", &HorizontalScrollSnap::GoToScreen);
    ops.add("NextScreen", &HorizontalScrollSnap::NextScreen);
    ops.add("PreviousScreen", &HorizontalScrollSnap::PreviousScreen);
}

} // namespace berm
