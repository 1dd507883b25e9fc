/*
 * Creates browsing entries and registers them with the runtime, the identifier through its getter
 * alone and the titles, flags and progress as plain fields.
 */
#include "OBContentItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBContentItem);

// The identifier is set here once; the class has no setter for it.
Ref<OBContentItem> OBContentItem::initWithIdentifier(std::string identifier) {
    return adopt(new OBContentItem(std::move(identifier)));
}

void OBContentItem::obRegister(OBRegistry& r) {
    r.def<OBContentItem, OBObject>("OBContentItem")
        .factory(nullptr)
        .exposed("identifier", &OBContentItem::identifier)
        .ivar("title", &OBContentItem::title)
        .ivar("subtitle", &OBContentItem::subtitle)
        .ivar("container", &OBContentItem::isContainer)
        .ivar("playable", &OBContentItem::isPlayable)
        .ivar("playbackProgress", &OBContentItem::playbackProgress);
}
