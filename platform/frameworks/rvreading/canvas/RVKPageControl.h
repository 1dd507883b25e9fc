#pragma once
// The engine's page control: the toolkit's dots, which take their pages from a
// paging scroll view beside them and speak where the reader is ("page 2 of 3"),
// so a scroll view that finds one next to it can report its status.

#include "platform/ui/UXPageControl.h"

#include <string>

class UXScrollView;

class RVKPageControl : public UXPageControl {
public:
    // A dot a page: past this many a wider content still shows this many.
    static constexpr int64_t kMaxPages = 1000;

    RVKPageControl() = default;

    // One page per width of the scroll view's content (1 to kMaxPages), the current
    // one where its content offset stands; a view without width changes nothing.
    void takePagesFromScrollView(const UXScrollView* scrollView);
    // "page N of M"; empty without pages.
    std::string pageStatus() const;

    static void obRegister(OBRegistry&);
};
