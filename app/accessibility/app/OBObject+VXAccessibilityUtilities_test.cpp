#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <gtest/gtest.h>

namespace {

void setContainer(OBObject* element, OBObject* container) {
    obSend<void>(element, obSel("setAccessibilityContainer:"), Ref<OBObject>(container));
}
void setElements(OBObject* container, std::vector<Ref<OBObject>> elements) {
    obSend<void>(container, obSel("setAccessibilityElements:"), std::move(elements));
}
void setIsElement(OBObject* object, bool is) { obSend<void>(object, obSel("setIsAccessibilityElement:"), is); }

Ref<UXView> named(int tag) {
    Ref<UXView> v = UXView::make();
    v->setTag(tag);
    return v;
}

int64_t tagOf(const Ref<OBObject>& o) {
    auto* v = dynamic_cast<UXView*>(o.get());
    return v ? v->tag() : -1;
}

}  // namespace

class OBObject_VXAccessibilityUtilities : public UXToolkitTest {};

TEST_F(OBObject_VXAccessibilityUtilities, IdentificationIsCopiedAndFoundByName) {
    Ref<UXView> view = UXView::make();
    EXPECT_EQ(vxaxIdentification(view.get()), "");
    std::string id = "DXNoteWindow";
    obSend<void>(view.get(), obSel("vxaxSetIdentification:"), id);
    id = "changed";
    EXPECT_EQ(obSend<std::string>(view.get(), obSel("vxaxIdentification")), "DXNoteWindow");
    vxaxSetIdentification(view.get(), "");
    EXPECT_EQ(vxaxIdentification(view.get()), "");
}

TEST_F(OBObject_VXAccessibilityUtilities, AncestorsWalkContainersAndNeverTestTheReceiver) {
    Ref<UXView> top = named(1);
    Ref<UXLabel> middle = UXLabel::make();
    Ref<UXAccessibilityElement> leaf = UXAccessibilityElement::make();
    setContainer(leaf.get(), middle.get());
    setContainer(middle.get(), top.get());
    auto always = [](OBObject*) { return true; };
    EXPECT_EQ(vxaxFindAncestor(leaf.get(), always), Ref<OBObject>(middle));
    EXPECT_EQ(vxaxFindAncestor(top.get(), always), nullptr);
    EXPECT_EQ(vxaxElementIsAncestor(leaf.get(), top.get()), Ref<OBObject>(top));
    EXPECT_EQ(vxaxElementIsAncestor(leaf.get(), leaf.get()), nullptr);
    EXPECT_EQ(vxaxAncestorIsKindOf(leaf.get(), obClassOf<UXView>()), Ref<OBObject>(middle));
    EXPECT_EQ(vxaxAncestorIsKindOf(leaf.get(), obClassOf<UXAccessibilityElement>()), nullptr);
    EXPECT_EQ(obSend<Ref<OBObject>>(leaf.get(), obSel("vxaxAncestorIsKindOf:"), obClassOf<UXLabel>()),
              Ref<OBObject>(middle));
    // A loop of containers ends.
    setContainer(top.get(), leaf.get());
    EXPECT_EQ(vxaxFindAncestor(leaf.get(), [](OBObject*) { return false; }), nullptr);
}

TEST_F(OBObject_VXAccessibilityUtilities, DescendantSearchIsDepthFirstInDocumentOrder) {
    // root: a (a1, a2), b; the search order is root, a, a1, a2, b.
    Ref<UXView> root = named(0), a = named(1), a1 = named(11), a2 = named(12), b = named(2);
    root->addSubview(a.get());
    root->addSubview(b.get());
    a->addSubview(a1.get());
    a->addSubview(a2.get());
    std::vector<int64_t> order;
    EXPECT_EQ(_accessibilityFindDescendant(root.get(), [&order](OBObject* o) {
                  order.push_back(tagOf(Ref<OBObject>(o)));
                  return false;
              }),
              nullptr);
    EXPECT_EQ(order, (std::vector<int64_t>{0, 1, 11, 12, 2}));
    EXPECT_EQ(tagOf(vxaxDescendentOfType(root.get(), obClassOf<UXView>())), 0);
    setIsElement(a2.get(), true);
    EXPECT_EQ(tagOf(vxaxUnignoredDescendant(root.get())), 12);
    EXPECT_EQ(tagOf(obSend<Ref<OBObject>>(root.get(), obSel("vxaxUnignoredDescendant"))), 12);
    setIsElement(root.get(), true);
    EXPECT_EQ(tagOf(vxaxUnignoredDescendant(root.get())), 0) << "the receiver itself";
}

TEST_F(OBObject_VXAccessibilityUtilities, ElementsHideSubviews) {
    Ref<UXView> root = named(0), hidden = named(1);
    root->addSubview(hidden.get());
    Ref<UXAccessibilityElement> first = UXAccessibilityElement::makeWithAccessibilityContainer(root.get());
    Ref<UXAccessibilityElement> second = UXAccessibilityElement::makeWithAccessibilityContainer(root.get());
    setIsElement(first.get(), false);
    setIsElement(second.get(), true);
    setElements(root.get(), {first, second});
    std::vector<OBObject*> seen;
    _accessibilityFindDescendant(root.get(), [&seen](OBObject* o) {
        seen.push_back(o);
        return false;
    });
    EXPECT_EQ(seen, (std::vector<OBObject*>{root.get(), first.get(), second.get()}));
    EXPECT_EQ(vxaxUnignoredDescendant(root.get()), Ref<OBObject>(second));
    EXPECT_EQ(vxaxDescendentOfType(root.get(), obClassOf<UXLabel>()), nullptr);
}
