/*
 * Checks nibs from registration to use: directly with an owner, through a table that makes cells,
 * and through a controller that loads its view. The test classes are registered with the runtime
 * first, because awakeFromNib and the outlet setter are reached by name. Builders stay registered
 * for the whole process, so each one uses a name of its own.
 */
#include "platform/ui/UXNib.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXViewController.h"

namespace {

// A cell from an interface file: it learns it was awoken.
class TNibCell : public UXTableViewCell {
public:
    TNibCell() = default;
    int awoken = 0;
    void awakeFromNib() { ++awoken; }
};

// An owner with an outlet.
class TNibOwner : public OBObject {
public:
    Ref<UXLabel> titleLabel;
    void setTitleLabel(UXLabel* label) { titleLabel = Ref<UXLabel>(label); }
    UXLabel* titleLabelValue() const { return titleLabel.get(); }
};

void registerNibs() {
    // The static initialiser runs once, so every test can call this in any order without defining
    // the classes twice.
    static bool once = [] {
        OBRegistry::shared().def<TNibCell, UXTableViewCell>("TNibCell").exposed("awakeFromNib", &TNibCell::awakeFromNib);
        // The outlet key "titleLabel" is set through this selector, following the key-value coding
        // pattern of "set" plus the capitalised key.
        OBRegistry::shared().def<TNibOwner, OBObject>("TNibOwner").exposed("setTitleLabel:", &TNibOwner::setTitleLabel);
        UXNib::registerBuilder_forNibName("TNibCell", [](OBObject*, const OBDictionary&) {
            Ref<TNibCell> cell = adopt(new TNibCell());
            cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, "nib");
            return UXNibContents{{cell}, {}};
        });
        UXNib::registerBuilder_forNibName("THeader", [](OBObject*, const OBDictionary&) {
            Ref<UXView> root = UXView::make({{0, 0}, {320, 60}});
            Ref<UXLabel> label = UXLabel::make();
            root->addSubview(label.get());
            // The label is both a subview of the root and an outlet, which lets the test compare
            // the two routes to it.
            return UXNibContents{{root}, {{"titleLabel", label}}};
        });
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(UXNib, BuildersMakeTopObjectsSetOutletsAndAwaken) {
    registerNibs();
    EXPECT_FALSE(UXNib::nibWithNibName_bundle("Missing", nullptr));
    Ref<TNibOwner> owner = adopt(new TNibOwner());
    std::vector<Ref<OBObject>> top = UXNib::nibWithNibName_bundle("THeader", nullptr)->instantiateWithOwner_options(owner.get());
    ASSERT_EQ(top.size(), 1u);
    ASSERT_TRUE(owner->titleLabel);
    // Shows that the outlet is the label inside the returned tree, not a separate one.
    EXPECT_EQ(owner->titleLabel->superview(), obCast<UXView>(top[0]).get());
}

class UXNibTest : public UXToolkitTest {};

TEST_F(UXNibTest, TablesMakeCellsFromRegisteredNibs) {
    registerNibs();
    Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, {320, 480}}, UXTableViewStylePlain);
    table->registerNib_forCellReuseIdentifier(UXNib::nibWithNibName_bundle("TNibCell", nullptr).get(), "nib");
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier_forIndexPath("nib", nullptr);
    auto* nibCell = dynamic_cast<TNibCell*>(cell.get());
    ASSERT_TRUE(nibCell);
    // Exactly one: a count of 0 would mean the cell was never awoken, 2 that both the nib and the
    // table did it.
    EXPECT_EQ(nibCell->awoken, 1);
    // The detail label comes from the subtitle style the builder chose, so the table kept the cell
    // as built.
    EXPECT_TRUE(nibCell->detailTextLabel());
    // An identifier with nothing registered throws instead of returning null.
    EXPECT_THROW(table->dequeueReusableCellWithIdentifier_forIndexPath("unregistered", nullptr), OBException);
}

TEST_F(UXNibTest, ControllersLoadTheirViewFromANibOfTheirName) {
    UXNib::registerBuilder_forNibName("TNibScreen", [](OBObject*, const OBDictionary&) {
        Ref<UXView> root = UXView::make({{0, 0}, {200, 100}});
        root->setTag(7);
        // The "view" outlet is how the controller, as owner, receives its root view.
        return UXNibContents{{root}, {{"view", root}}};
    });
    Ref<UXViewController> c = UXViewController::makeController<UXViewController>("TNibScreen");
    EXPECT_EQ(c->view()->tag(), 7);
    // A name without a builder still gives a view, with tag 0 rather than the 7 set above.
    EXPECT_EQ(UXViewController::makeController<UXViewController>("NoSuchNib")->view()->tag(), 0);
}
