/*
 * Changes one stored annotation and can swap the change out and in again. A commit finds the
 * record by UUID, takes a snapshot of the observed values, runs the block and records what
 * differs. The recorded keys decide which dependent fields are rewritten, and a second recording
 * picks up those rewrites. Undo and redo are one and the same exchange of recorded values and two
 * dates with the record, so they rely on what a commit or the setters have stored.
 */
#include "HXUpdateAnnotationAction.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXAnnotation.h"
#include "HXAnnotationChangeList.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"

OB_REGISTERS(HXUpdateAnnotationAction);

namespace {

constexpr const char* kMethod = "-[HXUpdateAnnotationAction commitWithChangeList:annotationHost:moc:]";

// Read by key, so that an absent value stays null both in the comparison and when undo writes it
// back.
std::map<std::string, OBValue> valuesOf(DXAnnotation* annotation) {
    std::map<std::string, OBValue> values;
    for (const std::string& key : HXUpdateAnnotationAction::observedKeys()) values[key] = annotation->valueForKey(key);
    return values;
}

// The text storage an info of the node is, in the presentation; null for anything else.
Ref<HXWPStorage> textStorage(HXModelContentNode* node, const std::string& storageID, HXPresentationType* type) {
    return Ref<HXWPStorage>(dynamic_cast<HXWPStorage*>(node->infoForNodeUniqueID_forPresentationType(storageID, type).get()));
}

}  // namespace

// The list may be null, and then nothing is registered. A record without a content node is filed
// under the empty ID.
void hxRegisterAnnotationChanged(DXAnnotation* annotation, HXAnnotationChangeList* list) {
    if (list)
        list->registerAnnotationChangedWithUUID_inContentNodeWithID(annotation->annotationUuid(),
                                                                    hx_annotationContentNodeID(annotation).value_or(std::string()));
}

const std::vector<std::string>& HXUpdateAnnotationAction::observedKeys() {
    // A key missing here is never recorded by a commit, so undo would not restore it and
    // maintainIntegrity would not notice it. The two modification dates are left out because they
    // have fields of their own.
    static const std::vector<std::string> keys{
        "annotationType", "annotationLocation", "annotationNote", "annotationRepresentativeText", "annotationSelectedText",
        "annotationStyle", "annotationIsUnderline", "plLocationRangeStart", "plLocationRangeEnd", "plAbsolutePhysicalLocation",
        "plStorageUUID", "plUserData"};
    return keys;
}

Ref<HXUpdateAnnotationAction> HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(DXAnnotation* annotation,
                                                                                                 HXModelContentNode* node,
                                                                                                 UpdateBlock block) {
    // A null record gives no action. The node may be null: a commit then still records what the
    // block changed but rewrites no dependent field.
    if (!annotation) return nullptr;
    Ref<HXUpdateAnnotationAction> action = adopt(new HXUpdateAnnotationAction());
    action->_annotationUuid = annotation->annotationUuid();
    action->_contentNode = Ref<HXModelContentNode>(node);
    action->_updateBlock = std::move(block);
    return action;
}

void HXUpdateAnnotationAction::recordChanges(DXAnnotation* annotation, const std::map<std::string, OBValue>& before) {
    // Both calls in a commit pass the same snapshot, so a value recorded by the second is still
    // the one from before the block.
    for (const auto& [key, old] : before)
        if (!_changedProperties.count(key) && !(annotation->valueForKey(key) == old)) _changedProperties[key] = old;
}

void HXUpdateAnnotationAction::commitWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                       OBManagedObjectContext* moc) {
    // Deleted records are included, so a record marked deleted can still be updated. With no host
    // or no record the commit stops here and the block stays unrun.
    Ref<DXAnnotation> a = host ? host->annotationForUUID_includeDeleted_moc(_annotationUuid, true, moc) : nullptr;
    if (!a) return;
    // maintainIntegrity takes a recorded key to mean that this block changed it, so entries from
    // earlier must go first.
    _changedProperties.clear();
    // Both dates are read before the block can touch them; undo writes them back even when no
    // observed key changed.
    _modificationDate = a->annotationModificationDate();
    _userModificationDate = a->valueForKey("userModificationDate");
    const std::map<std::string, OBValue> before = valuesOf(a.get());
    // Run once: undo and redo swap values, so what the block holds is let go of here.
    if (UpdateBlock block = std::move(_updateBlock)) block(a.get());
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. A second
    // commit finds no block to run.
    _updateBlock = nullptr;
    recordChanges(a.get(), before);
    // Has to sit between the two recordings: it reads the first to see what the block changed, and
    // the second catches the location, text and pages it rewrites. Without the second, undo would
    // leave those at the new place.
    maintainIntegrity(a.get());
    recordChanges(a.get(), before);
    hxRegisterAnnotationChanged(a.get(), list);
}

void HXUpdateAnnotationAction::maintainIntegrity(DXAnnotation* a) {
    const int32_t type = a->annotationType();
    // For a bookmark or placeholder a changed page leads, and the location and text are derived
    // from it. The branch returns, so a range changed in the same block does not also go through
    // applyStorageRangeChange.
    if ((type == HXAnnotationKindBookmark || type == HXAnnotationKindPlaceholder) && recorded("plAbsolutePhysicalLocation")) {
        if (recorded("annotationLocation")) RVU_ASSERT_FAILURE(kMethod, "possible conflict setting annotationLocation");
        if (recorded("annotationRepresentativeText"))
            RVU_ASSERT_FAILURE(kMethod, "possible conflict setting annotationRepresentativeText");
        applyPageChange(a);
        return;
    }
    // For another type nothing is derived, but the block's own changes stay in the record and stay
    // recorded for undo.
    if (type != HXAnnotationKindBookmark && type != HXAnnotationKindPlaceholder && type != HXAnnotationKindHighlight) {
        RVU_ASSERT_FAILURE(kMethod, "unexpected annotation type: %d", type);
        return;
    }
    // A block that changed only the note or the style stops here, and so does one that changed
    // only a highlight's page.
    if (!recorded("plLocationRangeStart") && !recorded("plLocationRangeEnd") && !recorded("plStorageUUID")) return;
    if (recorded("annotationLocation")) RVU_ASSERT_FAILURE(kMethod, "possible conflict setting annotationLocation");
    if (recorded("annotationRepresentativeText")) RVU_ASSERT_FAILURE(kMethod, "possible conflict setting annotationRepresentativeText");
    if (recorded("plAbsolutePhysicalLocation")) RVU_ASSERT_FAILURE(kMethod, "possible conflict setting plAbsolutePhysicalLocation");
    applyStorageRangeChange(a);
}

void HXUpdateAnnotationAction::applyPageChange(DXAnnotation* a) {
    if (!_contentNode) return;
    // Here the absolute page gives the relative one; applyStorageRangeChange works the other way,
    // from the range to the relative page and from that to the absolute one.
    hx_setContentNodeRelativePageIndex(a, _contentNode->relativePageIndexForAbsolutePageIndex(hx_absolutePhysicalPageIndex(a)));
    const OBRange range = hx_annotationStorageRange(a);
    const std::string storageID = hx_annotationStorageIDWithoutContentNodeID(a).value_or(std::string());
    Ref<HXWPStorage> storage = Ref<HXWPStorage>(dynamic_cast<HXWPStorage*>(_contentNode->infoForNodeUniqueID(storageID).get()));
    if (!storage)
        storage = textStorage(_contentNode.get(), storageID,
                              HXPresentationType::flowPresentationTypeInContext(_contentNode->context()).get());
    updateLocationAndContext(a, storage.get(), storageID, range);
    // Without a range or a text, the stored texts would still describe the old place, so they are
    // cleared. The location has been rewritten by then.
    if (range.location == OBNotFound || !storage) {
        a->setValue_forKey(OBValue(), "annotationRepresentativeText");
        hx_setSelectionPreContextText(a, std::nullopt);
        hx_setSelectionPostContextText(a, std::nullopt);
    }
}

void HXUpdateAnnotationAction::applyStorageRangeChange(DXAnnotation* a) {
    OBRange range = hx_annotationStorageRange(a);
    if (range.location == OBNotFound || !_contentNode) return;
    const std::string storageID = hx_annotationStorageIDWithoutContentNodeID(a).value_or(std::string());
    RVPObjectContext* context = _contentNode->context();
    Ref<HXWPStorage> storage = textStorage(_contentNode.get(), storageID,
                                           HXPresentationType::paginatedPresentationTypeInContext(context).get());
    if (!storage)
        storage = textStorage(_contentNode.get(), storageID, HXPresentationType::flowPresentationTypeInContext(context).get());
    if (!storage) return;
    if (storage->length() < hxSaturatingRangeEnd(range)) {
        // A range from sync may run past the text: it is cut to the text, so what is stored can be drawn.
        RVU_ASSERT_FAILURE(kMethod, "annotation has an invalid storage range");
        // With a text of 40 characters, {25, 1000} becomes start 25 and length min(1025, 40) - 25
        // = 15, and {50, 5} becomes start 40 and length 0. Cutting the start as well keeps the
        // unsigned subtraction from going below zero.
        const uint64_t start = std::min(range.location, storage->length());
        range = {start, std::min(hxSaturatingRangeEnd(range), storage->length()) - start};
        hx_setAnnotationStorageRange(a, range);
    }
    // Only the start of the range picks the page, so a highlight that crosses a page break belongs
    // to the page it begins on.
    hx_setContentNodeRelativePageIndex(a, _contentNode->relativePageIndexForCharacterIndex_forInfo(range.location, storage.get()));
    const uint64_t relative = hx_contentNodeRelativePageIndex(a);
    // OBNotFound is passed on as it is, not looked up as if it were a page index. The lookup uses
    // the paginated presentation even when the text was found in the flow one.
    hx_setAbsolutePhysicalPageIndex(
        a, relative == OBNotFound ? OBNotFound
                                  : _contentNode->absolutePageIndexForRelativePageIndex_forPresentationType(
                                        relative, HXPresentationType::paginatedPresentationTypeInContext(context).get()));
    updateLocationAndContext(a, storage.get(), storageID, range);
}

void HXUpdateAnnotationAction::updateLocationAndContext(DXAnnotation* a, OBObject* info, const std::string& storageID,
                                                        OBRange range) {
    // Written before the checks below, so a record without a range or a text still gets its
    // location updated.
    a->setAnnotationLocation(_contentNode->cfiForRange_storageUID_includeFilename(range, storageID, true));
    auto* storage = dynamic_cast<HXWPStorage*>(info);
    if (!storage || range.location == OBNotFound) return;
    // applyStorageRangeChange has already cut its range; applyPageChange passes the stored range
    // uncut, and this check is for that case.
    if (storage->length() < hxSaturatingRangeEnd(range)) {
        RVU_ASSERT_FAILURE(kMethod, "annotation has an invalid storage range");
        return;
    }
    std::string prefix, suffix;
    // A highlight's context lies around the whole selection, that of other types around its start:
    // {12, 6} is used as {12, 0}. The representative text below still takes the full range.
    const OBRange selection = a->annotationType() == HXAnnotationKindHighlight ? range : OBRange{range.location, 0};
    storage->contextualStringsForSelection_prefix_suffix(selection, &prefix, &suffix);
    a->setAnnotationRepresentativeText(storage->stringEquivalentFromRange(range));
    hx_setSelectionPreContextText(a, prefix);
    hx_setSelectionPostContextText(a, suffix);
}

void HXUpdateAnnotationAction::swap(HXAnnotationChangeList* list, HXAnnotationHost* host, OBManagedObjectContext* moc) {
    Ref<DXAnnotation> a = host ? host->annotationForUUID_includeDeleted_moc(_annotationUuid, true, moc) : nullptr;
    if (!a) return;
    const OBDate modified = a->annotationModificationDate();
    const OBValue userModified = a->valueForKey("userModificationDate");
    std::map<std::string, OBValue> current;
    // The record's values are all collected before any is overwritten, as they become the next
    // swap's. If start 2 is recorded and the record has 12, undo writes 2 and keeps 12; redo then
    // writes 12 and keeps 2. No integrity pass is needed, because derived values that changed were
    // recorded too.
    for (const auto& [key, value] : _changedProperties) current[key] = a->valueForKey(key);
    for (const auto& [key, value] : _changedProperties) a->setValue_forKey(value, key);
    // The dates go in after the values, so the recorded ones stand whatever writing the values did
    // to them.
    a->setValue_forKey(OBValue(_modificationDate), "annotationModificationDate");
    a->setValue_forKey(_userModificationDate, "userModificationDate");
    _changedProperties = std::move(current);
    _modificationDate = modified;
    _userModificationDate = userModified;
    hxRegisterAnnotationChanged(a.get(), list);
}

void HXUpdateAnnotationAction::undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                     OBManagedObjectContext* moc) {
    // Nothing here tells the directions apart: a second undo in a row would put the new values
    // back, so the caller has to alternate undo and redo.
    swap(list, host, moc);
}
void HXUpdateAnnotationAction::redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost* host,
                                                                     OBManagedObjectContext* moc) {
    swap(list, host, moc);
}

void HXUpdateAnnotationAction::obRegister(OBRegistry& r) {
    r.def<HXUpdateAnnotationAction, OBObject>("HXUpdateAnnotationAction")
        .adopts("HXAnnotationAction")
        .exposed("annotationUuid", &HXUpdateAnnotationAction::annotationUuid);
}
