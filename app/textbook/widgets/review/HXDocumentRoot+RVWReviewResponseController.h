#pragma once
// The document root's operations on review questions' stored responses: one
// per question the reader has touched, found by its question identifier in the
// book's user-data store. The main context is the one written to; a temporary
// context only reads, and so never makes a record.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class HXDocumentRoot;
class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;
class RVWReviewResponse;
class RVWReviewWidgetData;

// "responseForQuestionID:temporaryMOC:": with a temporary context a fetch there only; without one the
// response is made (and committed) when there is none.
Ref<RVWReviewResponse> responseForQuestionID_temporaryMOC(HXDocumentRoot* root, const std::string& questionID,
                                                          OBManagedObjectContext* temporary);
inline Ref<RVWReviewResponse> responseForQuestionID(HXDocumentRoot* root, const std::string& questionID) {
    return responseForQuestionID_temporaryMOC(root, questionID, nullptr);
}
// "newTemporateReviewResponseMOC" (so spelled by its callers): owned by the caller; none without a store.
Ref<OBManagedObjectContext> newTemporateReviewResponseMOC(HXDocumentRoot* root);
// "mutateResponse:block:": true when the change was saved; a failed save is reported and the change
// stays in memory. The widget's own record is not touched.
bool mutateResponse_block(HXDocumentRoot* root, RVWReviewResponse* response, const std::function<void()>& block);
bool removeResponse(HXDocumentRoot* root, RVWReviewResponse* response);
bool removeResponseForQuestionID(HXDocumentRoot* root, const std::string& questionID);
OBEntityDescription* p_responseEntityWithMOC(HXDocumentRoot* root, OBManagedObjectContext* context);
Ref<RVWReviewResponse> p_fetchResponseForQuestionID_moc(HXDocumentRoot* root, const std::string& questionID,
                                                        OBManagedObjectContext* context);
// A response has no link to its widget's record.
Ref<RVWReviewWidgetData> p_reviewWidgetDataForResponse(HXDocumentRoot* root, RVWReviewResponse* response);

void hxRegisterReviewResponseController(OBRegistry& r);
