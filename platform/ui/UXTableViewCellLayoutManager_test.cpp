// A table cell's edit control rests where its layout manager says: the standard place by default, a
// subclass's own place when it moves it.
#include "platform/ui/UXTableViewCellLayoutManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class TLoweringManager : public UXTableViewCellLayoutManager {
public:
    static Ref<TLoweringManager> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TLoweringManager, UXTableViewCellLayoutManager>("TLoweringLayoutManager")
                .dispatched("editControlEndingRectForCell:forNewEditingState:", &TLoweringManager::impl_ending);
            return true;
        }();
        (void)once;
        return adopt(new TLoweringManager());
    }
    GFRect impl_ending(UXTableViewCell* cell, bool editing) {
        GFRect r = impl_editControlRect(cell, editing);
        r.origin.y = 3;
        return r;
    }
};

// The delete control: the cell's one image view outside its content view while editing.
UXView* editControlOf(UXTableViewCell* cell) {
    for (const Ref<UXView>& v : cell->subviews())
        if (dynamic_cast<UXImageView*>(v.get()) && v.get() != cell->contentView()) return v.get();
    return nullptr;
}

class UXTableViewCellLayoutManagerTest : public UXToolkitTest {};

}  // namespace

TEST_F(UXTableViewCellLayoutManagerTest, TheEditControlRestsWhereTheManagerSays) {
    struct Case {
        const char* name;
        Ref<UXTableViewCellLayoutManager> manager;
        bool lowered;
    };
    for (const Case& c : {Case{"none", nullptr, false}, Case{"the default", UXTableViewCellLayoutManager::make(), false},
                          Case{"a subclass", TLoweringManager::make(), true}}) {
        SCOPED_TRACE(c.name);
        Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "cell");
        cell->setFrame({{0, 0}, {320, 100}});
        cell->setLayoutManager(c.manager);
        cell->setEditing(true);
        cell->layoutIfNeeded();
        UXView* control = editControlOf(cell.get());
        ASSERT_TRUE(control);
        const GFRect standard = cell->standardEditControlFrame();
        EXPECT_GT(standard.size.height, 0);
        EXPECT_EQ(standard.origin.y, (100 - standard.size.height) / 2);
        GFRect expected = standard;
        if (c.lowered) expected.origin.y = 3;
        EXPECT_EQ(control->frame(), expected);
    }
    Ref<UXTableViewCell> plain = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "cell");
    EXPECT_EQ(plain->standardEditControlFrame(), GFRectZero) << "no control outside editing";
}
