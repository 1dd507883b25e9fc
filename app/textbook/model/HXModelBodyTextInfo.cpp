/*
 * Describes a body text box by its settings, while the text itself is fetched from the parent page
 * on request and not stored here. The setters call willModify before they assign, so it runs while
 * the old value is still in place.
 */
#include "HXModelBodyTextInfo.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"

OB_REGISTERS(HXModelBodyTextInfo);

HXModelBodyTextInfo::HXModelBodyTextInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, std::move(geometry)) {}

HXModelBodyTextInfo::~HXModelBodyTextInfo() = default;

Ref<HXModelBodyTextInfo> HXModelBodyTextInfo::makeWithContext_geometry(RVPObjectContext* context,
                                                                       Ref<RVDInfoGeometry> geometry) {
    return adopt(new HXModelBodyTextInfo(context, std::move(geometry)));
}

Ref<HXWPStorage> HXModelBodyTextInfo::bodyStorage() {
    // The direct parent must be the page: without a parent, or with one of another kind, the
    // result is empty.
    auto page = dynamic_cast<HXModelPageInfo*>(parentInfo());
    return page ? page->bodyStorage() : Ref<HXWPStorage>();
}

void HXModelBodyTextInfo::setAutosizes(bool autosizes) {
    // There is no test for an unchanged value, so setting the same one again also calls
    // willModify.
    willModify();
    _autosizes = autosizes;
}

void HXModelBodyTextInfo::setColumnStyle(Ref<RVWPColumnStyle> style) {
    willModify();
    _columnStyle = std::move(style);
}

void HXModelBodyTextInfo::setLineHints(Ref<RVWPLineHintCollection> hints) {
    willModify();
    _lineHints = std::move(hints);
}

void HXModelBodyTextInfo::obRegister(OBRegistry& r) {
    // The column style and line hints are not registered here; C++ callers reach them through the
    // accessors.
    r.def<HXModelBodyTextInfo, RVDDrawableInfo>("HXModelBodyTextInfo")
        .exposed("autosizes", &HXModelBodyTextInfo::autosizes)
        .exposed("bodyStorage", &HXModelBodyTextInfo::bodyStorage)
        .dispatched("layoutClass", &HXModelBodyTextInfo::impl_layoutClass)
        .dispatched("repClass", &HXModelBodyTextInfo::impl_repClass);
}
