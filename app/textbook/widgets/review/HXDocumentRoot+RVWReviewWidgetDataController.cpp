/*
 * Gives the document root its operations on the one stored record per widget, mostly by passing
 * them to a shared RVWReviewRecordStore set up for this entity. The free functions add the
 * record's type to what the store returns, and the fetch also checks its identifier first. The
 * registration at the end offers the same functions by selector, narrowing loosely typed arguments
 * before calling them. No state is kept here besides the store's fixed description; records live
 * in the managed object contexts.
 */
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewWidgetDataController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/review/RVWReviewRecordStore.h"
#include "app/textbook/widgets/review/RVWReviewWidgetData.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS_FN(hxRegisterReviewWidgetDataController);

namespace {

// Used by the store's description and by the identifier check in the fetch, so reports from either
// place name the same file.
constexpr const char* kSource = "Classes/Widgets/Review/RVWReviewWidgetDataController";

// Built on first use and kept for the life of the process; C++ makes this initialization happen
// once even when threads race. The description is static too and declared first, so it is
// destroyed after the store built from it.
const RVWReviewRecordStore& store() {
    static const RVWReviewRecordStore::Kind kind{
        .entityName = RVWReviewWidgetDataEntityName,
        .category = "RVWReviewWidgetDataController",
        .source = kSource,
        .duplicateFormat = "Retrieved multiple sets of metadata for widgetID %s.",
        .createFailure = "Failed to save review widget data.",
        .entitySelector = "p_reviewEntityWithMOC:",
        .fetchSelector = "p_fetchReviewWidgetDataForWidgetID:moc:",
        .createSelector = "reviewWidgetDataForWidgetID:temporaryMOC:",
        .entityLine = 51,
        .createLine = 82,
        .fetchErrorLine = 111,
        .duplicateLine = 115,
        .missingContextLine = 100,
    };
    static const RVWReviewRecordStore records(kind);
    return records;
}

// Gives null when the receiver is not a document root.
HXDocumentRoot* rootOf(OBObject* self) { return dynamic_cast<HXDocumentRoot*>(self); }

}  // namespace

Ref<RVWReviewWidgetData> reviewWidgetDataForWidgetID_temporaryMOC(HXDocumentRoot* root, const std::string& widgetID,
                                                                  OBManagedObjectContext* temporary) {
    // The store deals in records of a general type; the cast restores this one. A null temporary
    // context selects the main one, where an absent record is made.
    return obCast<RVWReviewWidgetData>(store().recordForIdentifier(root, widgetID, temporary));
}

Ref<OBManagedObjectContext> newTemporaryReviewDataMOC(HXDocumentRoot* root) { return RVWReviewRecordStore::newTemporaryContext(root); }

bool mutateReviewWidgetData_block(HXDocumentRoot* root, RVWReviewWidgetData* data, const std::function<void()>& block) {
    return store().mutate(root, data, block);
}

bool removeReviewWidgetData(HXDocumentRoot* root, RVWReviewWidgetData* data) { return store().remove(root, data); }

bool removeReviewWidgetDataForWidgetID(HXDocumentRoot* root, const std::string& widgetID) {
    return store().removeForIdentifier(root, widgetID);
}

// The root is not used: the context alone decides which model the entity is looked up in.
OBEntityDescription* p_reviewEntityWithMOC(HXDocumentRoot*, OBManagedObjectContext* context) {
    return store().entityWithContext(context);
}

Ref<RVWReviewWidgetData> p_fetchReviewWidgetDataForWidgetID_moc(HXDocumentRoot*, const std::string& widgetID,
                                                               OBManagedObjectContext* context) {
    // Tested before the context, so when both arguments are absent just the identifier is
    // reported. A null context is left to the store, which reports it under missingContextLine,
    // 100.
    if (widgetID.empty()) {
        OBAssertionHandler::reportFormat("-[HXDocumentRoot(RVWReviewWidgetDataController) p_fetchReviewWidgetDataForWidgetID:moc:]",
                                         kSource, 101, "invalid nil value for '%s'", "widgetID");
        return nullptr;
    }
    return obCast<RVWReviewWidgetData>(store().fetch(widgetID, context));
}

void hxRegisterReviewWidgetDataController(OBRegistry& r) {
    using Block = std::function<void()>;
    // The unary plus turns each captureless lambda into a plain function pointer, which is why the
    // receiver arrives as a parameter and has to be narrowed with rootOf.
    r.extend("HXDocumentRoot")
        .function("reviewWidgetDataForWidgetID:", +[](OBObject* self, OBSel, std::string widgetID) {
            return reviewWidgetDataForWidgetID(rootOf(self), widgetID);
        })
        .function("reviewWidgetDataForWidgetID:temporaryMOC:", +[](OBObject* self, OBSel, std::string widgetID, OBObject* moc) {
            // An object that is not a context becomes null here, and that means the same as
            // passing none: the main context is used and may gain a record.
            return reviewWidgetDataForWidgetID_temporaryMOC(rootOf(self), widgetID, dynamic_cast<OBManagedObjectContext*>(moc));
        })
        .function("newTemporaryReviewDataMOC", +[](OBObject* self, OBSel) { return newTemporaryReviewDataMOC(rootOf(self)); })
        .function("mutateReviewWidgetData:block:", +[](OBObject* self, OBSel, OBObject* data, Block block) {
            // The selector form returns nothing, so callers who need to know whether the save
            // succeeded use the C++ function; the two removals below drop their result likewise.
            mutateReviewWidgetData_block(rootOf(self), dynamic_cast<RVWReviewWidgetData*>(data), block);
        })
        .function("removeReviewWidgetData:", +[](OBObject* self, OBSel, OBObject* data) {
            removeReviewWidgetData(rootOf(self), dynamic_cast<RVWReviewWidgetData*>(data));
        })
        .function("removeReviewWidgetDataForWidgetID:", +[](OBObject* self, OBSel, std::string widgetID) {
            removeReviewWidgetDataForWidgetID(rootOf(self), widgetID);
        })
        .function("p_reviewEntityWithMOC:", +[](OBObject* self, OBSel, OBObject* moc) {
            // Wraps the plain pointer in a Ref, so the selector returns an object reference as the
            // fetch does.
            return Ref<OBEntityDescription>(p_reviewEntityWithMOC(rootOf(self), dynamic_cast<OBManagedObjectContext*>(moc)));
        })
        .function("p_fetchReviewWidgetDataForWidgetID:moc:", +[](OBObject* self, OBSel, std::string widgetID, OBObject* moc) {
            return p_fetchReviewWidgetDataForWidgetID_moc(rootOf(self), widgetID, dynamic_cast<OBManagedObjectContext*>(moc));
        });
}
