/*
 * Gives a document root its calls for finding, creating, changing and removing the saved response
 * to a review question. The work is done by one shared record store, described here by its entity
 * name, log texts and selector names; these functions pass their arguments on to it and cast the
 * records that come back to RVWReviewResponse. The same calls are registered on HXDocumentRoot as
 * runtime methods, whose lambdas turn plain objects into typed pointers and then call the C++
 * functions.
 */
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/review/RVWReviewRecordStore.h"
#include "app/textbook/widgets/review/RVWReviewAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "app/textbook/widgets/review/RVWReviewWidgetData.h"

#include "platform/core/OBRegistry.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"

OB_REGISTERS_FN(hxRegisterReviewResponseController);

namespace {

// One store serves every document root, since the root comes in as an argument where it is needed.
// Both statics are built on first use and last until the program ends, so the store can rely on
// its description. The selector names in it match those registered at the end of the file, so a
// rename must be made in both places.
const RVWReviewRecordStore& store() {
    static const RVWReviewRecordStore::Kind kind{
        .entityName = RVWReviewResponseEntityName,
        .category = "RVWReviewResponseController",
        .source = "Classes/Widgets/Review/RVWReviewResponseController",
        .duplicateFormat = "Retrieved multiple responses for questionID %s.",
        .createFailure = "Failed to save review response data.",
        .entitySelector = "p_responseEntityWithMOC:",
        .fetchSelector = "p_fetchResponseForQuestionID:moc:",
        .createSelector = "responseForQuestionID:temporaryMOC:",
        .entityLine = 69,
        .createLine = 119,
        .fetchErrorLine = 85,
        .duplicateLine = 89,
        .missingContextLine = 0,
    };
    static const RVWReviewRecordStore records(kind);
    return records;
}

// Gives null when the receiver is not a document root, and that null is passed on as the root.
HXDocumentRoot* rootOf(OBObject* self) { return dynamic_cast<HXDocumentRoot*>(self); }

}  // namespace

Ref<RVWReviewResponse> responseForQuestionID_temporaryMOC(HXDocumentRoot* root, const std::string& questionID,
                                                          OBManagedObjectContext* temporary) {
    // The store deals in records of no particular kind, so the cast is what makes the result a
    // review response.
    return obCast<RVWReviewResponse>(store().recordForIdentifier(root, questionID, temporary));
}

Ref<OBManagedObjectContext> newTemporateReviewResponseMOC(HXDocumentRoot* root) { return RVWReviewRecordStore::newTemporaryContext(root); }

// The change is made inside the block, which goes to the store together with the response instead
// of being run here.
bool mutateResponse_block(HXDocumentRoot* root, RVWReviewResponse* response, const std::function<void()>& block) {
    return store().mutate(root, response, block);
}

bool removeResponse(HXDocumentRoot* root, RVWReviewResponse* response) { return store().remove(root, response); }

// Works from the ID alone, so a caller need not obtain the response first.
bool removeResponseForQuestionID(HXDocumentRoot* root, const std::string& questionID) {
    return store().removeForIdentifier(root, questionID);
}

OBEntityDescription* p_responseEntityWithMOC(HXDocumentRoot*, OBManagedObjectContext* context) {
    return store().entityWithContext(context);
}

// The root plays no part: the lookup depends only on the question ID and the context given.
Ref<RVWReviewResponse> p_fetchResponseForQuestionID_moc(HXDocumentRoot*, const std::string& questionID,
                                                        OBManagedObjectContext* context) {
    return obCast<RVWReviewResponse>(store().fetch(questionID, context));
}

Ref<RVWReviewWidgetData> p_reviewWidgetDataForResponse(HXDocumentRoot*, RVWReviewResponse*) { return nullptr; }

void hxRegisterReviewResponseController(OBRegistry& r) {
    using Block = std::function<void()>;
    // The class is extended by its runtime name. Object arguments arrive as plain OBObject
    // pointers, and the dynamic casts turn one of the wrong class into null.
    r.extend("HXDocumentRoot")
        .function("responseForQuestionID:", +[](OBObject* self, OBSel, std::string questionID) {
            return responseForQuestionID(rootOf(self), questionID);
        })
        .function("responseForQuestionID:temporaryMOC:", +[](OBObject* self, OBSel, std::string questionID, OBObject* moc) {
            // A context of another class arrives as null, the same as when none is given.
            return responseForQuestionID_temporaryMOC(rootOf(self), questionID, dynamic_cast<OBManagedObjectContext*>(moc));
        })
        .function("newTemporateReviewResponseMOC", +[](OBObject* self, OBSel) { return newTemporateReviewResponseMOC(rootOf(self)); })
        .function("mutateResponse:block:", +[](OBObject* self, OBSel, OBObject* response, Block block) {
            // The C++ function returns a bool but this lambda does not pass it on, and neither do
            // the two removal methods below; a caller that needs the result must use the C++
            // functions.
            mutateResponse_block(rootOf(self), dynamic_cast<RVWReviewResponse*>(response), block);
        })
        .function("removeResponse:", +[](OBObject* self, OBSel, OBObject* response) {
            removeResponse(rootOf(self), dynamic_cast<RVWReviewResponse*>(response));
        })
        .function("removeResponseForQuestionID:", +[](OBObject* self, OBSel, std::string questionID) {
            removeResponseForQuestionID(rootOf(self), questionID);
        })
        .function("p_responseEntityWithMOC:", +[](OBObject* self, OBSel, OBObject* moc) {
            // The C++ function returns a bare pointer, so it is wrapped in a Ref to give the
            // runtime caller a counted reference.
            return Ref<OBEntityDescription>(p_responseEntityWithMOC(rootOf(self), dynamic_cast<OBManagedObjectContext*>(moc)));
        })
        .function("p_fetchResponseForQuestionID:moc:", +[](OBObject* self, OBSel, std::string questionID, OBObject* moc) {
            return p_fetchResponseForQuestionID_moc(rootOf(self), questionID, dynamic_cast<OBManagedObjectContext*>(moc));
        })
        .function("p_reviewWidgetDataForResponse:", +[](OBObject*, OBSel, OBObject*) { return Ref<OBObject>(); });
}
