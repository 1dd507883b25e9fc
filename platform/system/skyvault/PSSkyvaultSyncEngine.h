#pragma once
// The sync engine of the using process: on the dispatch clock, every pace interval, it
// moves each container of its device one step towards the cloud — a file moved in
// uploads in steps (or fails for lack of quota, 4354), items of other devices appear as
// placeholders, downloads come in steps, items deleted elsewhere go — and it notices a
// change of identity.

#include "PSSkyvaultDevice.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <mutex>
#include <optional>
#include <string>

class OBDispatchQueue;
class OBRegistry;

// Posted on the process's centre, on the main queue, when the identity token changes.
inline constexpr std::string_view PSUbiquityIdentityDidChangeNotification = "PSUbiquityIdentityDidChangeNotification";

// Cloud errors (OBCocoaErrorDomain).
inline constexpr int64_t PSUbiquitousFileUnavailableError = 4353;
inline constexpr int64_t PSUbiquitousFileNotUploadedDueToQuotaError = 4354;
inline constexpr int64_t PSUbiquitousFileUbiquityServerNotAvailable = 4355;

// Keys of an item's sync record.
inline constexpr std::string_view PSSkyvaultPhaseKey = "Phase";
inline constexpr std::string_view PSSkyvaultProgressKey = "Progress";
inline constexpr std::string_view PSSkyvaultSizeKey = "Size";
inline constexpr std::string_view PSSkyvaultErrorCodeKey = "ErrorCode";
inline constexpr std::string_view PSSkyvaultPhaseUploading = "Uploading";
inline constexpr std::string_view PSSkyvaultPhaseFailed = "Failed";
inline constexpr std::string_view PSSkyvaultPhaseSynced = "Synced";
inline constexpr std::string_view PSSkyvaultPhaseDownloading = "Downloading";

class PSSkyvaultSyncEngine : public OBObject {
public:
    // The engine of the default device, made once.
    static PSSkyvaultSyncEngine* sharedEngine();
    static Ref<PSSkyvaultSyncEngine> make(Ref<PSSkyvaultDevice> device);
    ~PSSkyvaultSyncEngine() override;

    PSSkyvaultDevice* device() const noexcept { return _device.get(); }

    // Steps on the dispatch clock until stopped, or until its device root is gone; start() again is harmless.
    void start();
    void stop();
    bool isRunning() const;
    // One step of every container, and the identity check.
    void tick();
    // Seconds between steps: the account's "Pace", else 1.
    double pace() const;
    // Each transfer takes this many steps.
    static constexpr int64_t kStepsPerTransfer = 4;

    // The item's sync record (empty when the engine knows nothing of it).
    OBDictionary recordForItem(std::string_view identifier, std::string_view name) const;

    // Whether the container is usable now: signed in and not opted out.
    bool isContainerAvailable() const;
    bool moveItemIn(const std::string& source, std::string_view identifier, std::string_view name, Ref<OBError>* error);
    bool moveItemOut(std::string_view identifier, std::string_view name, const std::string& destination,
                     Ref<OBError>* error);
    bool startDownloading(std::string_view identifier, std::string_view name, Ref<OBError>* error);
    bool evict(std::string_view identifier, std::string_view name, Ref<OBError>* error);
    // Takes the item from the cloud and from this device.
    bool removeFromCloud(std::string_view identifier, std::string_view name, Ref<OBError>* error);

    // The cloud documents service's post-account-token-changed call: checks the identity
    // now and posts its change.
    void postAccountTokenChanged();

    static void obRegister(OBRegistry&);

private:
    explicit PSSkyvaultSyncEngine(Ref<PSSkyvaultDevice> device);
    struct Container;
    void scheduleTick();
    void syncContainer(const std::string& identifier);
    void checkIdentity();

    Ref<PSSkyvaultDevice> _device;
    Ref<OBDispatchQueue> _queue;
    mutable std::recursive_mutex _mutex;
    bool _running = false;
    uint64_t _generation = 0;
    bool _knowsToken = false;
    std::optional<OBData> _token;
};
