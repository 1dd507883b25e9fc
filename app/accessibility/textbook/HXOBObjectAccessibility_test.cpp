/*
 * Checks how the category on OBObject treats an object that stands as a custom item in text, and
 * that it leaves other objects as they were. Two small classes play the rep and the item: the item
 * overrides the two questions the category asks, and the rep answers from plain fields that a test
 * can change between calls. The layer test shares the fixture and checks the activation point.
 */
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

// A text rep with its selected range, and an object in its text that stands as a custom item (a link).
class TAXTextRep : public OBObject {
public:
    // Starts with a length other than 0, so the collapse to a caret shows.
    OBRange selected{4, 3};
    bool element = true;
    Ref<OBObject> container;
};
class TAXTextItem : public OBObject {
public:
    // Weak, so the item does not keep its rep alive; a test must hold the rep for as long as the
    // item is asked about it.
    Weak<TAXTextRep> rep;
};

void registerOnce() {
    // SetUp runs before each test, but the static's initializer runs once, so the two classes are
    // defined a single time per process.
    static const bool done = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXTextRep, OBObject>("TAXTextRep")
            .function("_axSelectedTextRange", +[](OBObject* self, OBSel) { return static_cast<TAXTextRep*>(self)->selected; })
            .function("_axSetSelectedTextRange:",
                      +[](OBObject* self, OBSel, OBRange range) { static_cast<TAXTextRep*>(self)->selected = range; })
            .function("isAccessibilityElement", +[](OBObject* self, OBSel) { return static_cast<TAXTextRep*>(self)->element; })
            .function("accessibilityContainer", +[](OBObject* self, OBSel) { return static_cast<TAXTextRep*>(self)->container; });
        // Answering true here sends every method of the category down its custom item branch. The
        // rep is locked on each call, so a rep that is gone counts as none.
        r.def<TAXTextItem, OBObject>("TAXTextItem")
            .function("_axShouldTreatAsCustomItemForTextElement", +[](OBObject*, OBSel) { return true; })
            .function("hxaxParentRep",
                      +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<TAXTextItem*>(self)->rep.lock()); });
        return true;
    }();
    (void)done;
}

class HXOBObjectAccessibility : public UXToolkitTest {
protected:
    void SetUp() override {
        // The category's methods on OBObject are loaded before the two subclasses are defined over
        // it.
        hxaxLoadTextbookSupportForTesting();
        registerOnce();
    }
};

using HXCALayerAccessibility = HXOBObjectAccessibility;

}  // namespace

TEST_F(HXOBObjectAccessibility, ACustomItemIsAnElementOfItsRepAndMovesTheCaretToItsStart) {
    Ref<TAXTextRep> rep = adopt(new TAXTextRep());
    Ref<TAXTextItem> item = adopt(new TAXTextItem());
    // The item already answers true to the custom item question but has no rep, so it is no
    // element and has no container.
    EXPECT_FALSE(UXAccessibility::isElement(item.get())) << "no parent rep";
    EXPECT_FALSE(UXAccessibility::container(item.get()));
    item->rep = rep;
    EXPECT_TRUE(UXAccessibility::isElement(item.get()));
    EXPECT_EQ(UXAccessibility::container(item.get()).get(), rep.get()) << "the rep itself when it is an element";
    Ref<UXView> page = UXView::make();
    // With the rep no longer an element, the item's container moves on to the rep's own container,
    // the page.
    rep->element = false;
    rep->container = page;
    EXPECT_EQ(UXAccessibility::container(item.get()).get(), page.get());
    // The rotor container stays the rep even now, while the ancestor view below is the page.
    EXPECT_EQ(obSend<Ref<OBObject>>(item.get(), obSel("_accessibilityContainerForAccumulatingCustomRotorItems")).get(), rep.get());
    EXPECT_EQ(obSend<Ref<OBObject>>(item.get(), obSel("rvaxAncestorView")).get(), page.get());
    obSend<void>(item.get(), obSel("accessibilityElementDidBecomeFocused"));
    // The location 4 is kept and the length 3 becomes 0.
    EXPECT_EQ(rep->selected, (OBRange{4, 0}));
}

// An object that is no custom item keeps every answer it had.
TEST_F(HXOBObjectAccessibility, OtherObjectsKeepTheirAnswers) {
    Ref<UXView> view = UXView::make({{0, 0}, {10, 10}});
    Ref<UXView> parent = UXView::make({{0, 0}, {20, 20}});
    parent->addSubview(view.get());
    // Shows the defaults that make the category step aside for a plain view.
    EXPECT_FALSE(obSend<bool>(view.get(), obSel("_axShouldTreatAsCustomItemForTextElement")));
    EXPECT_FALSE(obSend<Ref<OBObject>>(view.get(), obSel("hxaxParentRep")));
    EXPECT_EQ(UXAccessibility::container(view.get()).get(), parent.get());
    // The value set here must come back through the earlier implementation, which the category
    // calls for anything that is no custom item.
    obSend<void>(view.get(), obSel("setIsAccessibilityElement:"), true);
    EXPECT_TRUE(UXAccessibility::isElement(view.get()));
    Ref<OBObject> plain = make<OBObject>();
    EXPECT_FALSE(UXAccessibility::isElement(plain.get()));
    // The category forwards this question to hxaxUsesChildrenFramesForSorting, so it is false
    // until the setter below is called.
    EXPECT_FALSE(obSend<bool>(plain.get(), obSel("_accessibilityUsesChildrenFramesForSorting")));
    obSend<void>(plain.get(), obSel("hxaxSetUsesChildrenFramesForSorting:"), true);
    EXPECT_TRUE(obSend<bool>(plain.get(), obSel("_accessibilityUsesChildrenFramesForSorting")));
    EXPECT_FALSE(obSend<Ref<OBObject>>(plain.get(), obSel("hxaxPageController")));
}

TEST_F(HXCALayerAccessibility, ALayerIsActivatedAtTheCentreOfItsFrame) {
    Ref<UXLayer> layer = UXLayer::make();
    obSend<void>(layer.get(), obSel("setAccessibilityFrame:"), GFRect{{10, 20}, {100, 40}});
    // Half the size added to the origin: 10 + 100 / 2 = 60 and 20 + 40 / 2 = 40.
    EXPECT_EQ(UXAccessibility::activationPoint(layer.get()), (GFPoint{60, 40}));
}
