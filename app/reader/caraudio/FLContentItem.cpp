/*
 * Builds, describes and registers the entries of the browse tree; the entries are plain data that
 * the content manager fills in.
 */
#include "FLContentItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(FLContentItem);

// The constructor is private, so entries are made here, and adopt hands the new object to the
// returned Ref.
Ref<FLContentItem> FLContentItem::initWithIdentifier(std::string identifier) { return adopt(new FLContentItem(std::move(identifier))); }

std::string FLContentItem::description() const {
    auto yes = [](bool b) { return std::string(b ? "YES" : "NO"); };
    // The counts are cast to match the %lu conversions on every platform.
    return obStringWithFormat("%@ : identifier=%@ assetID=%@; subitemCount=%lu playable=%@ container=%@ chapterIndex=%lu resumePrevious=%@",
                              OBContentItem::description(), identifier(), fl_assetID, uint64_t(fl_subContentItems.size()), yes(isPlayable),
                              yes(isContainer), uint64_t(fl_chapterIndex), yes(fl_resumePrevious));
}

void FLContentItem::obRegister(OBRegistry& r) {
    r.def<FLContentItem, OBContentItem>("FLContentItem")
        .factory(nullptr)
        .ivar("fl_assetID", &FLContentItem::fl_assetID)
        .ivar("fl_chapterIndex", &FLContentItem::fl_chapterIndex)
        .ivar("fl_resumePrevious", &FLContentItem::fl_resumePrevious);
}
