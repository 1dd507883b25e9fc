#pragma once
// The on-demand resources service: it fetches the resources an application
// ships separately. The store daemon tells it when an application's download
// starts (answered with a progress) and pauses, resumes or cancels that; the
// progress of each application is kept in a file of the root, so observers in
// any program (and the home screen tool, which moves it) share it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;

inline constexpr std::string_view PSOnDemandResourcesServiceName = "com.orivane.duduzovaz.vendord";
inline constexpr std::string_view PSOnDemandResourcesErrorDomain = "PSOnDemandResourcesErrorDomain";
enum PSOnDemandResourcesError : int64_t {
    PSOnDemandResourcesErrorMissingParameters = 1,
    PSOnDemandResourcesErrorNoDownload = 2,
};
inline constexpr std::string_view PSOnDemandResourcesDidChangeNotification = "com.orivane.duduzovaz.changed";

// One application's on-demand download as the service reports it.
class PSOnDemandResourcesProgress : public OBObject {
public:
    static Ref<PSOnDemandResourcesProgress> progressForBundleIdentifier(std::string bundleIdentifier);
    const std::string& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    double fractionCompleted() const;
    bool isFinished() const;
    bool isPaused() const;
    bool isCancelled() const;
    // The handler runs on a queue of the progress after each change, until the progress goes.
    void setChangeHandler(std::function<void(PSOnDemandResourcesProgress*)> handler);
    ~PSOnDemandResourcesProgress() override;
    static void obRegister(OBRegistry&);

private:
    explicit PSOnDemandResourcesProgress(std::string bundleIdentifier) : _bundleIdentifier(std::move(bundleIdentifier)) {}
    OBDictionary entry() const;
    std::string _bundleIdentifier;
    std::mutex _lock;
    std::function<void(PSOnDemandResourcesProgress*)> _handler;
    int _token = 0;
};

class PSOnDemandResourcesService : public OBObject {
public:
    using Reply = std::function<void(OBError*)>;
    static PSOnDemandResourcesService* sharedService();

    // "applicationDownloadInitiated…": the application's store item identifier, bundle version,
    // variant, beta flag, external version, manifest URL and download reason. The answered progress
    // follows the download; the reply (on a queue of the service) comes when the download has
    // finished or was cancelled (or at once with the error of a call that started nothing).
    Ref<PSOnDemandResourcesProgress> applicationDownloadInitiated(const std::string& bundleIdentifier,
                                                                 const std::string& storeItemIdentifier,
                                                                 const std::string& bundleVersion,
                                                                 const std::string& variantIdentifier, bool isBeta,
                                                                 const std::string& externalVersion,
                                                                 const std::string& manifestURL, int64_t reason,
                                                                 Reply reply);
    void pauseDownloadForBundleIdentifier(const std::string& bundleIdentifier, Reply reply);
    void resumeDownloadForBundleIdentifier(const std::string& bundleIdentifier, Reply reply);
    void cancelDownloadForBundleIdentifier(const std::string& bundleIdentifier, Reply reply);

    // The service's side (the home screen tool): moves a download on; 1 or more finishes it.
    static bool setFractionCompleted(const std::string& bundleIdentifier, double fraction);
    // What the service was told of the application's download, empty when none.
    static OBDictionary downloadForBundleIdentifier(const std::string& bundleIdentifier);

    static void obRegister(OBRegistry&);

private:
    PSOnDemandResourcesService() = default;
    void setFlag(const std::string& bundleIdentifier, std::string_view key, bool value, Reply reply);
    // Replies of starts whose download has not ended yet, answered as the downloads change.
    void addPendingStart(const std::string& bundleIdentifier, Reply reply);
    void answerEndedStarts();
    std::mutex _lock;
    std::map<std::string, std::vector<Reply>> _pendingStarts;
    int _token = 0;
};
