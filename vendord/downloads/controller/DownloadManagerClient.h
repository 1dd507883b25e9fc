#pragma once
// A store client as the download controller sees it: which download kinds it
// may follow and manage (filtered by its entitlements), which downloads it may
// touch and sees, how a download it describes becomes an in-memory download,
// its persistent-manager rows, and the change messages it is sent.

#include "platform/core/OBValue.h"
#include "vendord/frame/WyreClient.h"

#include <optional>
#include <set>
#include <string>

class Download;
class DownloadAssetEntity;
class DownloadEntity;
class DownloadsChangeset;
class OBError;
class PersistentDownloadManagerEntity;
class VSSQLiteDatabase;
class VSSQLiteQuery;
class VSWyreMessage;

using DownloadKindSet = std::set<std::string>;

class DownloadManagerClient : public WyreClient {
public:
    static Ref<DownloadManagerClient> initWithInputConnection(VSWyreChannel* connection);
    // The kinds a client may manage only when entitled.
    static const DownloadKindSet& privateDownloadKinds();
    // Every kind there is; a download of another is refused.
    static const DownloadKindSet& knownDownloadKinds();

    virtual bool hasEntitlements();
    std::optional<DownloadKindSet> downloadKinds();
    // Asynchronous on the client's queue: the requested kinds less those it is not entitled to.
    void setDownloadKinds(std::optional<DownloadKindSet> kinds);
    std::optional<std::string> persistenceIdentifier();
    void setPersistenceIdentifier(std::optional<std::string> identifier);
    OBArray prefetchedDownloadProperties();
    void setPrefetchedDownloadProperties(OBArray properties);
    OBArray prefetchedDownloadExternalProperties();
    void setPrefetchedDownloadExternalProperties(OBArray properties);
    bool shouldFilterExternalDownloads();
    void setShouldFilterExternalDownloads(bool filter);
    // The options of the register message: "0" persistence id, "1" filter flag, "2"/"3" prefetched names.
    void setClientOptions(const OBValue& options);

    bool supportsDownloadKind(std::string_view kind);
    virtual bool canAccezuDadoriza(DownloadEntity* download);
    bool canAccessAsset(DownloadAssetEntity* asset);
    // Database values the client asks to write to a download or its asset, as the writes may take them:
    // none when one is unusable (a bad title, a kind it may not use, an asset URL not http or https),
    // and without those only the daemon writes unless it is entitled (a destination, an archived error,
    // an audit token, a path outside the download's own folder), which are logged.
    std::optional<OBDictionary> copyCheckedClientValues_forDownloadID(const OBDictionary& values, int64_t downloadID);
    Ref<VSSQLiteQuery> downloadsQueryForMessage_database(const VSWyreMessage* message, VSSQLiteDatabase* database);
    Ref<PersistentDownloadManagerEntity> persistentDownloadManagerInDatabase(VSSQLiteDatabase* database);
    bool reloadPersistenceStateInDatabase(VSSQLiteDatabase* database);
    void addClientEntityToDatabase(VSSQLiteDatabase* database);
    // None with VSErrorDomain 400 (malformed: also an unknown kind, a title that is not text of at
    // most 4096 bytes, an asset URL that is not http or https, or file for an entitled client) or
    // 107 (a kind the client may not use).
    Ref<Download> newDownloadWithClientWyreDownload_error(const OBValue& description, Ref<OBError>* outError);

    void sendChangeset(const DownloadsChangeset* changeset);
    void sendDownloadsRemovedWithIdentifiers(const std::vector<int64_t>& ids);
    void sendDownloadsUpdatedWithIdentifiers(const std::vector<int64_t>& ids);
    void sendDownloadStatesChangedWithIdentifiers(const std::vector<int64_t>& ids);
    void sendDownloadStateChangedWithID_externalValues_propertyValues(int64_t downloadID, const std::optional<OBDictionary>& external,
                                                                      const std::optional<OBDictionary>& properties);
    void sendDownloadKindsUsingNetwork(const OBArray& kinds);

    static void obRegister(OBRegistry&);

protected:
    DownloadManagerClient() = default;

private:
    std::optional<DownloadKindSet> _copyDownloadKindsFromEntitlement();
    std::optional<DownloadKindSet> _copyAllowedThirdPartyKinds();
    std::optional<DownloadKindSet> _copyFilteredKindsForKinds(const std::optional<DownloadKindSet>& kinds);
    bool _supportsDownloadKind(std::string_view kind);
    bool _isBackgroundApp();
    void _sendCoalescableMessage_withDownloadIDs(int64_t number, const std::vector<int64_t>& ids);
    void send(OBValue message);

    std::optional<DownloadKindSet> _downloadKinds;
    bool _isDownloadsEntitled = false;
    std::optional<std::string> _persistenceIdentifier;
    OBArray _prefetchedDownloadProperties;
    OBArray _prefetchedDownloadExternalProperties;
    bool _shouldFilterExternalDownloads = false;
};
