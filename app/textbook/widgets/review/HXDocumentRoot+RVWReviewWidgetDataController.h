#pragma once
// The document root's operations on review widgets' stored records: one per
// widget, found by its review identifier in the book's user-data store. The
// main context is the one written to; a temporary context only reads.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class HXDocumentRoot;
class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;
class RVWReviewWidgetData;

// "reviewWidgetDataForWidgetID:temporaryMOC:": with a temporary context a fetch there only; without one
// the record is made (and committed) when there is none.
Ref<RVWReviewWidgetData> reviewWidgetDataForWidgetID_temporaryMOC(HXDocumentRoot* root, const std::string& widgetID,
                                                                  OBManagedObjectContext* temporary);
inline Ref<RVWReviewWidgetData> reviewWidgetDataForWidgetID(HXDocumentRoot* root, const std::string& widgetID) {
    return reviewWidgetDataForWidgetID_temporaryMOC(root, widgetID, nullptr);
}
// "newTemporaryReviewDataMOC": owned by the caller; none without a store.
Ref<OBManagedObjectContext> newTemporaryReviewDataMOC(HXDocumentRoot* root);
// "mutateReviewWidgetData:block:": true when the change was saved; a failed save is reported and the
// change stays in memory.
bool mutateReviewWidgetData_block(HXDocumentRoot* root, RVWReviewWidgetData* data, const std::function<void()>& block);
bool removeReviewWidgetData(HXDocumentRoot* root, RVWReviewWidgetData* data);
bool removeReviewWidgetDataForWidgetID(HXDocumentRoot* root, const std::string& widgetID);
OBEntityDescription* p_reviewEntityWithMOC(HXDocumentRoot* root, OBManagedObjectContext* context);
Ref<RVWReviewWidgetData> p_fetchReviewWidgetDataForWidgetID_moc(HXDocumentRoot* root, const std::string& widgetID,
                                                               OBManagedObjectContext* context);

void hxRegisterReviewWidgetDataController(OBRegistry& r);
