#pragma once
// The record operations both review record kinds share, over a document root's
// user-data store: find a record by its identifier (bound as a predicate
// argument, never written into the predicate's text), find or make one, change
// or remove it and commit. Each kind gives its entity and its messages.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <vector>

class HXDocumentRoot;
class OBEntityDescription;
class OBManagedObject;
class OBManagedObjectContext;

class RVWReviewRecordStore {
public:
    // One record kind: its entity and what it reports, with where from.
    struct Kind {
        const char* entityName;
        const char* category;        // "RVWReviewWidgetDataController"
        const char* source;          // "Classes/Widgets/Review/RVWReviewWidgetDataController"
        const char* duplicateFormat; // with "%s" for the identifier
        const char* createFailure;
        // The root's selectors the reports name.
        const char* entitySelector;  // "p_reviewEntityWithMOC:"
        const char* fetchSelector;   // "p_fetchReviewWidgetDataForWidgetID:moc:"
        const char* createSelector;  // "reviewWidgetDataForWidgetID:temporaryMOC:"
        int entityLine, createLine, fetchErrorLine, duplicateLine;
        // Where a fetch reports a missing context; 0 when it takes the context as given.
        int missingContextLine;
    };

    explicit RVWReviewRecordStore(const Kind& kind) : _kind(kind) {}

    static OBManagedObjectContext* mainContext(HXDocumentRoot* root);
    // A further context on the root's user-data store, owned by the caller; none without a store.
    static Ref<OBManagedObjectContext> newTemporaryContext(HXDocumentRoot* root);
    // Saves the root's main context; true when nothing is left unsaved. A failure is reported and the
    // changes stay in memory for the next commit.
    static bool commit(HXDocumentRoot* root);

    OBEntityDescription* entityWithContext(OBManagedObjectContext* context) const;
    // The record with the identifier in the context, or none. Of several, the oldest is answered.
    Ref<OBManagedObject> fetch(const std::string& identifier, OBManagedObjectContext* context) const;
    // With a temporary context, only a fetch there. Without one, the main context's record, made (and
    // committed) when there is none; several made by earlier runs become the oldest alone.
    Ref<OBManagedObject> recordForIdentifier(HXDocumentRoot* root, const std::string& identifier,
                                             OBManagedObjectContext* temporary) const;
    // Runs the block, stamps the record and commits; true when saved.
    bool mutate(HXDocumentRoot* root, OBManagedObject* record, const std::function<void()>& block) const;
    bool remove(HXDocumentRoot* root, OBManagedObject* record) const;
    bool removeForIdentifier(HXDocumentRoot* root, const std::string& identifier) const;

private:
    struct Fetched {
        std::vector<Ref<OBManagedObject>> records;
        bool failed = false;
    };
    Fetched fetchAll(const std::string& identifier, OBManagedObjectContext* context) const;
    Ref<OBManagedObject> insert(HXDocumentRoot* root, const std::string& identifier) const;
    void report(const char* selector, int line, const std::string& message) const;

    const Kind& _kind;
};
