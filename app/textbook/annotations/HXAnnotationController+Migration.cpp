// Carrying records made for an older version of the book over to the open one: each is found again
// by its text (in its storage, then in the node's other side storages) or, for bookmarks and the
// reading location, by its page; what is found nowhere becomes an orphan. Every change is an action
// of the fetch's action group, so one save ends a fetch's migration and a process killed before it
// leaves every record at its old version, to be migrated again on the next open.

#include "HXAnnotationController.h"

#include "DXAnnotation+HXAdditions.h"
#include "HXDeleteAnnotationAction.h"
#include "HXUpdateAnnotationAction.h"

#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"
#include "platform/core/OBString.h"
#include "platform/core/OBClass.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <algorithm>
#include <unordered_map>

namespace {

char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    return c;
}

std::u16string folded(std::u16string text) {
    for (char16_t& c : text) c = foldCase(c);
    return text;
}

// The occurrence of needle in text nearest to start (a tie goes forward), in one pass over the text
// with the needle's failure table: linear in both, however often the needle's prefix repeats.
OBRange closestOccurrence(const std::u16string& text, const std::u16string& needle, uint64_t start) {
    const size_t n = text.size(), m = needle.size();
    if (m == 0 || m > n) return OBInvalidRange;
    start = std::min<uint64_t>(start, n - m);
    std::vector<size_t> fail(m, 0);
    for (size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && needle[i] != needle[k]) k = fail[k - 1];
        if (needle[i] == needle[k]) ++k;
        fail[i] = k;
    }
    uint64_t before = OBNotFound;
    for (size_t i = 0, k = 0; i < n; ++i) {
        while (k > 0 && text[i] != needle[k]) k = fail[k - 1];
        if (text[i] == needle[k]) ++k;
        if (k < m) continue;
        const uint64_t at = i + 1 - m;
        k = fail[k - 1];
        if (at < start) {
            before = at;
            continue;
        }
        // The first occurrence at or after start: no later one is closer.
        if (before == OBNotFound || at - start <= start - before) return {at, m};
        return {before, m};
    }
    return before == OBNotFound ? OBInvalidRange : OBRange{before, m};
}

// One migration pass: each storage's text is read and folded once however many records search it.
class TextSearch {
public:
    // The record's text with its contexts nearest to start, else the text alone; texts longer than
    // the storage (records arrive from sync) are not searched.
    OBRange closestMatch(HXWPStorage* storage, const std::string& text, const std::optional<std::string>& left,
                         const std::optional<std::string>& right, uint64_t start) {
        if (!storage || text.empty() || text.size() > 4 * storage->length() + 4) return OBInvalidRange;
        const std::u16string& haystack = foldedText(storage);
        const std::u16string x = folded(obUTF16String(text));
        if (x.size() > haystack.size()) return OBInvalidRange;
        const std::u16string l = left ? folded(obUTF16String(*left)) : std::u16string();
        const std::u16string r = right ? folded(obUTF16String(*right)) : std::u16string();
        if ((!l.empty() || !r.empty()) && l.size() + x.size() + r.size() <= haystack.size()) {
            const OBRange match = closestOccurrence(haystack, l + x + r, start <= l.size() ? 0 : start - l.size());
            if (!match.isNotFound()) return {match.location + l.size(), x.size()};
        }
        return closestOccurrence(haystack, x, start);
    }

private:
    const std::u16string& foldedText(HXWPStorage* storage) {
        auto it = _texts.find(storage);
        if (it == _texts.end())
            it = _texts.emplace(storage, std::make_pair(Ref<HXWPStorage>(storage), folded(storage->u16SubstringWithRange({0, storage->length()}))))
                     .first;
        return it->second.second;
    }
    std::unordered_map<const HXWPStorage*, std::pair<Ref<HXWPStorage>, std::u16string>> _texts;
};

Ref<HXBookVersion> versionOf(const std::string& text) { return HXBookVersion::makeWithString(text); }

bool needsBookVersionMigration(HXBookVersion* current, const std::string& recordVersion) {
    if (!current || !current->isValid()) return false;
    Ref<HXBookVersion> record = versionOf(recordVersion);
    return !record->isValid() || current->isStrictlyNewerThanBookVersion(record.get());
}

// The record's storage in its node: the paginated presentation's info, else the flow one's, a text storage only.
Ref<HXWPStorage> storageOfRecord(HXModelContentNode* node, DXAnnotation* record) {
    const std::optional<std::string> id = hx_annotationStorageIDWithoutContentNodeID(record);
    if (!node || !id) return nullptr;
    RVPObjectContext* context = node->context();
    for (const Ref<HXPresentationType>& type : {HXPresentationType::paginatedPresentationTypeInContext(context),
                                                HXPresentationType::flowPresentationTypeInContext(context)})
        if (Ref<OBObject> info = node->infoForNodeUniqueID_forPresentationType(*id, type.get()))
            return Ref<HXWPStorage>(dynamic_cast<HXWPStorage*>(info.get()));
    return nullptr;
}

struct Migration {
    HXAnnotationController* controller;
    OBManagedObjectContext* moc;
    TextSearch& search;

    void update(DXAnnotation* record, HXModelContentNode* node, std::function<void(DXAnnotation*)> block) {
        controller->p_performAction_undoable_moc(
            HXUpdateAnnotationAction::makeWithAnnotation_contentNode_updateBlock(record, node, std::move(block)).get(), false, moc);
    }
    void orphan(DXAnnotation* record, HXModelContentNode* node) {
        update(record, node, [](DXAnnotation* a) { a->setAnnotationLocation({}); });
    }
    OBRange find(HXWPStorage* storage, DXAnnotation* record) {
        return search.closestMatch(storage, record->annotationRepresentativeText(), hx_selectionPreContextText(record),
                                   hx_selectionPostContextText(record), hx_annotationStorageRange(record).location);
    }

    bool placeInOwnStorage(DXAnnotation* record, HXModelContentNode* node, HXWPStorage* storage) {
        const OBRange match = find(storage, record);
        if (match.isNotFound()) return false;
        update(record, node, [match](DXAnnotation* a) { hx_setAnnotationStorageRange(a, match); });
        return true;
    }

    // A side storage's record whose text left it: the closest match among the node's other side storages.
    bool placeInOtherSideStorage(DXAnnotation* record, HXModelContentNode* node, HXWPStorage* own) {
        const uint64_t from = hx_annotationStorageRange(record).location;
        Ref<HXWPStorage> best;
        OBRange bestRange = OBInvalidRange;
        uint64_t bestDistance = OBNotFound;
        for (const Ref<OBObject>& info : node->storagesForAllPresentationTypes()) {
            auto* storage = dynamic_cast<HXWPStorage*>(info.get());
            if (!storage || storage == own || node->isBodyStorage(storage)) continue;
            const OBRange match = find(storage, record);
            if (match.isNotFound()) continue;
            const uint64_t distance = match.location > from ? match.location - from : from - match.location;
            if (best && distance >= bestDistance) continue;
            best = Ref<HXWPStorage>(storage);
            bestRange = match;
            bestDistance = distance;
            if (distance == 0) break;
        }
        if (!best) return false;
        const std::string uid = node->annotationIDForInfo(best.get());
        if (uid.empty()) return false;
        update(record, node, [uid, bestRange](DXAnnotation* a) {
            a->setPlStorageUUID(uid);
            hx_setAnnotationStorageRange(a, bestRange);
        });
        return true;
    }

    bool placeByPage(DXAnnotation* record, HXModelContentNode* node) {
        const int32_t type = record->annotationType();
        if (type != DXAnnotationTypeBookmark && type != DXAnnotationTypeReadingLocation) return false;
        HXPresentationType* paginated = node->paginatedPresentationType();
        const uint64_t relative = hx_contentNodeRelativePageIndex(record);
        if (relative == OBNotFound || relative >= node->pageCountForPresentationType(paginated)) return false;
        auto* page = dynamic_cast<HXModelPageInfo*>(node->pageAtRelativeIndex_forPresentationType(relative, paginated).get());
        if (!page) return false;
        const uint64_t absolute = node->absolutePageIndexForRelativePageIndex(relative);
        const uint64_t start = page->pageStartCharIndex(), end = page->pageEndCharIndex();
        const OBRange range{start, start == OBNotFound || end < start ? 0 : end - start};
        update(record, node, [absolute, range](DXAnnotation* a) {
            hx_setAbsolutePhysicalPageIndex(a, absolute);
            hx_setAnnotationStorageRange(a, range);
        });
        return true;
    }

    // Answers whether the record was placed (else it is now an orphan).
    bool migrateInNode(DXAnnotation* record, HXModelContentNode* node) {
        Ref<HXWPStorage> storage = storageOfRecord(node, record);
        if (record->annotationType() == DXAnnotationTypeReadingLocation)
            update(record, node, [](DXAnnotation* a) { hx_setPlaceholderHistory(a, OBValue()); });
        if (storage && placeInOwnStorage(record, node, storage.get())) return true;
        // A storage gone from the node is no body storage: its records may move to a side storage.
        if (!node->isBodyStorage(storage.get()) && placeInOtherSideStorage(record, node, storage.get())) return true;
        if (placeByPage(record, node)) return true;
        orphan(record, node);
        return false;
    }

    void ensureCFI(DXAnnotation* record, HXModelContentNode* node) {
        Ref<HXWPStorage> storage = storageOfRecord(node, record);
        if (!storage) return;
        const std::string cfi = node->cfiForRange_storageUID_includeFilename(hx_annotationStorageRange(record),
                                                                             node->nodeUniqueIDForInfo(storage.get()), true);
        update(record, node, [cfi](DXAnnotation* a) { a->setAnnotationLocation(cfi); });
    }
};

// One record of a fetch; the caller holds the action group open.
bool migrateRecord(HXAnnotationController* controller, HXBookVersion* current, DXAnnotation* record, OBManagedObjectContext* moc,
                   TextSearch& search) {
    const bool olderBook = needsBookVersionMigration(current, hx_annotationBookVersion(record));
    if (!olderBook && !HXAnnotationController::annotationNeedsSchemaMigration(record)) return false;
    Ref<HXModelNode> owner;
    if (auto* model = dynamic_cast<HXDocumentNavigationModel*>(controller->documentNavigationModel().get()))
        if (const std::optional<std::string> id = hx_annotationContentNodeID(record)) owner = model->contentNodeForGUID(*id);
    auto* node = dynamic_cast<HXModelContentNode*>(owner.get());
    Migration m{controller, moc, search};
    if (olderBook && node) {
        // Found where it was, a record without a CFI gains none from the placing; one of an older schema
        // gets it here, as it is stamped with the current schema and never asked again.
        const bool olderSchema = HXAnnotationController::annotationNeedsSchemaMigration(record);
        if (m.migrateInNode(record, node) && olderSchema && record->annotationLocation().empty()) m.ensureCFI(record, node);
    } else if (olderBook)
        m.orphan(record, node);
    else if (node)
        m.ensureCFI(record, node);
    // Stamped last: a record carries the new versions only once it has been placed or orphaned.
    const std::string version = olderBook ? current->versionString() : hx_annotationBookVersion(record);
    m.update(record, node, [version](DXAnnotation* a) {
        hx_setAnnotationBookVersion(a, version);
        a->setAnnotationVersion(std::string(kDXAnnotationVersion_4));
    });
    const int32_t type = record->annotationType();
    if (hx_isOrphan(record) && (type == DXAnnotationTypeBookmark || type == DXAnnotationTypeReadingLocation))
        controller->p_performAction_undoable_moc(HXDeleteAnnotationAction::makeWithAnnotation(record).get(), false, moc);
    return true;
}

}  // namespace

Ref<HXBookVersion> HXAnnotationController::currentBookVersion() {
    Ref<HXDocumentRoot> root = documentRoot();
    Ref<HXDocumentProperties> props = root ? root->properties() : nullptr;
    if (!props || !props->bookVersion()) return nullptr;
    if (auto* version = dynamic_cast<HXBookVersion*>(props->bookVersion().get())) return Ref<HXBookVersion>(version);
    return versionOf(obSendBoxed(props->bookVersion().get(), obSel("versionString")).stringValue());
}

bool HXAnnotationController::annotationNeedsBookVersionMigration(DXAnnotation* annotation) {
    return annotation && needsBookVersionMigration(currentBookVersion().get(), hx_annotationBookVersion(annotation));
}

bool HXAnnotationController::cachedAnnotationNeedsBookVersionMigration(const HXAnnotation* annotation) {
    return annotation && needsBookVersionMigration(currentBookVersion().get(), annotation->annotationBookVersion());
}

bool HXAnnotationController::annotationListNeedsMigration(const List& annotations) {
    Ref<HXBookVersion> current = currentBookVersion();
    return std::any_of(annotations.begin(), annotations.end(), [&](const Ref<HXCachedAnnotation>& a) {
        return needsBookVersionMigration(current.get(), a->annotationBookVersion());
    });
}

bool HXAnnotationController::annotationNeedsSchemaMigration(DXAnnotation* annotation) {
    return annotation && obCompare(annotation->annotationVersion(), kDXAnnotationVersion_4, OBNumericSearch) == OBOrderedAscending;
}

bool HXAnnotationController::p_migrateAnnotationIfNecessary_moc(DXAnnotation* record, OBManagedObjectContext* moc) {
    std::vector<Ref<DXAnnotation>> one{Ref<DXAnnotation>(record)};
    if (!record || !moc) return false;
    const std::string before = hx_annotationBookVersion(record) + "\n" + record->annotationVersion();
    p_migrateFetchedAnnotations_moc(one, moc);
    return before != hx_annotationBookVersion(record) + "\n" + record->annotationVersion();
}

void HXAnnotationController::p_migrateFetchedAnnotations_moc(std::vector<Ref<DXAnnotation>>& records, OBManagedObjectContext* moc) {
    if (records.empty() || !moc || (!annotationsWriteEnabled() && !mIgnoringWritability) || _migrationHeld) return;
    Ref<HXBookVersion> current = currentBookVersion();
    TextSearch search;
    // One group for the whole fetch: its close saves every change at once, or none.
    std::lock_guard hold(_lock);
    // An observer told at the save may fetch with migration again: its pass keeps this one's state apart.
    std::unordered_map<std::string, DXAnnotation*> outer;
    outer.swap(_migratingRecords);
    for (const Ref<DXAnnotation>& record : records) _migratingRecords.emplace(record->annotationUuid(), record.get());
    OBManagedObjectContext* outerContext = _migratingContext.exchange(moc);
    p_openActionGroup();
    for (const Ref<DXAnnotation>& record : records) migrateRecord(this, current.get(), record.get(), moc, search);
    p_closeActionGroupWithContext(moc);
    _migratingContext = outerContext;
    _migratingRecords.swap(outer);
    std::erase_if(records, [](const Ref<DXAnnotation>& a) { return a->isAnnotationDeleted(); });
}

DXAnnotation* HXAnnotationController::migratingRecord(const std::string& uuid, bool includeDeleted, OBManagedObjectContext* moc) const {
    if (_migratingContext.load() != moc) return nullptr;
    auto it = _migratingRecords.find(uuid);
    if (it == _migratingRecords.end() || (!includeDeleted && it->second->isAnnotationDeleted())) return nullptr;
    return it->second;
}

void HXAnnotationController::ensureNonSponsoredAnnotationsAreMigrated() {
    Ref<OBManagedObjectContext> moc = p_newContext();
    if (moc) fetch(annotationRequestForNonSponsoredNonOrphaned().get(), moc.get(), true);
}

// What the locator is asked for one record, taken on the main thread.
struct HXAnnotationController::RescueQuery {
    std::string uuid, text, left, right;
};
// Where the locator found one record's text: the storage identity it moves to.
struct HXAnnotationController::RescuePlacement {
    std::string uuid, storageUID;
};

void HXAnnotationController::rescueDanglingAnnotationsWithDocumentRoot(OBObject* documentRoot) {
    if (!checkMainThread("-[HXAnnotationController rescueDanglingAnnotationsWithDocumentRoot:]")) return;
    Ref<OBManagedObjectContext> moc = p_newContext();
    // The locator searches the book's index; the notes code supplies it, and without it nothing moves.
    OBClass* locatorClass = obClassNamed("HXAnnotationTextLocator");
    if (!moc || !documentRoot || !locatorClass) return;
    Ref<HXBookVersion> current = currentBookVersion();
    std::vector<RescueQuery> queries;
    for (const Ref<DXAnnotation>& record : fetch(annotationRequestForNonSponsoredNonOrphaned().get(), moc.get(), false))
        if (needsBookVersionMigration(current.get(), hx_annotationBookVersion(record.get())))
            queries.push_back({record->annotationUuid(), record->annotationRepresentativeText(),
                               hx_selectionPreContextText(record.get()).value_or(std::string()),
                               hx_selectionPostContextText(record.get()).value_or(std::string())});
    if (queries.empty()) return;
    // A fetch that migrated now would orphan what the locator is about to place.
    _migrationHeld = true;
    Weak<OBObject> weakSelf(this), weakRoot(documentRoot);
    obDispatchAsync(obDispatchGetGlobalQueue(OBQOSClassUtility), [weakSelf, weakRoot, locatorClass,
                                                                  queries = std::move(queries)]() mutable {
        static const OBSel init = obSel("initWithDocumentRoot:"),
                           locate = obSel("locateAnnotationText:leftContext:rightContext:contentNodeID:storageID:");
        Ref<OBObject> root = weakRoot.lock();
        Ref<OBObject> locator = root && weakSelf.lock() ? locatorClass->makeInstance() : nullptr;
        // Making the locator may wait (bounded) for the book's search index: the reason this runs here.
        if (locator) locator = obRespondsToSelector(locator.get(), init) ? obSend<Ref<OBObject>>(locator.get(), init, root.get()) : nullptr;
        std::optional<std::vector<RescuePlacement>> placements;
        if (locator && obRespondsToSelector(locator.get(), locate)) {
            placements.emplace();
            for (const RescueQuery& query : queries) {
                std::string nodeID, storageID;
                if (!obSend<bool>(locator.get(), locate, query.text, query.left, query.right, &nodeID, &storageID)) continue;
                std::string uid = HXModelContentNode::annotationIDForInfoID_contentNodeID(storageID, nodeID);
                if (!uid.empty()) placements->push_back({query.uuid, std::move(uid)});
            }
        }
        // The root and the locator are let go on the main thread, where the book is closed.
        obDispatchAsync(obDispatchGetMainQueue(), [weakSelf, root, locator, placements = std::move(placements)] {
            if (Ref<OBObject> self = weakSelf.lock()) static_cast<HXAnnotationController*>(self.get())->p_finishRescue(placements);
        });
    });
}

void HXAnnotationController::p_finishRescue(const std::optional<std::vector<RescuePlacement>>& placements) {
    // No locator: the records keep their old version, unmigrated for this open, and are tried at the next.
    if (!placements) return;
    Ref<OBManagedObjectContext> moc = p_newContext();
    Ref<HXBookVersion> current = currentBookVersion();
    bool changed = false;
    if (moc && !placements->empty()) {
        std::unordered_map<std::string, Ref<DXAnnotation>> records;
        for (const Ref<DXAnnotation>& record : fetch(annotationRequestForNonSponsoredNonOrphaned().get(), moc.get(), false))
            records.emplace(record->annotationUuid(), record);
        for (const RescuePlacement& placement : *placements) {
            auto it = records.find(placement.uuid);
            // Changed meanwhile (by sync, say): left to the migration.
            if (it == records.end() || !needsBookVersionMigration(current.get(), hx_annotationBookVersion(it->second.get()))) continue;
            // Their old book version stays: the next fetch with migration finds the text in the new storage from 0.
            hx_setAnnotationStorageRange(it->second.get(), {0, 0});
            it->second->setPlStorageUUID(placement.storageUID);
            changed = true;
        }
    }
    _migrationHeld = false;
    if (changed) {
        std::lock_guard hold(_lock);
        lastCommitMoc = moc;
        _ownSaves.push_back(moc);
        Ref<OBError> error;
        if (!provider() || !provider()->saveManagedObjectContext(moc.get(), &error)) {
            RVU_ASSERT_FAILURE("-[HXAnnotationController rescueDanglingAnnotationsWithDocumentRoot:]", "failed to save annotations: %@",
                               error ? error->description() : std::string("no store"));
            moc->rollback();
            std::erase_if(_ownSaves, [&](const auto& c) { return c == moc; });
        }
    }
    // Fetches meanwhile handed records out unmigrated: every reader fetches again, now with migration.
    invalidate();
}

Ref<HXBookVersion> HXAnnotationController::maxAnnotationAssetVersion() {
    Ref<OBManagedObjectContext> moc = p_newContext();
    const std::string id = annotationID();
    if (!moc || id.empty()) return nullptr;
    Ref<OBFetchRequest> r = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    r->setPredicate(OBPredicate::predicateWithFormat("(annotationAssetID == %@)", id));
    r->setResultType(OBDictionaryResultType);
    r->setPropertiesToFetch({std::string(kDXAnnotationAssetVersionKey)});
    r->setReturnsDistinctResults(true);
    const OBValue found = moc->executeFetchRequest_error(r.get(), nullptr);
    std::vector<Ref<HXBookVersion>> versions;
    if (found.isArray())
        for (const OBValue& row : found.array()) {
            const OBValue* v = row.isDictionary() ? row.dictionary().find(kDXAnnotationAssetVersionKey) : nullptr;
            versions.push_back(v && v->isString() ? versionOf(v->stringValue()) : HXBookVersion::newUnversionedBookVersion());
        }
    if (versions.empty()) return nullptr;
    return *std::max_element(versions.begin(), versions.end(), [](const Ref<HXBookVersion>& a, const Ref<HXBookVersion>& b) {
        return b->isStrictlyNewerThanBookVersion(a.get());
    });
}

void HXAnnotationController::obRegisterMigration(OBRegistry& r) {
    using C = HXAnnotationController;
    r.extend<C>()
        .exposed("ensureNonSponsoredAnnotationsAreMigrated", &C::ensureNonSponsoredAnnotationsAreMigrated)
        .exposed("rescueDanglingAnnotationsWithDocumentRoot:", &C::rescueDanglingAnnotationsWithDocumentRoot)
        .exposed("maxAnnotationAssetVersion", &C::maxAnnotationAssetVersion)
        .exposed("p_migrateAnnotationIfNecessary:moc:", &C::p_migrateAnnotationIfNecessary_moc);
}
