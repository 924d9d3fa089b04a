#pragma once
// A horizontal paging control: its pages are the children of `content` (or of
// its own object when `content` is empty), one shown at a time. The level list
// sets its starting page; the menu's auto-pager moves it page by page.
#include "platform/runtime/object.hpp"
#include "platform/runtime/ref.hpp"

namespace berm {

class HorizontalScrollSnap : public Behaviour {
public:
    // ---- editor surface ----
    Ref<Transform> content;
    int StartingScreen = 0;
    // Seconds a page change takes to slide (for the window's drawing).
    float transitionSpeed = 0.25f;

    int CurrentPage() const { return currentPage_; }
    int pageCount() const;
    // Moves to `page`; a page outside the control logs an error and changes nothing.
    void GoToScreen(int page);
    void NextScreen();
    void PreviousScreen();

    void Start() override;
    void listOperations(Operations& ops) override;

private:
    Transform& pages() const;
    void show(int page);
    int currentPage_ = 0;
};

} // namespace berm
