/*
 * Keeps managed records keyed by uniqueID, reading them through fetchAll, which lists matches
 * oldest first and tells an empty result from a failed one. recordForIdentifier and
 * removeForIdentifier use that difference to decide whether they may create a record or report
 * success. Inserts, edits and deletions happen in the root's main context and end in commit; a
 * context passed in as temporary is only read. The Kind is held by reference, so it has to outlive
 * the store.
 */
#include "app/textbook/widgets/review/RVWReviewRecordStore.h"

#include "app/textbook/model/HXDocumentRoot.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <cstdio>

void RVWReviewRecordStore::report(const char* selector, int line, const std::string& message) const {
    // Category "RVWReviewWidgetDataController" with selector "p_reviewEntityWithMOC:" gives
    // "-[HXDocumentRoot(RVWReviewWidgetDataController) p_reviewEntityWithMOC:]". The message goes
    // in as an argument to "%s", so a percent sign inside an identifier or error text is not read
    // as a format.
    const std::string method = std::string("-[HXDocumentRoot(") + _kind.category + ") " + selector + "]";
    OBAssertionHandler::reportFormat(method.c_str(), _kind.source, line, "%s", message.c_str());
}

OBManagedObjectContext* RVWReviewRecordStore::mainContext(HXDocumentRoot* root) {
    // The pointer is borrowed, not owned, and is null for a null root or a context of another
    // type; callers test it before use.
    return root ? dynamic_cast<OBManagedObjectContext*>(root->moc().get()) : nullptr;
}

Ref<OBManagedObjectContext> RVWReviewRecordStore::newTemporaryContext(HXDocumentRoot* root) {
    static const OBSel makeSel = obSel("newManagedObjectContext");
    Ref<OBObject> manager = root ? root->userDataManager() : nullptr;
    if (!manager || !obRespondsToSelector(manager.get(), makeSel)) return nullptr;
    return obSendBoxed(manager.get(), makeSel).objectAs<OBManagedObjectContext>();
}

bool RVWReviewRecordStore::commit(HXDocumentRoot* root) {
    static const OBSel commitSel = obSel("commitUserDataChanges");
    OBManagedObjectContext* context = mainContext(root);
    if (!context) return false;
    if (obRespondsToSelector(root, commitSel)) {
        obSend<void>(root, commitSel);
    } else {
        // The plug-in's commit is absent (a reader built without it): save here, reporting the same way.
        Ref<OBError> error;
        if (!context->save(&error))
            OBAssertionHandler::reportFormat("-[HXDocumentRoot(HXUserDataControllerCommon) commitUserDataChanges]", __FILE__,
                                             __LINE__, "Error saving user data:%s",
                                             error ? error->description().c_str() : "(null)");
    }
    // Both branches are judged by what is left in the context, because the selector's call returns
    // nothing. The test covers the whole main context, so another record's unsaved edit also makes
    // this false.
    return !context->hasChanges();
}

OBEntityDescription* RVWReviewRecordStore::entityWithContext(OBManagedObjectContext* context) const {
    if (!context) {
        report(_kind.entitySelector, _kind.entityLine, "invalid nil value for 'moc'");
        return nullptr;
    }
    return OBEntityDescription::entityForName_inManagedObjectContext(_kind.entityName, context);
}

RVWReviewRecordStore::Fetched RVWReviewRecordStore::fetchAll(const std::string& identifier, OBManagedObjectContext* context) const {
    Fetched fetched;
    // A null context or an unknown entity comes back empty but not failed. recordForIdentifier
    // then goes on to insert, which finds no entity either and reports the create failure.
    OBEntityDescription* entity = context ? entityWithContext(context) : nullptr;
    if (!entity) return fetched;
    Ref<OBFetchRequest> request = OBFetchRequest::make();
    request->setEntity(entity);
    request->setPredicate(OBPredicate::predicateWithFormat("uniqueID == %@", identifier));
    // Ascending dates put the oldest record at index 0, which fetch answers and
    // recordForIdentifier keeps.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("creationDate", true)});
    Ref<OBError> error;
    const OBValue results = context->executeFetchRequest_error(request.get(), &error);
    if (error || !results.isArray()) {
        report(_kind.fetchSelector, _kind.fetchErrorLine,
               "Error fetching results: " + request->description() + " Error: " + (error ? error->description() : "(null)"));
        // Marks the result as unknown rather than empty, so that no caller takes a read error for
        // a missing record.
        fetched.failed = true;
        return fetched;
    }
    for (const OBValue& result : results.array())
        if (auto record = result.objectAs<OBManagedObject>()) fetched.records.push_back(std::move(record));
    if (fetched.records.size() > 1) {
        char message[256];
        // The identifier is cut to 160 bytes, leaving 95 of the 256 for the rest of the text and
        // one for the terminator; snprintf cuts off anything longer. Duplicates are only reported
        // here, since this function also serves plain reads.
        std::snprintf(message, sizeof message, _kind.duplicateFormat, identifier.substr(0, 160).c_str());
        report(_kind.fetchSelector, _kind.duplicateLine, message);
    }
    return fetched;
}

Ref<OBManagedObject> RVWReviewRecordStore::fetch(const std::string& identifier, OBManagedObjectContext* context) const {
    // missingContextLine is both switch and value: 0 keeps a null context silent, any other number
    // is the line reported.
    if (_kind.missingContextLine && !context) report(_kind.fetchSelector, _kind.missingContextLine, "invalid nil value for 'moc'");
    if (!context) return nullptr;
    Fetched fetched = fetchAll(identifier, context);
    return fetched.records.empty() ? nullptr : fetched.records.front();
}

Ref<OBManagedObject> RVWReviewRecordStore::insert(HXDocumentRoot* root, const std::string& identifier) const {
    OBManagedObjectContext* context = mainContext(root);
    OBEntityDescription* entity = context ? entityWithContext(context) : nullptr;
    if (!entity) {
        report(_kind.createSelector, _kind.createLine, _kind.createFailure);
        return nullptr;
    }
    Ref<OBManagedObject> record = OBManagedObject::initWithEntity_insertIntoManagedObjectContext(entity, context);
    // One reading of the clock serves both dates, so they are equal until the first mutate.
    const OBDate now = OBDate::now();
    record->setValue_forKey(identifier, "uniqueID");
    record->setValue_forKey(now, "creationDate");
    record->setValue_forKey(now, "modificationDate");
    // The result is not passed on: after a failed save the caller still gets the record, which
    // waits in the main context.
    commit(root);
    return record;
}

Ref<OBManagedObject> RVWReviewRecordStore::recordForIdentifier(HXDocumentRoot* root, const std::string& identifier,
                                                               OBManagedObjectContext* temporary) const {
    // Nothing is created or cleaned up on this path, so the result may be null even when the main
    // context could have made a record.
    if (temporary) return fetch(identifier, temporary);
    OBManagedObjectContext* context = mainContext(root);
    if (!context) {
        report(_kind.createSelector, _kind.createLine, _kind.createFailure);
        return nullptr;
    }
    Fetched fetched = fetchAll(identifier, context);
    // A store that cannot be read now may hold the record: making another would leave two.
    if (fetched.failed) return nullptr;
    if (fetched.records.empty()) return insert(root, identifier);
    if (fetched.records.size() > 1) {
        // Starts at 1 to spare the oldest: of three records, indexes 1 and 2 are deleted and 0 is
        // returned.
        for (size_t i = 1; i < fetched.records.size(); ++i) context->deleteObject(fetched.records[i].get());
        commit(root);
    }
    return fetched.records.front();
}

bool RVWReviewRecordStore::mutate(HXDocumentRoot* root, OBManagedObject* record, const std::function<void()>& block) const {
    if (!record) return false;
    // The block runs before the stamp, so a modificationDate it sets is overwritten, and both
    // changes go into one commit. A null record returns earlier, without running the block; an
    // empty block still stamps.
    if (block) block();
    record->setValue_forKey(OBDate::now(), "modificationDate");
    return commit(root);
}

bool RVWReviewRecordStore::remove(HXDocumentRoot* root, OBManagedObject* record) const {
    OBManagedObjectContext* context = mainContext(root);
    if (!record || !context) return false;
    // The deletion is made in the main context, so the record has to come from there and not from
    // a temporary one.
    context->deleteObject(record);
    return commit(root);
}

bool RVWReviewRecordStore::removeForIdentifier(HXDocumentRoot* root, const std::string& identifier) const {
    OBManagedObjectContext* context = mainContext(root);
    if (!context) return false;
    Fetched fetched = fetchAll(identifier, context);
    // Nothing to delete counts as success when the read worked, and as failure when it did not.
    if (fetched.records.empty()) return !fetched.failed;
    for (const Ref<OBManagedObject>& record : fetched.records) context->deleteObject(record.get());
    return commit(root);
}
