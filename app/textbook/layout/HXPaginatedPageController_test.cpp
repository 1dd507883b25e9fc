#include "HXPaginatedPageController.h"

#include "HXLayoutTesting.h"
#include "HXPageHint.h"
#include "HXSectionInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

using namespace hxlayouttest;

namespace {
struct Laid {
    Book book;
    Ref<HXPaginatedPageController> controller;
    explicit Laid(int pages = 30, bool pictures = true) {
        book.buildChapter(pages, pictures);
        controller = book.controller();
    }
    ~Laid() { controller->teardown(); }
    void layoutAll() { controller->layoutThroughRelativePageIndex_layoutController(OBNotFound - 1, nullptr); }
    OBRange range(uint64_t page) {
        Ref<HXPageHint> hint = controller->pageHints()->hintForRelativePageIndex(page);
        return hint ? hint->range() : OBInvalidRange;
    }
};
}  // namespace

TEST(HXPaginatedPageController, EveryCharacterLandsOnOnePageInOrder) {
    Laid laid;
    laid.layoutAll();
    EXPECT_TRUE(laid.controller->layoutIsComplete());
    const uint64_t length = laid.book.storage->length();
    uint64_t next = 0;
    uint64_t textPages = 0;
    for (uint64_t p = 0; p < laid.book.pages.size(); ++p) {
        const OBRange r = laid.range(p);
        if (r.isNotFound() || r.length == 0) continue;
        SCOPED_TRACE(p);
        EXPECT_EQ(r.location, next);
        next = r.end();
        ++textPages;
    }
    EXPECT_EQ(next, length);
    EXPECT_GT(textPages, 5u);
    for (uint64_t c = 0; c < length; c += 37) {
        const uint64_t page = laid.controller->relativePageIndexForCharIndex_forceLayout(c, false);
        ASSERT_NE(page, OBNotFound) << c;
        EXPECT_TRUE(laid.range(page).contains(c)) << c;
    }
}

