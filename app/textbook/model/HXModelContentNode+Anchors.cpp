// A content node's anchors: storage anchors by element ID and CFI fragment, CFIs
// written for positions and ranges and read back, and text found after an anchor.

#include "HXModelContentNode.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

namespace {

// The CFI reader and its inner path reader sit with the package importer, above the model.
const OBSel kComponentCount = obSel("componentCount");
const OBSel kComponentAtIndex = obSel("componentAtIndex:identifier:");
const OBSel kTerminatingOffset = obSel("characterOffsetTerminatingStepIdentifier:");
const OBSel kPathStringNoIds = obSel("pathStringNoIds");
const OBSel kUpdateWithCfiFrag = obSel("updateWithCfiFrag:toIndex:");

template <class R, class... A>
R sendIfAnswered(OBObject* object, OBSel selector, A... args) {
    if (!object || !obRespondsToSelector(object, selector)) return R();
    return obSend<R>(object, selector, args...);
}

template <class Map>
Ref<HXModelStorageAnchor> lookUp(const Map& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Ref<HXModelStorageAnchor>() : it->second;
}

void fillAnchorTable(std::map<std::string, Ref<HXModelStorageAnchor>>& table, const OBValue* value,
                     HXModelContentNode* node) {
    if (!value || !value->isDictionary()) return;
    for (const auto& [key, entry] : value->dictionary())
        if (auto anchor = entry.objectAs<HXModelStorageAnchor>()) {
            anchor->setContentNode(node);
            table[key.str()] = std::move(anchor);
        }
}

std::string packageFileName(const std::string& packagePath) {
    std::string_view path = packagePath;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void HXModelContentNode::takeAnchorTablesLocked(OBDictionary& anchors) {
    clearAnchorTablesLocked();
    fillAnchorTable(_anchorTables.byAnchorID, anchors.find(HXStorageAnchorsForAnchorIDKey), this);
    fillAnchorTable(_anchorTables.byCfiFrag, anchors.find(HXStorageAnchorsForCfiFragKey), this);
    fillAnchorTable(_anchorTables.textChildByCfiFrag, anchors.find(HXTextChildOffsetStorageAnchorsForCfiFragKey), this);
    if (const OBValue* ids = anchors.find(HXAnchorForCfiFragKey); ids && ids->isDictionary())
        for (const auto& [fragment, id] : ids->dictionary())
            if (id.isString()) _anchorTables.anchorIDForCfiFrag[fragment.str()] = id.string();
    for (std::string_view key : {HXStorageAnchorsForAnchorIDKey, HXStorageAnchorsForCfiFragKey,
                                 HXTextChildOffsetStorageAnchorsForCfiFragKey, HXAnchorForCfiFragKey}) {
        _anchorTables.delivered = _anchorTables.delivered || anchors.contains(key);
        anchors.erase(key);
    }
}

void HXModelContentNode::setStorageAnchor_forAnchorId(const Ref<HXModelStorageAnchor>& anchor, const std::string& anchorID) {
    if (!anchor) return;
    if (anchor->contentNode().get() != this)
        RVU_ASSERT_FAILURE("-[HXModelContentNode setStorageAnchor:forAnchorId:]",
                           "HXModelStorageAnchor.context should match HXModelContentNodeBody.context");
    willModify();
    std::lock_guard hold(_loadStateLock);
    _anchorTables.byAnchorID[anchorID] = anchor;
}

void HXModelContentNode::setStorage_range_forAnchorId(OBObject* storage, OBRange range, const std::string& anchorID) {
    setStorageAnchor_forAnchorId(
        HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(this, nodeUniqueIDForInfo(storage), range),
        anchorID);
}

Ref<HXModelStorageAnchor> HXModelContentNode::storageAnchorForAnchorId(const std::string& anchorID) {
    willRead();
    std::lock_guard hold(_loadStateLock);
    return lookUp(_anchorTables.byAnchorID, anchorID);
}

void HXModelContentNode::setStorageAnchorsForAnchorIDs(const std::map<std::string, Ref<HXModelStorageAnchor>>& anchors) {
    willModify();
    std::lock_guard hold(_loadStateLock);
    _anchorTables.byAnchorID.clear();
    for (const auto& [id, anchor] : anchors) {
        if (!anchor) continue;
        anchor->setContentNode(this);
        _anchorTables.byAnchorID[id] = anchor;
    }
}

Ref<HXModelStorageAnchor> HXModelContentNode::storageAnchorForCfiFrag(const std::string& fragment) {
    willRead();
    std::lock_guard hold(_loadStateLock);
    if (auto anchor = lookUp(_anchorTables.byCfiFrag, fragment)) return anchor;
    return lookUp(_anchorTables.textChildByCfiFrag, fragment);
}

Ref<HXModelStorageAnchor> HXModelContentNode::storageAnchorForNodeRelativePageIndex(uint64_t index) {
    HXPresentationType* type = paginatedPresentationType();
    Ref<HXModelPageInfo> page = pageInfoAtRelativeIndex(index, type);
    if (!page) return {};
    OBRange range = page->bodyStorageRange();
    if (range.location == OBNotFound) {
        // Pages the background pagination made keep their ranges in its results.
        static const OBSel hintSel = obSel("hintRangeForRelativePageIndex:");
        Ref<OBObject> result = paginationResult();
        if (!result || !obRespondsToSelector(result.get(), hintSel)) return {};
        range = obSend<OBRange>(result.get(), hintSel, index);
        if (range.location == OBNotFound) return {};
    }
    Ref<HXWPStorage> storage = page->bodyStorage();
    return HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
        this, storage ? nodeUniqueIDForInfo_forPresentationType(storage.get(), type) : std::string(), range);
}

std::string HXModelContentNode::cfiFragWithOffset_storageUID(uint64_t offset, const std::string& storageUID) {
    willRead();
    std::lock_guard hold(_loadStateLock);
    const std::string* best = nullptr;
    uint64_t bestDistance = OBNotFound;
    for (const auto& [fragment, anchor] : _anchorTables.byCfiFrag) {
        if (!anchor || anchor->storageUID() != storageUID) continue;
        const uint64_t location = anchor->range().location;
        if (location > offset) continue;
        if (offset - location < bestDistance) {
            best = &fragment;
            bestDistance = offset - location;
            if (bestDistance == 0) break;
        }
    }
    if (!best) return {};
    std::string written = *best;
    if (auto id = _anchorTables.anchorIDForCfiFrag.find(*best); id != _anchorTables.anchorIDForCfiFrag.end())
        written += "[" + id->second + "]";
    return obStringWithFormat("%@:%ld", written, static_cast<long>(bestDistance));
}

Ref<HXModelStorageAnchor> HXModelContentNode::anchorForInnerPath(OBObject* reader) {
    const uint64_t count = sendIfAnswered<uint64_t>(reader, kComponentCount);
    if (count == 0) return {};
    auto byID = [&](const std::string& id) {
        std::lock_guard hold(_loadStateLock);
        return id.empty() ? Ref<HXModelStorageAnchor>() : lookUp(_anchorTables.byAnchorID, id);
    };
    std::string terminatingID;
    const uint64_t offset = sendIfAnswered<uint64_t>(reader, kTerminatingOffset, &terminatingID);
    if (auto anchor = byID(terminatingID)) return anchor->anchorMovedBy(offset);
    if (auto anchor = storageAnchorForCfiFrag(sendIfAnswered<std::string>(reader, kPathStringNoIds)))
        return anchor->anchorMovedBy(offset);

    // Towards the root, a step at a time: the step's own id first, then the shortened path.
    std::vector<std::string> steps;
    for (uint64_t i = 0; i < count; ++i) {
        std::string ignored;
        steps.push_back(std::to_string(sendIfAnswered<int64_t>(reader, kComponentAtIndex, i, &ignored)));
    }
    Ref<HXModelStorageAnchor> found;
    uint64_t level = count - 1;
    for (; level >= 1 && !found; --level) {
        std::string stepID;
        sendIfAnswered<int64_t>(reader, kComponentAtIndex, level - 1, &stepID);
        found = byID(stepID);
        if (!found) {
            std::string fragment = steps[0];
            for (uint64_t i = 1; i < level; ++i) fragment += "/" + steps[i];
            found = storageAnchorForCfiFrag(fragment);
        }
        if (found) break;
    }
    if (!found) return {};
    const std::string fragment = cfiFragWithOffset_storageUID(found->range().location, found->storageUID());
    if (!fragment.empty() && sendIfAnswered<bool>(reader, kUpdateWithCfiFrag, fragment, level))
        if (auto anchor = storageAnchorForCfiFrag(sendIfAnswered<std::string>(reader, kPathStringNoIds))) {
            std::string ignored;
            return anchor->anchorMovedBy(sendIfAnswered<uint64_t>(reader, kTerminatingOffset, &ignored));
        }
    // A copy, so a caller that widens it leaves the node's table alone.
    return found->anchorMovedBy(0);
}

Ref<HXModelStorageAnchor> HXModelContentNode::storageAnchorForCfiInnerPathReader(OBObject* reader) {
    willRead();
    return anchorForInnerPath(reader);
}

Ref<HXModelStorageAnchor> HXModelContentNode::storageAnchorForCfiReader(OBObject* reader) {
    willRead();
    static const OBSel startSel = obSel("innerPathReader"), endSel = obSel("innerPathMaxRangeReader");
    Ref<HXModelStorageAnchor> start = anchorForInnerPath(sendIfAnswered<Ref<OBObject>>(reader, startSel).get());
    Ref<OBObject> endReader = sendIfAnswered<Ref<OBObject>>(reader, endSel);
    Ref<HXModelStorageAnchor> end = endReader ? anchorForInnerPath(endReader.get()) : nullptr;
    if (!start || !end) return start;
    if (start->storageUID() != end->storageUID()) {
        RVU_ASSERT_FAILURE("-[HXModelContentNode storageAnchorForCfiReader:]",
                           "Cannot resolve a modelStorageAnchorRange across storages.");
        return start;
    }
    const uint64_t low = std::min(start->range().location, end->range().location);
    const uint64_t high = std::max(start->range().location, end->range().location);
    start->setRange({low, high - low});
    return start;
}

std::string HXModelContentNode::cfiBase() const {
    std::lock_guard hold(_loadStateLock);
    return _cfiBase;
}

void HXModelContentNode::setCfiBase(std::string base) {
    willModify();
    std::lock_guard hold(_loadStateLock);
    _cfiBase = std::move(base);
    _hasCfiBase = true;
}

std::string HXModelContentNode::cfiForOffset_storageUID(uint64_t offset, const std::string& storageUID) {
    willRead();
    static const OBSel writeSel = obSel("cfiWithFilename:base:innerComponents:");
    const std::string fragment = cfiFragWithOffset_storageUID(offset, storageUID);
    return sendIfAnswered<std::string>(obClassNamed("HXCFIReader"), writeSel, packageFileName(orivanePubURL()), cfiBase(),
                                       fragment);
}

std::string HXModelContentNode::cfiForRange_storageUID_includeFilename(OBRange range, const std::string& storageUID,
                                                                       bool includeFilename) {
    willRead();
    if (range.length == 0) return cfiForOffset_storageUID(range.location, storageUID);
    const uint64_t end = range.location >= OBNotFound - range.length ? OBNotFound : range.location + range.length;
    const std::string first = cfiFragWithOffset_storageUID(range.location, storageUID);
    const std::string second = cfiFragWithOffset_storageUID(end, storageUID);
    if (first.empty() || second.empty()) return {};
    static const OBSel writeSel = obSel("cfiRangeWithFilename:base:innerComponents1:innerComponents2:");
    return sendIfAnswered<std::string>(obClassNamed("HXCFIReader"), writeSel,
                                       includeFilename ? packageFileName(orivanePubURL()) : std::string(), cfiBase(),
                                       first, second);
}

Ref<HXModelStorageAnchor> HXModelContentNode::storageAnchorAfterAnchor_forNthInstance_ofSearchString_presentationType(
    const Ref<HXModelStorageAnchor>& anchor, uint64_t n, const std::string& searchString, HXPresentationType* type) {
    if (!anchor) return {};
    Ref<HXModelContentNodeBody> body = bodyForReadingForPresentationType(type);
    Ref<HXWPStorage> storage = body ? obCast<HXWPStorage>(body->infoForNodeUniqueID(anchor->storageUID())) : nullptr;
    if (!storage || n == 0) return anchor;
    const uint64_t length = storage->length();
    uint64_t from = anchor->range().location;
    for (uint64_t found = 1; from <= length; ++found) {
        const OBRange hit = storage->rangeOfString_searchOptions_range(searchString, 1, {from, length - from});
        if (hit.location == OBNotFound || hit.length == 0) break;
        if (found == n)
            return HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(anchor->contentNode().get(),
                                                                                      anchor->storageUID(), hit);
        from = hit.location + hit.length;
    }
    return anchor;
}
