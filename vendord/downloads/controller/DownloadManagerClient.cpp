#include "vendord/downloads/controller/DownloadManagerClient.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadClientEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsChangeset.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/PersistentDownloadEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerKindEntity.h"
#include "vendord/downloads/install/Download.h"

#include <algorithm>
#include <filesystem>

OB_REGISTERS(DownloadManagerClient);

namespace {

const std::string kClassName = "DownloadManagerClient";

Ref<VSSQLitePredicate> equal(std::string property, OBValue value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue(std::move(property), std::move(value));
}

Ref<VSSQLitePredicate> anyOf(std::vector<Ref<VSSQLitePredicate>> predicates) {
    return VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates(std::move(predicates));
}

OBArray kindsValue(const DownloadKindSet& kinds) {
    OBArray values;
    for (const auto& kind : kinds) values.push_back(kind);
    return values;
}

std::string describe(const std::optional<DownloadKindSet>& kinds) {
    return kinds ? OBValue(kindsValue(*kinds)).description() : std::string("(null)");
}

// A title longer than this (in bytes) is refused: nothing shows or stores that much.
constexpr size_t kLongestTitle = 4096;

// Why a download a client describes holds a value no reader can use, or "" when it holds none.
bool isUsableTitle(const OBValue& title) {
    return title.isNull() || (title.isString() && obIsValidUTF8(title.string()) && title.string().size() <= kLongestTitle);
}

// An asset URL a reader can fetch (http or https with a host), or a file URL when the client may name local files.
bool isUsableAssetURL(const OBValue& url, bool mayNameLocalFiles) {
    Ref<OBURL> parsed = url.isString() ? OBURL::URLWithString(url.string()) : nullptr;
    std::string scheme = parsed ? parsed->scheme().value_or("") : std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool fetched = (scheme == "http" || scheme == "https") && !parsed->host().value_or("").empty();
    // A file URL's file is moved into the downloads folder: only an entitled client names one.
    return fetched || (scheme == "file" && mayNameLocalFiles);
}

// Why a download a client describes holds a value no reader can use, or "" when it holds none.
std::string unusableClientValue(const Download* download, bool mayNameLocalFiles) {
    if (!isUsableTitle(download->valueForProperty("title"))) return "a title that is not text of at most 4096 bytes";
    for (const auto& asset : download->assets()) {
        const OBValue& url = asset->valueForProperty("url");
        if (!url.isNull() && !isUsableAssetURL(url, mayNameLocalFiles)) return "an asset URL that is not http or https: " + url.stringValue();
    }
    return "";
}

// Whether a path lies in the folder of the download (once resolved as the downloads folder is).
bool isInsideDownloadFolder(const OBValue& path, int64_t downloadID) {
    if (!path.isString() || !DownloadsPathIsInsideDownloadsRoot(path.string())) return false;
    std::error_code error;
    auto folder = std::filesystem::weakly_canonical(DownloadDirectoryPathForDownloadID(downloadID, false), error);
    auto resolved = std::filesystem::weakly_canonical(path.string(), error);
    if (error) return false;
    auto [end, _] = std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end());
    return end == folder.end();
}

OBValue idsValue(const std::vector<int64_t>& ids) {
    OBArray values;
    for (int64_t id : ids) values.push_back(id);
    return values;
}

}  // namespace

const DownloadKindSet& DownloadManagerClient::knownDownloadKinds() {
    static const DownloadKindSet kinds = [] {
        DownloadKindSet known = privateDownloadKinds();
        for (auto kind : {VSDownloadKindDocument, VSDownloadKindInAppContent, VSDownloadKindKiosklyContent, VSDownloadKindOther,
                          VSDownloadKindVPNPlugin})
            known.insert(std::string(kind));
        return known;
    }();
    return kinds;
}

const DownloadKindSet& DownloadManagerClient::privateDownloadKinds() {
    static const DownloadKindSet kinds = {
        std::string(VSDownloadKindAudiobook),     std::string(VSDownloadKindTone),     std::string(VSDownloadKindCoachedAudio),
        std::string(VSDownloadKindEBook),         std::string(VSDownloadKindMovie),    std::string(VSDownloadKindMusic),
        std::string(VSDownloadKindMusicVideo),    std::string(VSDownloadKindOSUpdate), std::string(VSDownloadKindPodcast),
        std::string(VSDownloadKindRingtone),      std::string(VSDownloadKindSoftwareApplication),
        std::string(VSDownloadKindTelevisionEpisode), std::string(VSDownloadKindVideoPodcast)};
    return kinds;
}

Ref<DownloadManagerClient> DownloadManagerClient::initWithInputConnection(VSWyreChannel* connection) {
    Ref<DownloadManagerClient> client = adopt(new DownloadManagerClient());
    client->setUpWithInputConnection(connection);
    client->_isDownloadsEntitled = connection && VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementDownloads);
    if (!client->WyreClient::hasEntitlements() && !client->_isDownloadsEntitled) client->_shouldFilterExternalDownloads = true;
    return client;
}

bool DownloadManagerClient::hasEntitlements() { return _isDownloadsEntitled || WyreClient::hasEntitlements(); }

std::optional<DownloadKindSet> DownloadManagerClient::downloadKinds() {
    std::optional<DownloadKindSet> kinds;
    obDispatchSync(clientQueue(), [&] { kinds = _downloadKinds; });
    return kinds;
}

void DownloadManagerClient::setDownloadKinds(std::optional<DownloadKindSet> kinds) {
    Ref<DownloadManagerClient> self(this);
    obDispatchAsync(clientQueue(), [self, kinds = std::move(kinds)] {
        if (self->_downloadKinds == kinds) return;
        self->_downloadKinds = self->_copyFilteredKindsForKinds(kinds);
    });
}

std::optional<std::string> DownloadManagerClient::persistenceIdentifier() {
    std::optional<std::string> identifier;
    obDispatchSync(clientQueue(), [&] { identifier = _persistenceIdentifier; });
    return identifier;
}

void DownloadManagerClient::setPersistenceIdentifier(std::optional<std::string> identifier) {
    obDispatchSync(clientQueue(), [&] { _persistenceIdentifier = std::move(identifier); });
}

OBArray DownloadManagerClient::prefetchedDownloadProperties() {
    OBArray properties;
    obDispatchSync(clientQueue(), [&] { properties = _prefetchedDownloadProperties; });
    return properties;
}

void DownloadManagerClient::setPrefetchedDownloadProperties(OBArray properties) {
    obDispatchSync(clientQueue(), [&] { _prefetchedDownloadProperties = std::move(properties); });
}

OBArray DownloadManagerClient::prefetchedDownloadExternalProperties() {
    OBArray properties;
    obDispatchSync(clientQueue(), [&] { properties = _prefetchedDownloadExternalProperties; });
    return properties;
}

void DownloadManagerClient::setPrefetchedDownloadExternalProperties(OBArray properties) {
    obDispatchSync(clientQueue(), [&] { _prefetchedDownloadExternalProperties = std::move(properties); });
}

bool DownloadManagerClient::shouldFilterExternalDownloads() {
    bool filter = false;
    obDispatchSync(clientQueue(), [&] { filter = _shouldFilterExternalDownloads; });
    return filter;
}

void DownloadManagerClient::setShouldFilterExternalDownloads(bool filter) {
    obDispatchSync(clientQueue(), [&] { _shouldFilterExternalDownloads = filter; });
}

void DownloadManagerClient::setClientOptions(const OBValue& options) {
    if (!options.isDictionary()) return;
    bool entitled = WyreClient::hasEntitlements() || _isDownloadsEntitled;
    obDispatchSync(clientQueue(), [&] {
        _persistenceIdentifier = options["0"].isString() ? std::optional(options["0"].string()) : std::nullopt;
        _prefetchedDownloadExternalProperties = options["3"].array();
        _prefetchedDownloadProperties = options["2"].array();
        // Only an entitled client may see other clients' downloads of its kinds.
        _shouldFilterExternalDownloads = entitled ? options["1"].boolValue() : true;
    });
}

std::optional<DownloadKindSet> DownloadManagerClient::_copyDownloadKindsFromEntitlement() {
    if (hasLegacyEntitlements() || _isDownloadsEntitled) return privateDownloadKinds();
    OBValue granted = valueForEntitlement("PrivateDownloadKinds");
    if (!granted.isArray()) return std::nullopt;
    DownloadKindSet kinds;
    for (const auto& kind : granted.array())
        if (kind.isString()) kinds.insert(kind.string());
    return kinds;
}

std::optional<DownloadKindSet> DownloadManagerClient::_copyAllowedThirdPartyKinds() {
    OBArray modes = _applicationBackgroundModes_locked();
    if (_isKiosklyApp_locked() && std::find(modes.begin(), modes.end(), OBValue("kioskly-content")) != modes.end())
        return DownloadKindSet{std::string(VSDownloadKindKiosklyContent)};
    return std::nullopt;
}

std::optional<DownloadKindSet> DownloadManagerClient::_copyFilteredKindsForKinds(const std::optional<DownloadKindSet>& kinds) {
    if (!kinds) return std::nullopt;
    DownloadKindSet forbidden = privateDownloadKinds();
    if (auto entitled = _copyDownloadKindsFromEntitlement()) {
        for (const auto& kind : *entitled) forbidden.erase(kind);
    } else if (_clientType_locked() == 1) {
        forbidden.insert(kinds->begin(), kinds->end());
        if (auto allowed = _copyAllowedThirdPartyKinds())
            for (const auto& kind : *allowed) forbidden.erase(kind);
    }
    DownloadKindSet refused, kept;
    for (const auto& kind : *kinds) (forbidden.count(kind) ? refused : kept).insert(kind);
    if (!refused.empty())
        VSDebugLog(1, "%@: Client \"%@\" not entitled for download kinds: %@", kClassName, clientIdentifier(), describe(refused));
    return kept;
}

bool DownloadManagerClient::_supportsDownloadKind(std::string_view kind) {
    if (_downloadKinds) return _downloadKinds->count(std::string(kind)) > 0;
    if (!privateDownloadKinds().count(std::string(kind))) return true;
    auto entitled = _copyDownloadKindsFromEntitlement();
    return entitled && entitled->count(std::string(kind));
}

bool DownloadManagerClient::supportsDownloadKind(std::string_view kind) {
    bool supported = false;
    obDispatchSync(clientQueue(), [&] { supported = _supportsDownloadKind(kind); });
    return supported;
}

bool DownloadManagerClient::canAccezuDadoriza(DownloadEntity* download) {
    if (!download) return false;
    OBArray v = download->getValues_forProperties({"client_id", "is_diverted", "is_private", "kind"});
    const OBValue& owner = v[0];
    if (v[3].isString() && supportsDownloadKind(v[3].string()) &&
        (!v[2].boolValue() || owner.isNull() || owner.stringValue() == clientIdentifier()))
        return true;
    return v[1].boolValue() && clientIdentifier() == "com.orivane.gallimartd";
}

bool DownloadManagerClient::canAccessAsset(DownloadAssetEntity* asset) {
    if (!asset) return false;
    OBValue downloadID = asset->valueForProperty("download_id");
    if (downloadID.isNull()) return false;
    return canAccezuDadoriza(DownloadEntity::initWithPersistentID_inDatabase(downloadID.longLongValue(), asset->database()).get());
}

std::optional<OBDictionary> DownloadManagerClient::copyCheckedClientValues_forDownloadID(const OBDictionary& values, int64_t downloadID) {
    bool entitled = hasEntitlements();
    OBDictionary kept;
    for (const auto& [property, value] : values) {
        if (property == "title" && !isUsableTitle(value)) {
            VSDebugLog(1, "%@: Refusing a title of client '%@' that is not text of at most 4096 bytes", kClassName, clientIdentifier());
            return std::nullopt;
        }
        if (property == "kind" && !(value.isString() && knownDownloadKinds().count(value.string()) && supportsDownloadKind(value.string()))) {
            VSDebugLog(1, "%@: Client '%@' cannot access kind: %@", kClassName, clientIdentifier(), value.stringValue());
            return std::nullopt;
        }
        if (property == "url" && !value.isNull() && !isUsableAssetURL(value, false)) {
            if (!entitled || !isUsableAssetURL(value, true)) {
                VSDebugLog(1, "%@: Refusing an asset URL of client '%@': %@", kClassName, clientIdentifier(), value.stringValue());
                return std::nullopt;
            }
        }
        // What moves files, names where they go or carries an archived error is the daemon's to write.
        bool privileged = property == "destination_url" || property == "download_state.download_error" ||
                          property == "override_audit_token_data" ||
                          ((property == "local_path" || property == "body_data_file_path") && !isInsideDownloadFolder(value, downloadID));
        if (privileged && !entitled) {
            VSDebugLog(1, "%@: Dropping %@ written by client '%@' that is not entitled", kClassName, property, clientIdentifier());
            continue;
        }
        kept.set(property, value);
    }
    return kept;
}

Ref<VSSQLiteQuery> DownloadManagerClient::downloadsQueryForMessage_database(const VSWyreMessage* message, VSSQLiteDatabase* database) {
    std::optional<DownloadKindSet> kinds;
    OBValue asked = VSWyreDictionaryCopyObjectWithClass(message, "3", "OBArray");
    if (message->number() == 39 && !asked.array().empty()) {
        kinds.emplace();
        for (const auto& kind : asked.array())
            if (kind.isString()) kinds->insert(kind.string());
    } else {
        kinds = downloadKinds();
    }
    if (!kinds || kinds->empty() || clientIdentifier().empty()) return nullptr;
    bool ownScope = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBNumber").boolValue();
    Ref<VSSQLitePredicate> ownership =
        ownScope ? anyOf({equal("client_id", clientIdentifier()), equal(std::string(DownloadEntityPropertyClientBundleID), clientIdentifier())})
                 : anyOf({equal("is_private", 0), equal("client_id", clientIdentifier())});
    auto kind = VSSQLiteContainsPredicate::containsPredicateWithProperty_values("kind", kindsValue(*kinds));
    Ref<VSSQLitePredicate> phase = VSSQLiteContainsPredicate::doesNotContainPredicateWithProperty_values(
        std::string(DownloadEntityPropertyPhaseOrWaiting), {std::string(VSDownloadPhaseFinished), std::string(VSDownloadPhaseCanceled)});
    if (auto manager = persistentDownloadManagerInDatabase(database)) {
        auto held = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(PersistentDownloadEntity::entityClass(),
                                                                          equal("manager_id", manager->persistentID()));
        phase = anyOf({phase, VSSQLiteSubqueryPredicate::predicateWithProperty_query_queryProperty("pid", held, "download_id")});
    }
    auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
        DownloadEntity::entityClass(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({ownership, kind, phase}));
    descriptor->setOrderingProperties({"priority", "order_key"});
    descriptor->setOrderingDirections({VSSQLiteOrdering::Descending, VSSQLiteOrdering::Ascending});
    // The application join may match a row twice (two bundles share an effective client).
    descriptor->setReturnsDistinctEntities(true);
    return VSSQLiteQuery::queryWithDatabase_descriptor(database, descriptor.get());
}

Ref<PersistentDownloadManagerEntity> DownloadManagerClient::persistentDownloadManagerInDatabase(VSSQLiteDatabase* database) {
    auto persistence = persistenceIdentifier();
    if (clientIdentifier().empty() || !persistence) return nullptr;
    return PersistentDownloadManagerEntity::anyInDatabase_predicate(
        database, VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                      {equal("client_id", clientIdentifier()), equal("persistence_id", *persistence)}));
}

bool DownloadManagerClient::reloadPersistenceStateInDatabase(VSSQLiteDatabase* database) {
    auto persistence = persistenceIdentifier();
    if (!persistence) return true;
    auto kinds = downloadKinds().value_or(DownloadKindSet{});
    bool periodicals = kinds.count(std::string(VSDownloadKindKiosklyContent)) > 0;
    bool wakeUp = periodicals && clientType() == 1;
    Ref<PersistentDownloadManagerEntity> manager = persistentDownloadManagerInDatabase(database);
    if (manager) {
        if (!periodicals) {
            manager->setValue_forProperty(1, "migration_version");
        } else if (manager->valueForProperty("migration_version").longLongValue() != 1) {
            VSDebugLog(2, "%@: Performing kioskly migration for client: %@", kClassName, clientIdentifier());
            manager->performKiosklyMigration1InDatabase(database);
        }
    } else {
        manager = PersistentDownloadManagerEntity::initWithPropertyValues_inDatabase(
            OBDictionary{{"persistence_id", *persistence}, {"client_id", clientIdentifier()}, {"wake_up_on_finish", wakeUp},
                         {"migration_version", 1}},
            database);
        if (!manager) return false;
    }
    auto oldKinds = PersistentDownloadManagerKindEntity::queryWithDatabase_predicate(database, equal("manager_id", manager->persistentID()));
    if (!oldKinds->deleteAllEntities()) return false;
    for (const auto& kind : kinds)
        if (!PersistentDownloadManagerKindEntity::initWithPropertyValues_inDatabase(
                OBDictionary{{"manager_id", manager->persistentID()}, {"download_kind", kind}}, database))
            return false;
    return manager->setValuesWithDictionary(
        OBDictionary{{"filters_external_downloads", shouldFilterExternalDownloads()}, {"wake_up_on_finish", wakeUp}});
}

void DownloadManagerClient::addClientEntityToDatabase(VSSQLiteDatabase* database) {
    if (clientIdentifier().empty()) return;
    OBData token = auditTokenData();
    OBDictionary values{{"client_type", clientType() == 1 ? 1 : 0}, {"audit_token_data", token.length() ? OBValue(token) : OBValue()}};
    // "client_id" is unique: a client that registers again (a reconnection) keeps its row, which
    // then tells of this connection rather than a process that may be gone.
    if (auto known = DownloadClientEntity::anyInDatabase_predicate(database, equal("client_id", clientIdentifier()))) {
        known->setValuesWithDictionary(values);
        return;
    }
    values.set("client_id", clientIdentifier());
    DownloadClientEntity::initWithPropertyValues_inDatabase(values, database);
}

bool DownloadManagerClient::_isBackgroundApp() {
    uint32_t state = _applicationState_locked();
    return state == 1 || state == 2 || state == 4;
}

Ref<Download> DownloadManagerClient::newDownloadWithClientWyreDownload_error(const OBValue& description, Ref<OBError>* outError) {
    auto fail = [&](int64_t code) -> Ref<Download> {
        if (outError) *outError = VSError(code);
        return nullptr;
    };
    if (!description.isDictionary()) return fail(400);
    Ref<Download> download;
    int64_t code = 0;
    bool entitled = hasEntitlements();
    obDispatchSync(clientQueue(), [&] {
        OBValue kind = description["1"][VSDownloadPropertyKind];
        if (kind.isString() && !knownDownloadKinds().count(kind.string())) {
            VSDebugLog(1, "%@: Client '%@' gave an unknown kind: %@", kClassName, clientIdentifier(), kind.string());
            code = 400;
            return;
        }
        if (!kind.isString() || !_supportsDownloadKind(kind.string())) {
            VSDebugLog(1, "%@: Client '%@' cannot access kind: %@", kClassName, clientIdentifier(), kind.stringValue());
            code = kind.isString() ? VSErrorNotEntitled : 400;
            return;
        }
        download = Download::initWithClientWyreDownload(description);
        if (!download) {
            VSDebugLog(1, "%@: Could not create import download for client download", kClassName);
            code = 400;
            return;
        }
        if (std::string unusable = unusableClientValue(download.get(), entitled); !unusable.empty()) {
            VSDebugLog(1, "%@: Refusing a download of client '%@' with %@", kClassName, clientIdentifier(), unusable);
            download = nullptr;
            code = 400;
            return;
        }
        download->setValue_forProperty(clientIdentifier(), "client_id");
        // The audit token names the application a download is queued for and so becomes its
        // effective client: only an entitled client queues for others.
        if (!entitled && !download->valueForProperty("override_audit_token_data").isNull()) {
            VSDebugLog(1, "%@: Dropping the audit token of a download from client '%@' that is not entitled", kClassName,
                       clientIdentifier());
            download->setValue_forProperty(OBValue(), "override_audit_token_data");
        }
        if (kind.string() == VSDownloadKindKiosklyContent) {
            if (_isBackgroundApp()) {
                auto cellular = VSNetworkConstraints::make();
                cellular->disableCellularNetworkTypes();
                download->unionNetworkConstraints(cellular.get());
            }
            download->setValue_forProperty(true, "suppress_error_dialogs");
            download->setValue_forProperty(-1, "priority");
        }
    });
    return download ? download : fail(code);
}

void DownloadManagerClient::send(OBValue message) {
    if (auto output = outputConnection()) output->sendMessage_withReply(message, [](const OBValue&, const Ref<OBError>&) {});
}

void DownloadManagerClient::_sendCoalescableMessage_withDownloadIDs(int64_t number, const std::vector<int64_t>& ids) {
    if (!canReceiveMessages()) {
        sendCoalescedMessageWithIdentifier(1003);
        return;
    }
    send(OBValue::dictionary({{"0", number}, {"1", idsValue(ids)}}));
}

void DownloadManagerClient::sendDownloadsRemovedWithIdentifiers(const std::vector<int64_t>& ids) {
    _sendCoalescableMessage_withDownloadIDs(1008, ids);
}

void DownloadManagerClient::sendDownloadsUpdatedWithIdentifiers(const std::vector<int64_t>& ids) {
    _sendCoalescableMessage_withDownloadIDs(1003, ids);
}

void DownloadManagerClient::sendDownloadStatesChangedWithIdentifiers(const std::vector<int64_t>& ids) {
    _sendCoalescableMessage_withDownloadIDs(1004, ids);
}

void DownloadManagerClient::sendDownloadStateChangedWithID_externalValues_propertyValues(
    int64_t downloadID, const std::optional<OBDictionary>& external, const std::optional<OBDictionary>& properties) {
    if (!canReceiveMessages()) {
        sendCoalescedMessageWithIdentifier(1003);
        return;
    }
    OBDictionary message{{"0", int64_t(1004)}, {"1", OBArray{downloadID}}};
    if (external) message.set("2", VSWyreCreateWyreObject(OBValue(*external)));
    if (properties) message.set("3", VSWyreCreateWyreObject(OBValue(*properties)));
    send(message);
}

void DownloadManagerClient::sendDownloadKindsUsingNetwork(const OBArray& kinds) {
    if (!canReceiveMessages()) {
        sendCoalescedMessageWithIdentifier(1006);
        return;
    }
    send(OBValue::dictionary({{"0", int64_t(1006)}, {"1", OBValue(kinds)}}));
}

void DownloadManagerClient::sendChangeset(const DownloadsChangeset* changeset) {
    int64_t types = changeset->downloadChangeTypes();
    if (!canReceiveMessages()) {
        if (types) sendCoalescedMessageWithIdentifier(1003);
        return;
    }
    if (types & DownloadChangeTypeList) {
        sendCoalescedMessageWithIdentifier(1003);
    } else {
        const auto& status = changeset->statusChangedDownloadIDs();
        if (types & DownloadChangeTypeRemoved) {
            const auto& removed = changeset->removedDownloadIDs().ids();
            const auto& persistent = changeset->removedPersistentDownloadIDs();
            if (persistenceIdentifier().value_or("").empty()) {
                std::vector<int64_t> ids = removed;
                for (int64_t id : persistent)
                    if (!changeset->removedDownloadIDs().contains(id)) ids.push_back(id);
                sendDownloadsRemovedWithIdentifiers(ids);
            } else {
                if (!removed.empty()) sendDownloadsRemovedWithIdentifiers(removed);
                std::vector<int64_t> updated;
                for (int64_t id : persistent)
                    if (!status.count(id)) updated.push_back(id);
                if (!updated.empty()) sendDownloadsUpdatedWithIdentifiers(updated);
            }
        }
        if (types & DownloadChangeTypeUpdated) {
            const auto& updated = changeset->updatedDownloadIDs();
            sendDownloadsUpdatedWithIdentifiers({updated.begin(), updated.end()});
        }
    }
    if (types & DownloadChangeTypeState) {
        const auto& status = changeset->statusChangedDownloadIDs();
        if (status.size() == 1)
            sendDownloadStateChangedWithID_externalValues_propertyValues(*status.begin(), changeset->changedExternalDownloadProperties(),
                                                                         changeset->changedDownloadProperties());
        else
            sendDownloadStatesChangedWithIdentifiers({status.begin(), status.end()});
    }
}

void DownloadManagerClient::obRegister(OBRegistry& r) {
    r.def<DownloadManagerClient, WyreClient>("DownloadManagerClient")
        .ivar("_isDownloadsEntitled", &DownloadManagerClient::_isDownloadsEntitled)
        .ivar("_shouldFilterExternalDownloads", &DownloadManagerClient::_shouldFilterExternalDownloads)
        .exposed("hasEntitlements", &DownloadManagerClient::hasEntitlements);
}
