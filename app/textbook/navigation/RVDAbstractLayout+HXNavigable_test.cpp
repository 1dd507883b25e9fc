#include "RVDAbstractLayout+HXNavigable.h"

#include "app/textbook/navigation/HXGuidedPanTesting.h"
#include "app/textbook/layout/RVDLayout+HXAdditions.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

using namespace hxguidedpantest;

namespace {

using RVDAbstractLayout_HXNavigable = HXGuidedPanControllerTest;

RVWPColumn* columnOf(const Ref<OBObject>& target) {
    auto* t = dynamic_cast<HXGuidedPanColumnTarget*>(target.get());
    return t ? t->column() : nullptr;
}

}  // namespace

// The columns of the book's pages, in order, are one chain: each column's next is the one after it, across the
// end of a body and of a page, and back again.
TEST_F(RVDAbstractLayout_HXNavigable, TheColumnsAreOneChainAcrossBodiesAndPages) {
    openOnPhone();
    const std::vector<Column> all = columns();
    ASSERT_GE(all.size(), 4u) << "two columns on each of two pages at least";
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columnOf(hxNextTargetFromLayout_column(all[i].body, all[i].body, all[i].column)), all[i + 1].column);
        EXPECT_EQ(columnOf(hxPreviousTargetFromLayout_column(all[i + 1].body, all[i + 1].body, all[i + 1].column)), all[i].column);
    }
    EXPECT_FALSE(hxPreviousTargetFromLayout_column(all.front().body, all.front().body, all.front().column)) << "nothing before the first";

    // A page's first and last stops are its bodies' outer columns; by name as the targets' users ask.
    HXPageLayout* page = hxPageLayoutOfLayout(all.front().body);
    ASSERT_TRUE(page);
    EXPECT_EQ(columnOf(hxFirstTarget(page)), all.front().column);
    EXPECT_EQ(columnOf(obSend<Ref<OBObject>>(page, obSel("firstChildTarget"))), all.front().column);
    const OBValue navigable = obSendBoxed(page, obSel("navigableLayouts"));
    ASSERT_TRUE(navigable.isArray());
    EXPECT_EQ(navigable.array().size(), page->bodyLayouts().size());
}

// A page without text is a stop of its own for the pan, but not a child stop.
TEST_F(RVDAbstractLayout_HXNavigable, APageWithoutTextIsAPageStop) {
    openOnPhone();
    const std::vector<Column> all = columns();
    ASSERT_FALSE(all.empty());
    HXPageLayout* page = hxPageLayoutOfLayout(all.front().body);
    ASSERT_TRUE(page);
    for (const Ref<HXBodyLayout>& body : page->bodyLayouts()) body->setColumns({});
    Ref<OBObject> made = hxFirstTarget(page);
    auto* stop = dynamic_cast<HXGuidedPanPageTarget*>(made.get());
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->layout(), page);
    EXPECT_TRUE(stop->targeted());
    EXPECT_FALSE(hxFirstChildTarget(page));
    EXPECT_FALSE(hxLastChildTarget(page));
}
