/*
 * Copies proofing books from the book database into this source's plist. A dictionary fetch on the
 * context's queue yields rows, the rows become in-memory asset records pointing into the plist's
 * own folder, and the add-if-needed call of the base class writes them. Off the main thread the
 * caller is held until that write reports back, while on the main thread it returns as soon as the
 * write has been started.
 */
#include "FLLibraryDataSourcePlistProofing.h"

#include "preview/FLProofingAsset.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBThread.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLLibraryDataSourcePlistProofing);

namespace {

// A column that holds no date leaves the record's date unset instead of giving it a default.
std::optional<OBDate> dateOf(const OBValue& value) {
    if (value.isDate()) return value.date();
    return std::nullopt;
}

}  // namespace

FLAssetArray FLLibraryDataSourcePlistProofing::proofingRecordsFromRows(const OBValue& rows) {
    FLAssetArray records;
    for (const OBValue& row : rows.array()) {
        Ref<FLProofingAsset> record = FLProofingAsset::make();
        // The book's folder in this plist's own folder: one plain name taken from the stored address.
        const std::string address = row["assetUrl"].stringValue();
        Ref<OBURL> stored = address.empty() ? nullptr : OBURL::URLWithString(address);
        const std::string name = stored ? stored->lastPathComponent() : std::string();
        // The name is appended to the plist's folder, so it must be one ordinary component. An
        // address ending in First%20Draft.epub gives "First Draft.epub" and passes; one ending in
        // ".." would lead to the parent folder and is refused, as is a name that itself contains a
        // slash.
        const bool plainName = !name.empty() && name != "." && name != ".." && name != "/" &&
                               name.find('/') == std::string::npos;
        record->update([&](FLProofingAssetFields& f) {
            f.isProof = true;
            f.state = FLAssetStateLocal;
            f.dataSourceIdentifier = identifier();
            f.assetID = row["bookUniqueId"].stringValue();
            f.storeID = row["storeId"].stringValue();
            f.title = row["bookTitle"].stringValue();
            f.sortTitle = row["sortTitle"].stringValue();
            f.author = row["bookAuthor"].stringValue();
            f.sortAuthor = row["sortAuthor"].stringValue();
            // The folder part of the stored address is dropped, so a book recorded under another
            // directory is looked for here. Without a plain name the url stays unset, and the
            // check after the update drops the record.
            if (plainName) f.url = OBURL::fileURLWithPath(directory() + "/" + name);
            f.dataSourceInsertionDate = dateOf(row["dateAdded"]);
            f.lastOpenDate = dateOf(row["dateLastOpened"]);
            f.isExplicit = row["explicitContent"];
            f.genre = row["genre"].stringValue();
        });
        // A record needs both an identifier and a location to become a plist entry; a row lacking
        // either is skipped without affecting the others.
        if (!record->assetID().empty() && record->url() && !record->url()->path().empty()) records.push_back(record);
    }
    return records;
}

void FLLibraryDataSourcePlistProofing::migrateWithMoc(OBManagedObjectContext* context) {
    if (!context) return;
    // The block captures locals by reference, which works because this call returns only after the
    // block has finished.
    context->performBlockAndWait([&] {
        Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("FLBookInfo");
        request->setPropertiesToFetch({"storeId", "bookUniqueId", "sortTitle", "bookTitle", "sortAuthor", "bookAuthor",
                                       "dateAdded", "assetUrl", "explicitContent", "dateLastOpened", "isProofingAsset",
                                       "genre"});
        request->setPredicate(OBPredicate::predicateWithFormat("isProofingAsset = %@", true));
        // Dictionary results give plain rows keyed by the property names listed above, which are
        // the keys proofingRecordsFromRows reads.
        request->setResultType(OBDictionaryResultType);
        const FLAssetArray records = proofingRecordsFromRows(context->executeFetchRequest_error(request.get(), nullptr));
        // With nothing to add, the plist isn't touched and there is no completion to wait for.
        if (records.empty()) return;
        if (OBThread::isMainThread()) {
            // The write completes on the main queue: waiting for it here would never end.
            OB_REPORT("-[FLLibraryDataSourcePlistProofing migrateWithMoc:]", "migrating on the main thread; not waiting");
            addPlistAssetsIfNeeded_completion(records, nullptr);
            return;
        }
        Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
        // The callback holds its own reference to the semaphore and ignores both arguments, so a
        // write that reports failure ends the wait just as a successful one does.
        addPlistAssetsIfNeeded_completion(records, [done](bool, Ref<OBError>) { done->signal(); });
        done->wait(OBDispatchTimeForever);
    });
}

void FLLibraryDataSourcePlistProofing::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlistProofing, FLLibraryDataSourcePlist>("FLLibraryDataSourcePlistProofing")
        .exposed("migrateWithMoc:", &FLLibraryDataSourcePlistProofing::migrateWithMoc);
}
