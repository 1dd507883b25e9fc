/*
 * Turns the info's source URL into an opened document and a slide size. Each step leans on the one
 * before: showSize asks swxDocument, which asks bundle, which asks showInfo, and a null at any
 * step comes out as a zero size.
 */
#include "app/textbook/slideshows/HXWShowdeckShowLayout.h"

#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/slideshows/SWXDocumentFactory.h"
#include "app/textbook/slideshows/SWXDocumentProtocol.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWShowdeckShowLayout);

HXWShowdeckShowLayout::~HXWShowdeckShowLayout() = default;

HXWShowdeckShowInfo* HXWShowdeckShowLayout::showInfo() const { return dynamic_cast<HXWShowdeckShowInfo*>(info()); }

Ref<OBBundle> HXWShowdeckShowLayout::bundle() const {
    const HXWShowdeckShowInfo* show = showInfo();
    OBURL* url = show ? show->sourceURL() : nullptr;
    // A URL that isn't a file URL has no path to open, so it is treated like a missing one.
    if (!url || !url->isFileURL()) return nullptr;
    return OBBundle::bundleWithPath(url->path());
}

OBObject* HXWShowdeckShowLayout::swxDocument() {
    if (!_swxDocument)
        if (Ref<OBBundle> b = bundle()) _swxDocument = SWXDocumentFactory::createDocumentWithSWXBundle(b.get());
    // The caller gets a borrowed pointer; this layout holds the reference, and setSwxDocument can
    // replace it.
    return _swxDocument.get();
}

GFSize HXWShowdeckShowLayout::showSize() {
    const auto* document = dynamic_cast<const SWXDocumentProtocol*>(swxDocument());
    return document ? document->showSize() : GFSize{0, 0};
}

void HXWShowdeckShowLayout::obRegister(OBRegistry& r) {
    using C = HXWShowdeckShowLayout;
    r.def<C, RVDContainerLayout>("HXWShowdeckShowLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWShowdeckShowLayout())); })
        .exposed("swxDocument", &C::swxDocument)
        .exposed("setSwxDocument:", &C::setSwxDocument)
        .exposed("showSize", &C::showSize);
}
