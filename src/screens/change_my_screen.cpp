/*
 * Turns the pages of a scroll-snap control on a timer. Start finds the control on its own object,
 * stores it in `scrool` and starts the repeat; each later tick asks the control where it is and
 * sends it one page on, or back to page 0. The position is not stored here, so paging continues
 * from wherever the control has been moved.
 */
#include "screens/change_my_screen.hpp"

#include <fmt/format.h>

#include "platform/runtime/runtime.hpp"

void ChangeMyScreen::Start() {
    berm::HorizontalScrollSnap* control = GetComponent<berm::HorizontalScrollSnap>();
    if (!control) {
        runtime().log().error(
            fmt::format("ChangeMyScreen: no HorizontalScrollSnap on '{}', nothing to page",
                        gameObject().name()));
        return;
    }
    scrool = control->ref<berm::HorizontalScrollSnap>();
    if (limit < 0 || limit >= control->pageCount())
        runtime().log().error(
            fmt::format("ChangeMyScreen: limit {} is outside the {} pages; paging to the last page",
                        limit, control->pageCount()));
    InvokeRepeating("ChangeIndex", kPagePeriod, kPagePeriod);
}

int ChangeMyScreen::lastPage(const berm::HorizontalScrollSnap& control) const {
    const int pages = control.pageCount();
    return limit >= 0 && limit < pages ? limit : pages - 1;
}

void ChangeMyScreen::ChangeIndex() {
    berm::HorizontalScrollSnap* control = scrool.get();
    if (!control) {
        runtime().log().error("ChangeMyScreen: scrool is not set");
        return;
    }
    // Without pages lastPage would give -1 and page 0 would be requested though it does not exist.
    if (control->pageCount() == 0)
        return;
    const int current = control->CurrentPage();
    // With 5 pages and limit 2 the order is 0, 1, 2, 0; with limit 9 it runs on to page 4. A
    // negative current page also leads to 0.
    const int next = current >= lastPage(*control) || current < 0 ? 0 : current + 1;
    control->GoToScreen(next);
}

void ChangeMyScreen::listOperations(berm::Operations& ops) {
    ops.add("ChangeIndex", &ChangeMyScreen::ChangeIndex);
}
