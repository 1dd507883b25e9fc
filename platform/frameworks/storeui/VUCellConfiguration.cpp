/*
 * Makes row configurations from a runtime class and fills table cells from their page item.
 * makeWithClass_item_context checks the class, makes the instance and then attaches item and
 * context. The public rowHeight and configureCell send selectors, so the implementation registered
 * for the object's own class answers, and the tall row builds on the plain one.
 */
#include "platform/frameworks/storeui/VUCellConfiguration.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(VUCellConfigurationContext);
OB_REGISTERS(VUCellConfiguration);
OB_REGISTERS(VUTallLinkCellConfiguration);

void VUCellConfigurationContext::setPlaceholderImage(UXImage* image) { _placeholder = Ref<UXImage>(image); }

void VUCellConfigurationContext::obRegister(OBRegistry& r) {
    r.def<VUCellConfigurationContext, OBObject>("VUCellConfigurationContext")
        .property("placeholderImage", &VUCellConfigurationContext::placeholderImage, &VUCellConfigurationContext::setPlaceholderImage);
}

Ref<VUCellConfiguration> VUCellConfiguration::makeWithClass_item_context(OBClass* cls, VUStructuredPageItem* item,
                                                                         VUCellConfigurationContext* context) {
    // A null class or one outside this family is never instantiated; the null it leaves here
    // passes through the cast and comes back as a null result.
    Ref<OBObject> made = cls && cls->isSubclassOf(obClassOf<VUCellConfiguration>()) ? cls->makeInstance() : nullptr;
    Ref<VUCellConfiguration> c = obCast<VUCellConfiguration>(made);
    if (!c) return nullptr;
    // The factories take no arguments, so item and context are attached only now; a subclass's
    // constructor cannot read them yet. A null item is accepted, and configureCell then leaves the
    // cell alone.
    c->_item = Ref<VUStructuredPageItem>(item);
    c->_context = Ref<VUCellConfigurationContext>(context);
    return c;
}

// Through the base type a tall link row still answers 88 and a plain one 44, since the selector is
// looked up on the object's class.
GFFloat VUCellConfiguration::rowHeight() { return obSend<GFFloat>(this, OB_SEL("rowHeight")); }

void VUCellConfiguration::configureCell(UXTableViewCell* cell) { obSend<void>(this, OB_SEL("configureCell:"), cell); }

void VUCellConfiguration::impl_configureCell(UXTableViewCell* cell) {
    if (!cell || !_item) return;
    cell->textLabel()->setText(_item->title());
    // A cell without a detail label shows the title alone.
    if (UXLabel* detail = cell->detailTextLabel()) detail->setText(_item->subtitle());
}

void VUTallLinkCellConfiguration::impl_configureCell(UXTableViewCell* cell) {
    // Called by its qualified name: sending "configureCell:" here would come straight back to this
    // method.
    VUCellConfiguration::impl_configureCell(cell);
    // Without a context the image view keeps what it had; a context with no placeholder hands it a
    // null image.
    if (cell && cell->imageView() && context()) cell->imageView()->setImage(Ref<UXImage>(context()->placeholderImage()));
}

void VUCellConfiguration::obRegister(OBRegistry& r) {
    r.def<VUCellConfiguration, OBObject>("VUCellConfiguration")
        .factory([] { return Ref<OBObject>(adopt(new VUCellConfiguration())); })
        .dispatched("rowHeight", &VUCellConfiguration::impl_rowHeight)
        .dispatched("configureCell:", &VUCellConfiguration::impl_configureCell)
        .exposed("context", &VUCellConfiguration::context)
        .exposed("item", &VUCellConfiguration::item);
}

void VUTallLinkCellConfiguration::obRegister(OBRegistry& r) {
    // Naming VUCellConfiguration as the parent is what lets this class pass the subclass check in
    // makeWithClass_item_context.
    r.def<VUTallLinkCellConfiguration, VUCellConfiguration>("VUTallLinkCellConfiguration")
        .factory([] { return Ref<OBObject>(adopt(new VUTallLinkCellConfiguration())); })
        .dispatched("rowHeight", &VUTallLinkCellConfiguration::impl_rowHeight)
        .dispatched("configureCell:", &VUTallLinkCellConfiguration::impl_configureCell);
}
