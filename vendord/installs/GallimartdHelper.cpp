/*
 * Hands purchases, claims, restores and other downloads to a separate daemon through the XMD
 * classes of a client framework, which are found by name at run time, so nothing here links
 * against them. A hand-off builds options or a manifest, wraps them in a request and sends it with
 * a reply block. Where the work belongs to rows of the downloads database, the reply ends in one
 * transaction that fails those rows or ties them to the daemon's jobs. Many entry points first
 * note the call in a shared record, before it is known whether the framework can take it.
 */
#include "vendord/installs/GallimartdHelper.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

OB_REGISTERS(GallimartdHelper);

namespace {
constexpr std::string_view kClassName = "GallimartdHelper";

// The numbers are passed to initWithManifestType: as they are, so they are part of the agreement
// with the framework and must not be renumbered. Downloads sent by divertExternalDownloads that
// are no restores travel as Purchase; ExternalManifest is used by divertManifestDownloads.
enum ManifestType : int64_t { ManifestTypePurchase = 0, ManifestTypeExternalManifest = 1, ManifestTypeRestore = 2 };

// A class of the client framework, found by name; none when the framework is not part of the program.
OBClass* clientClass(std::string_view name) { return obClassNamed(name); }

// A new object of a framework class made with its initialiser, or none.
Ref<OBObject> makeClientObject(std::string_view className, std::string_view initialiser, const OBArray& arguments) {
    OBClass* cls = clientClass(className);
    Ref<OBObject> object = cls ? cls->makeInstance() : nullptr;
    // A class that exists but lacks the initialiser is treated like a missing class, so callers
    // have just one case to check: an empty reference.
    if (!object || !obRespondsToSelector(object.get(), obSel(initialiser))) return nullptr;
    Ref<OBObject> made = obSendBoxed(object.get(), obSel(initialiser), arguments).object();
    // An initialiser may answer with another object than the one it was sent to, so its answer
    // comes first; the allocated instance is used when the answer holds no object.
    return made ? made : object;
}

// Does nothing when the object is null or does not know the selector. Callers can therefore pass
// the result of makeClientObject straight in, and a setter the framework lacks is skipped without
// stopping the hand-off.
void sendIfAnswered(OBObject* object, std::string_view selector, const OBArray& arguments) {
    if (object && obRespondsToSelector(object, obSel(selector))) obSendBoxed(object, obSel(selector), arguments);
}

// An empty value stands both for "no object" and for "no such method"; callers convert it to the
// type they need without asking which it was.
OBValue answerOf(OBObject* object, std::string_view selector) {
    return object && obRespondsToSelector(object, obSel(selector)) ? obSendBoxed(object, obSel(selector)) : OBValue();
}

// A request made from options and sent with a reply block; false when a class is missing.
bool sendRequest(std::string_view requestClass, const Ref<OBObject>& options, std::string_view sendSelector, Ref<OBBlock> reply) {
    // Accepting empty options lets callers pass the result of makeClientObject without a check of
    // their own.
    if (!options) return false;
    Ref<OBObject> request = makeClientObject(requestClass, "initWithOptions:", {OBValue(options)});
    if (!request || !obRespondsToSelector(request.get(), obSel(sendSelector))) return false;
    // True means only that the message was sent. Whether the daemon did the work is known from the
    // reply block, which this function never calls itself when it returns false.
    obSendBoxed(request.get(), obSel(sendSelector), {OBValue(Ref<OBObject>(reply))});
    return true;
}

// A job activity of the framework filled from a download's values (empty values left out).
Ref<OBObject> newJobActivity(const std::vector<std::pair<std::string_view, OBValue>>& fields) {
    Ref<OBObject> activity = makeClientObject("XMDJobActivity", "init", {});
    if (!activity) return nullptr;
    // Leaving a setter out keeps the activity's own default instead of overwriting it with
    // nothing. Only null and the empty string are left out: a false or a 0 is still sent.
    for (const auto& [setter, value] : fields)
        if (!value.isNull() && !(value.isString() && value.string().empty())) sendIfAnswered(activity.get(), setter, {value});
    return activity;
}

Ref<OBObject> activityOfDownload(const Download* d) {
    // The restore flag is turned into a boolean here, so it is never null and its setter is not
    // left out; divertExternalDownloads reads it back to choose the manifest. The database id goes
    // along as tracking id, which links the activity to its row.
    return newJobActivity({{"setBundleID:", d->valueForProperty("bundle_id")},
                           {"setBundleVersion:", d->valueForProperty("bundle_version")},
                           {"setIsRestore:", OBValue(d->valueForProperty("is_restore").boolValue())},
                           {"setItemID:", d->valueForProperty("store_item_id")},
                           {"setKind:", d->valueForProperty("kind")},
                           {"setStoreAccountID:", d->valueForProperty("store_account_id")},
                           {"setClientID:", d->valueForProperty("client_id")},
                           {"setTitle:", d->valueForProperty("title")},
                           {"setDivertedTrackingID:", OBValue(d->databaseID())}});
}

// Read back from the activity and not from the download, so what counts is what the framework
// object really took. A null activity is handled by answerOf.
std::string bundleIDOf(OBObject* activity) { return answerOf(activity, "bundleID").stringValue(); }

// The job activity of each in-memory download whose activity names a bundle identifier; the others are
// logged with `skipped` (the class name and the download id) and left out, as that daemon could not install them.
template <class F>
void forEachDownloadActivity(const OBArray& downloads, std::string_view skipped, F&& add) {
    for (const OBValue& value : downloads) {
        Ref<Download> download = value.objectAs<Download>();
        // Values that are no Download are passed over without a log line, since there is no id to
        // report.
        if (!download) continue;
        Ref<OBObject> activity = activityOfDownload(download.get());
        std::string bundleID = bundleIDOf(activity.get());
        // The text in `skipped` has to take exactly these two arguments in this order: the class
        // name, then the 64-bit download id.
        if (bundleID.empty()) VSDebugLog(2, skipped, kClassName, download->databaseID());
        else add(download.get(), activity, bundleID);
    }
}

Ref<OBObject> newManifest(int64_t type) { return makeClientObject("XMDJobManifest", "initWithManifestType:", {type}); }

// Asks the manifest itself, so activities it did not accept are not counted. Callers use this to
// avoid sending an empty manifest.
int64_t countOf(OBObject* manifest) { return answerOf(manifest, "count").longLongValue(); }

// Sends a manifest; the reply's jobs and error go to the block.
using ManifestReply = std::function<void(const OBArray& jobs, Ref<OBError> error)>;
bool sendManifest(const Ref<OBObject>& manifest, ManifestReply reply) {
    Ref<OBObject> options = makeClientObject("XMDInstallManifestRequestOptions", "initWithManifest:", {OBValue(manifest)});
    // The reply's leading boolean is dropped here; the callers judge the outcome by the jobs and
    // the error alone.
    auto block = OBBlock::make<void, bool, OBValue, OBValue>(std::function<void(bool, OBValue, OBValue)>(
        [reply = std::move(reply)](bool, OBValue jobs, OBValue error) { reply(jobs.array(), error.objectAs<OBError>()); }));
    return sendRequest("XMDInstallManifestRequest", options, "startWithCompletionBlock:", block);
}

std::string joined(const OBArray& values) {
    std::string text;
    // The separator goes in front of a value once there is text: "a" and "b" give "a, b", and an
    // empty list gives an empty string, which the logs show as [].
    for (const auto& v : values) text += (text.empty() ? "" : ", ") + v.description();
    return text;
}
}  // namespace

GallimartdHelper* GallimartdHelper::handOffRecord() {
    // Made on first use, which C++ guarantees to happen once even with several threads, and never
    // freed, so it can still be used while other static objects are being destroyed. One shared
    // instance is needed because static methods record their calls too.
    static auto* record = new Ref<GallimartdHelper>(make());
    return record->get();
}

// Stands for the whole framework by testing one class. The hand-offs do not rely on it: each
// checks the very classes and selectors it uses.
bool GallimartdHelper::isClientFrameworkAvailable() { return clientClass("XMDJobManifest") != nullptr; }

bool GallimartdHelper::shouldUseGallimartdForUpdates() const {
    // Read anew at each call, so a changed preference takes effect without a restart of the
    // process.
    return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->boolForKey("ShouldUseGallimartdUpdates");
}

void GallimartdHelper::recordHandOff(std::string name, OBArray arguments) {
    // A missing framework is only logged; the call is recorded all the same. The log line has to
    // come before the next one, which moves the name away.
    if (!isClientFrameworkAvailable()) VSDebugLog(1, "[%@]: No application-store daemon here to take %@", kClassName, name);
    handOffRecord()->record(std::move(name), std::move(arguments));
}

// Describes downloads as plain dictionaries for the hand-off record, so it works without the
// framework's classes. Of two downloads, one of them without a bundle identifier, one entry
// results, so positions in the result need not match those in the input.
OBArray GallimartdJobActivities(const std::vector<Ref<StoreDownload>>& downloads, const OBValue& accountID) {
    OBArray activities;
    for (const Ref<StoreDownload>& download : downloads) {
        if (download->bundleIdentifier().empty()) {
            VSDebugLog(2, "[%@]: Skipping software download due to lack of bundleID: %llu", kClassName,
                       (unsigned long long)download->itemIdentifier());
            continue;
        }
        OBDictionary activity{{"bundleID", download->bundleIdentifier()},
                              {"itemID", int64_t(download->itemIdentifier())},
                              {"kind", download->kind()}};
        // The key is left out when there is no account, so a reader of the record can tell "no
        // account" from an account value.
        if (!accountID.isNull()) activity.set("storeAccountID", accountID);
        activities.push_back(OBValue(std::move(activity)));
    }
    return activities;
}

void GallimartdHelper::divertSoftwareClaimPurchase(const VSPurchase* purchase) {
    if (!purchase) return;
    OBValue bundleID = purchase->valueForDownloadProperty(VSDownloadPropertyBundleIdentifier);
    bool suppress = purchase->valueForDownloadProperty(VSDownloadPropertyShouldSuppressErrorDialogs).boolValue();
    // Recorded before any framework object is made, so the call shows up even if the method
    // returns early below. The request headers are not among the recorded arguments.
    recordHandOff("+[GallimartdHelper divertSoftwareClaimPurchase:]", {purchase->uniqueIdentifier(), purchase->accountIdentifier(), bundleID, suppress});
    OBArray bundleIDs;
    // Without a usable identifier the list stays empty and the request is still made with that
    // empty list.
    if (bundleID.isString() && !bundleID.string().empty()) bundleIDs.push_back(bundleID);
    VSDebugLog(2, "[%@]: Diverting claims for bundleIDs: [%@] to gallimartd", kClassName, joined(bundleIDs));
    // The extra OBValue makes the whole list one argument; passing bundleIDs itself would spread
    // its entries over the argument list.
    Ref<OBObject> options = makeClientObject("XMDClaimApplicationsRequestOptions", "initWithBundleIdentifiers:", {OBValue(bundleIDs)});
    if (!options) return;
    sendIfAnswered(options.get(), "setAccountID:", {purchase->accountIdentifier()});
    sendIfAnswered(options.get(), "setSuppressErrorDialogs:", {suppress});
    sendIfAnswered(options.get(), "setPurchaseID:", {purchase->uniqueIdentifier()});
    // The request's header fields go to the daemon as they are (they may carry the account's token); they are never logged.
    sendIfAnswered(options.get(), "setHttpHeaders:", {purchase->valueForDownloadProperty("VSDownloadPropertyRequestHeaders")});
    // The reply is only logged, and a request that could not be sent is not reported to the
    // caller.
    sendRequest("XMDClaimApplicationsRequest", options, "sendRequestWithCompletionBlock:",
                OBBlock::make<void, bool, OBValue, OBValue>(std::function<void(bool, OBValue, OBValue)>([](bool result, OBValue claimed, OBValue error) {
                    VSDebugLog(2, "[%@]: gallimartd replied to claim request with result: %d claimedBundleIdentifiers: [%@] error: %@", kClassName,
                               int(result), joined(claimed.array()), error);
                })));
}

void GallimartdHelper::tellGallimartdToCheckDownloadQueue() {
    VSDebugLog(2, "[%@]: Telling gallimartd to check the automatic download queue", kClassName);
    recordHandOff("+[GallimartdHelper tellGallimartdToCheckDownloadQueue]", {int64_t(1)});
    // The options go in unchecked because sendRequest refuses empty ones. This request's selector
    // is spelled without the "With" that the claim request has, and its reply has two values
    // instead of three; a wrong spelling would not fail loudly, as sendRequest would just return
    // false.
    sendRequest("XMDCheckQueueRequest", makeClientObject("XMDCheckQueueRequestOptions", "initWithReason:", {int64_t(1)}),
                "sendRequestCompletionBlock:", OBBlock::make<void, bool, OBValue>(std::function<void(bool, OBValue)>([](bool result, OBValue error) {
                    VSDebugLog(2, "[%@]: gallimartd replied to download queue request with result: %d error: %@", kClassName, int(result), error);
                })));
}

void GallimartdHelper::divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
    const VSPurchase* purchase, const StoreDownloadQueueResponse* response, const std::string& clientIdentifier,
    int64_t divertedDownloadID) {
    // A missing response, or one without downloads, becomes an empty list, so that the record
    // below is written in these cases too.
    std::vector<Ref<StoreDownload>> downloads = response ? response->downloads().value_or(std::vector<Ref<StoreDownload>>{}) : std::vector<Ref<StoreDownload>>{};
    recordHandOff("-[GallimartdHelper divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:]",
                  {purchase ? OBValue(purchase->uniqueIdentifier()) : OBValue(),
                   OBValue(GallimartdJobActivities(downloads, response ? response->userIdentifier() : OBValue())), clientIdentifier, divertedDownloadID});
    // The early returns have to stay below the record: a purchase whose response is missing or
    // failed is noted but not sent.
    if (!response) return;
    if (response->error()) {
        VSDebugLog(2, "[%@]: divertSoftwarePurchase response for client: %@ with correlationID: %@ had an error: %@", kClassName, clientIdentifier,
                   response->storeCorrelationID, response->error());
        return;
    }
    Ref<OBObject> manifest = newManifest(ManifestTypePurchase);
    if (!manifest) return;
    sendIfAnswered(manifest.get(), "setClientID:", {clientIdentifier});
    if (purchase) sendIfAnswered(manifest.get(), "setPurchaseID:", {purchase->uniqueIdentifier()});
    sendIfAnswered(manifest.get(), "setStoreCorrelationID:", {response->storeCorrelationID});
    // The block captures by reference and the manifest's count is read right afterwards, so the
    // enumeration must have finished when this call returns.
    response->enumerateActivitiesWithAccountID_accountName_usingBlock(response->userIdentifier(), OBValue(), [&](const Ref<OBObject>& activity) {
        sendIfAnswered(activity.get(), "setClientID:", {clientIdentifier});
        if (purchase) {
            OBValue extensions = purchase->valueForDownloadProperty("VSDownloadPropertyEnableExtensions");
            // Only a number is passed on. If the purchase says nothing about extensions, the
            // activity keeps its own setting, which is not the same as sending false.
            if (extensions.isNumber()) sendIfAnswered(activity.get(), "setEnableExtensions:", {extensions});
        }
        // An id other than 0 means that a download row already stands for this purchase; the
        // activity then carries that id, so the reply can be matched to the row. With 0 there is
        // no row to update.
        if (divertedDownloadID) sendIfAnswered(manifest.get(), "addActivity:withIdentifier:", {OBValue(activity), divertedDownloadID});
        else sendIfAnswered(manifest.get(), "addActivity:", {OBValue(activity)});
    });
    if (countOf(manifest.get()) == 0) {
        VSDebugLog(0, "[%@]: Could not divert purchases - There were no job activites in the store purchase response", kClassName);
        return;
    }
    VSDebugLog(2, "[%@]: Diverting purchase from: %@ to gallimartd response", kClassName, clientIdentifier);
    // The reply comes later, so the block holds its own reference; otherwise the helper could be
    // gone by the time its method is called.
    Ref<GallimartdHelper> self(this);
    sendManifest(manifest, [self, manifest, divertedDownloadID](const OBArray& jobs, Ref<OBError> error) {
        VSDebugLog(2, "[%@]: Gallimart daemon replied with jobs: %@ error: %@", kClassName, joined(jobs), error);
        // One row can follow only one job. With id 42, one job and no error, the row is updated;
        // with id 0 and no error, only completion is logged; with id 42 and two jobs, or with any
        // error, the failure is logged and the database is left alone.
        if (divertedDownloadID && jobs.size() == 1 && !error) self->_divertDownloadsFromManifest_usingResults(OBValue(manifest), jobs);
        else if (!error && !divertedDownloadID) VSDebugLog(1, "[%@]: Non-download purchase complete.", kClassName);
        else VSDebugLog(0, "[%@]: Could not divert purchases - too many jobs, or unexpected error: %@ divertedDownloadID: %llu", kClassName, error,
                        (unsigned long long)divertedDownloadID);
    });
}

void GallimartdHelper::divertStoreQueueRequestWithItems(const std::vector<Ref<StoreDownload>>& items) {
    // No account is known here, so an empty value is passed and the recorded entries carry no
    // storeAccountID.
    recordHandOff("-[GallimartdHelper divertStoreQueueRequestWithItems:]", {OBValue(GallimartdJobActivities(items, OBValue()))});
    VSDebugLog(2, "[%@]: Diverting store queue request with %lu items", kClassName, items.size());
    Ref<OBObject> manifest = newManifest(ManifestTypePurchase);
    if (!manifest) return;
    for (const Ref<StoreDownload>& item : items)
        if (Ref<OBObject> activity = item->copyJobActivity()) {
            sendIfAnswered(activity.get(), "setClientID:", {std::string("com.orivane.Gallimart")});
            sendIfAnswered(manifest.get(), "addActivity:", {OBValue(activity)});
        }
    // The reply is only logged, without a change to the downloads database, so the block needs no
    // reference to the helper.
    sendManifest(manifest, [](const OBArray& jobs, Ref<OBError> error) {
        VSDebugLog(2, "[%@]: Daemon replied to download queue request with job(s): %@ error: %@", kClassName, joined(jobs), error);
    });
}

// The form that callers reach through the selector: it unpacks the boxed list into typed
// downloads, drops entries of another class and leaves the rest to the typed method.
void GallimartdHelper::divertStoreQueueRequestWithItemValues(const OBArray& items) {
    std::vector<Ref<StoreDownload>> downloads;
    for (const OBValue& item : items)
        if (Ref<StoreDownload> download = item.objectAs<StoreDownload>()) downloads.push_back(download);
    divertStoreQueueRequestWithItems(downloads);
}

void GallimartdHelper::divertExternalDownloads_forClientIdentifier(const OBArray& downloads, const std::string& clientIdentifier) {
    Ref<OBObject> restore = newManifest(ManifestTypeRestore), external = newManifest(ManifestTypePurchase);
    // Both manifests are made before any download is looked at, so a missing class stops the whole
    // call instead of sending half of the downloads.
    if (!restore || !external) return;
    forEachDownloadActivity(downloads, "[%@]: Skipping software download due to lack of bundleID with downloadID: %lld",
                            [&](Download* download, const Ref<OBObject>& activity, const std::string& bundleID) {
                                bool isRestore = answerOf(activity.get(), "isRestore").boolValue();
                                VSDebugLog(2, isRestore ? "[%@]: Adding restore software download with bundleID: %@"
                                                        : "[%@]: Adding external software download with bundleID: %@",
                                           kClassName, bundleID);
                                // The row's database id serves as the activity's identifier. The
                                // reply handling relies on this, since it uses the job's id to
                                // find the row.
                                sendIfAnswered((isRestore ? restore : external).get(), "addActivity:withIdentifier:",
                                               {OBValue(activity), download->databaseID()});
                            });
    Ref<GallimartdHelper> self(this);
    for (const auto& [manifest, name] : {std::pair{restore, "restore"}, std::pair{external, "external"}}) {
        // Of three downloads with two restores, the restore manifest holds two activities and the
        // external one holds one, and both are sent. If all three are restores, the external
        // manifest is empty and skipped.
        if (countOf(manifest.get()) == 0) continue;
        VSDebugLog(2, std::string(name) == "restore" ? "[%@]: Sending restore manifest to gallimartd: %@" : "[%@]: Sending external manifest to gallimartd: %@",
                   kClassName, manifest);
        sendIfAnswered(manifest.get(), "setClientID:", {clientIdentifier});
        // The reply block runs after the loop is over, so it needs copies of its own. They also
        // need plain names, because C++ before C++20 does not let a lambda capture structured
        // bindings.
        std::string which = name;
        Ref<OBObject> sent = manifest;
        sendManifest(manifest, [self, sent, which](const OBArray& jobs, Ref<OBError> error) {
            VSDebugLog(2, "[%@]: Daemon replied to %@ items request with job(s): %@ error: %@", kClassName, which, joined(jobs), error);
            // Rows are touched only when jobs came back and no error did. The two manifests are
            // answered separately, so one may fail while the rows of the other are updated.
            if (!jobs.empty() && !error) self->_divertDownloadsFromManifest_usingResults(OBValue(sent), jobs);
        });
    }
}

void GallimartdHelper::divertManifestDownloads(const OBArray& downloads) {
    VSDebugLog(2, "[%@]: divertManifestDownloads with %lu manifest downloads", kClassName, downloads.size());
    // The one place that uses this manifest type. Restores are not split off here: all downloads
    // with a bundle identifier share a single manifest.
    Ref<OBObject> manifest = newManifest(ManifestTypeExternalManifest);
    if (!manifest) return;
    forEachDownloadActivity(downloads, "[%@]: Skipping manifest download: %lld due to lack of bundleID",
                            [&](Download* download, const Ref<OBObject>& activity, const std::string& bundleID) {
                                VSDebugLog(2, "[%@]: Added manifest download with bundleID: %@", kClassName, bundleID);
                                sendIfAnswered(manifest.get(), "addActivity:withIdentifier:", {OBValue(activity), download->databaseID()});
                            });
    // Reached when the list was empty or each entry was skipped; no request is made then.
    if (countOf(manifest.get()) == 0) {
        VSDebugLog(2, "[%@]: Did not find any valid manifest downloads to send to gallimartd", kClassName);
        return;
    }
    VSDebugLog(2, "[%@]: Sending external software downloads with manifest: %@", kClassName, manifest);
    Ref<GallimartdHelper> self(this);
    // The block holds the helper and the manifest until the reply has been handled.
    sendManifest(manifest, [self, manifest](const OBArray& jobs, Ref<OBError> error) {
        VSDebugLog(2, "[%@]: Daemon replied to manifest items request with jobs: %@ error: %@", kClassName, joined(jobs), error);
        if (!jobs.empty() && !error) self->_divertDownloadsFromManifest_usingResults(OBValue(manifest), jobs);
    });
}

void GallimartdHelper::_divertDownloadsFromManifest_usingResults(const OBValue&, const OBArray& results) {
    // The values needed from a job, copied out of the framework's reply object, so the database
    // work that runs later does not have to call into the framework.
    struct Job {
        int64_t id, status;
        Ref<OBError> error;
    };
    std::vector<Job> jobs;
    for (const OBValue& result : results) {
        Ref<OBObject> job = result.object();
        // Entries that are no object are skipped; they carry no id to find a row with.
        if (!job) continue;
        jobs.push_back({answerOf(job.get(), "persistentID").longLongValue(), answerOf(job.get(), "status").longLongValue(),
                        answerOf(job.get(), "error").objectAs<OBError>()});
    }
    // The work is queued and may run after this method has returned, so the jobs are captured by
    // value. All of them share one transaction.
    DownloadsDatabase::downloadsDatabase()->modifyAsyncUsingTransactionBlock([jobs](DownloadsTransaction* transaction) {
        for (const Job& job : jobs) {
            // Status 0 and 1 fail the row with the job's error, and 2 hands the row over to the
            // job. Any other status leaves the row as it is.
            if (job.status == 0 || job.status == 1) {
                Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(job.id, transaction->database());
                // failWithError may give back no changes; only real ones are merged into the
                // transaction's set.
                if (Ref<DownloadsChangeset> changes = row->failWithError(job.error)) transaction->unionChangeset(changes.get());
            } else if (job.status == 2) {
                // The same number serves as download id and job id because the activity was added
                // under the row's database id: row 42 is sent with identifier 42, and a job
                // answering with persistentID 42 is tied to row 42.
                transaction->divertDownloadID_toJobID(job.id, job.id);
            }
        }
        return true;
    });
}

void GallimartdHelper::hideGallimartdPendingUpdatesBadge() {
    VSDebugLog(2, "[%@]: Hiding gallimartd pending updates badge", kClassName);
    recordHandOff("-[GallimartdHelper hideGallimartdPendingUpdatesBadge]", {});
    // The store object is a temporary that lives until the end of this statement, which is long
    // enough for the call. Without the class the pointer is null and nothing is sent.
    sendIfAnswered(makeClientObject("XMDSoftwareUpdatesStore", "init", {}).get(), "hideApplicationBadgeForPendingUpdates", {});
}

void GallimartdHelper::reloadGallimartdUpdatesWithCompletionBlock(std::function<void(bool, Ref<OBError>)> completion) {
    VSDebugLog(2, "[%@]: Checking for gallimartd updates", kClassName);
    recordHandOff("-[GallimartdHelper reloadGallimartdUpdatesWithCompletionBlock:]", {});
    auto reply = OBBlock::make<void, OBValue, OBValue>(std::function<void(OBValue, OBValue)>([completion](OBValue, OBValue error) {
        Ref<OBError> failure = error.objectAs<OBError>();
        // Success is derived from the absence of an error: no error gives (true, null), an error
        // gives (false, that error). The completion may be empty.
        if (completion) completion(!failure, failure);
    }));
    // The completion is called from the daemon's reply and from nowhere else in this method.
    sendIfAnswered(makeClientObject("XMDSoftwareUpdatesStore", "init", {}).get(), "reloadForSettingsFromServerWithCompletionBlock:",
                   {OBValue(Ref<OBObject>(reply))});
}

// Common path of the claim checks below, which differ in claim style and flags. The result tells
// whether the request was sent: on true the outcome arrives through the completion, on false the
// completion is not called and the caller has to act on the result.
bool GallimartdHelper::
    _tellGallimartdToCheckClaimsForAccountID_claimStyle_clientAuditTokenData_establishActiveAccounts_ignoresPreviousClaimAttempts_completionBlock(
        const OBValue& accountID, int64_t claimStyle, const OBData&, bool establishActiveAccounts,
        bool ignoresPreviousClaimAttempts, ClaimsReply completion) {
    VSDebugLog(2, "[%@]: tellGallimartdToCheckClaimsForAccountID for accountID: %@ claimStyle: %ld", kClassName, accountID,
               (long)claimStyle);
    recordHandOff("-[GallimartdHelper _tellGallimartdToCheckClaimsForAccountID:claimStyle:clientAuditTokenData:"
                  "establishActiveAccounts:ignoresPreviousClaimAttempts:completionBlock:]",
                  {accountID, claimStyle, establishActiveAccounts, ignoresPreviousClaimAttempts});
    Ref<OBObject> options = makeClientObject("XMDClaimApplicationsRequestOptions", "initWithClaimStyle:", {claimStyle});
    if (!options) return false;
    // For a null account the setter is not called at all, so the request names no account.
    if (!accountID.isNull()) sendIfAnswered(options.get(), "setAccountID:", {accountID});
    sendIfAnswered(options.get(), "setEstablishesActiveAccount:", {establishActiveAccounts});
    sendIfAnswered(options.get(), "setIgnoresPreviousClaimAttempts:", {ignoresPreviousClaimAttempts});
    Ref<GallimartdHelper> self(this);
    return sendRequest("XMDClaimApplicationsRequest", options, "sendRequestWithCompletionBlock:",
                       OBBlock::make<void, bool, OBValue, OBValue>(std::function<void(bool, OBValue, OBValue)>(
                           [self, completion = std::move(completion)](bool result, OBValue claimed, OBValue error) {
                               VSDebugLog(2, "[%@]: gallimartd replied to claim request with result: %d claimedBundleIdentifiers: [%@] error: %@",
                                          kClassName, int(result), joined(claimed.array()), error);
                               // An empty completion is allowed; the reply is then only logged.
                               if (completion) completion(result, claimed.array(), error.objectAs<OBError>());
                           })));
}

bool GallimartdHelper::tellGallimartdToCheckClaimsEstablishingActiveAccounts_ignoringPreviousClaimAttempts_completionBlock(
    bool establishActiveAccounts, bool ignoresPreviousClaimAttempts, ClaimsReply completion) {
    // Claim style 1 for no particular account, with both flags chosen by the caller.
    return _tellGallimartdToCheckClaimsForAccountID_claimStyle_clientAuditTokenData_establishActiveAccounts_ignoresPreviousClaimAttempts_completionBlock(
        OBValue(), 1, OBData(), establishActiveAccounts, ignoresPreviousClaimAttempts, std::move(completion));
}

bool GallimartdHelper::tellGallimartdToCheckFirstPartyClaimsWithAuditTokenData_completionBlock(const OBData& clientAuditTokenData,
                                                                                               ClaimsReply completion) {
    // Claim style 0 for no particular account, with both flags fixed to false: no account is made
    // active, and earlier attempts are not ignored.
    return _tellGallimartdToCheckClaimsForAccountID_claimStyle_clientAuditTokenData_establishActiveAccounts_ignoresPreviousClaimAttempts_completionBlock(
        OBValue(), 0, clientAuditTokenData, false, false, std::move(completion));
}

bool GallimartdHelper::tellGallimartdToCheckFirstPartyClaimsWithCompletionBlock(ClaimsReply completion) {
    return tellGallimartdToCheckFirstPartyClaimsWithAuditTokenData_completionBlock(OBData(), std::move(completion));
}

// Binds selector texts to methods. Callers find a method by its exact text, so odd spellings such
// as "withClientIdenfier" must stay as they are. Static methods are bound with classMethod, the
// others with exposed, and divertStoreQueueRequestWithItems: leads to the variant that takes a
// boxed list.
void GallimartdHelper::obRegister(OBRegistry& r) {
    r.def<GallimartdHelper, ServiceCallRecord>("GallimartdHelper")
        .classMethod("divertSoftwareClaimPurchase:", &GallimartdHelper::divertSoftwareClaimPurchase)
        .classMethod("tellGallimartdToCheckDownloadQueue", &GallimartdHelper::tellGallimartdToCheckDownloadQueue)
        .exposed("divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:",
                 &GallimartdHelper::divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID)
        .exposed("divertStoreQueueRequestWithItems:", &GallimartdHelper::divertStoreQueueRequestWithItemValues)
        .exposed("divertExternalDownloads:forClientIdentifier:", &GallimartdHelper::divertExternalDownloads_forClientIdentifier)
        .exposed("divertManifestDownloads:", &GallimartdHelper::divertManifestDownloads)
        .exposed("shouldUseGallimartdForUpdates", &GallimartdHelper::shouldUseGallimartdForUpdates)
        .exposed("tellGallimartdToCheckClaimsEstablishingActiveAccounts:ignoringPreviousClaimAttempts:completionBlock:",
                 &GallimartdHelper::tellGallimartdToCheckClaimsEstablishingActiveAccounts_ignoringPreviousClaimAttempts_completionBlock)
        .exposed("tellGallimartdToCheckFirstPartyClaimsWithAuditTokenData:completionBlock:",
                 &GallimartdHelper::tellGallimartdToCheckFirstPartyClaimsWithAuditTokenData_completionBlock)
        .exposed("tellGallimartdToCheckFirstPartyClaimsWithCompletionBlock:",
                 &GallimartdHelper::tellGallimartdToCheckFirstPartyClaimsWithCompletionBlock);
}
