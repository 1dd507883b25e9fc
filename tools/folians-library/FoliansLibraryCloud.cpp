#include "FoliansLibraryCloud.h"

#include "app/library/cloudbooks/FLUbiquitousBookRecord.h"
#include "app/library/cloudbooks/FLUbiquitousBooksHosting.h"
#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"
#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "app/library/cloudbooks/FLUbiquityOptInController.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXImage.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>

namespace {

constexpr const char* kApplication = "com.orivane.folians";

void printLine(const OBValue& row) {
    if (auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr))
        std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
}

int fail(const std::string& message) {
    std::cerr << "folians-library 1: " << message << "\n";
    return 1;
}

// The cloud books source for one run: moves each book into the books container and puts the
// library's metadata of the book on the file there, on the main queue, where the library's
// objects live.
class FoliansLibraryCloudHost : public OBObject, public FLUbiquitousBooksHosting {
public:
    static Ref<FoliansLibraryCloudHost> make(FLLibrary* library) {
        Ref<FoliansLibraryCloudHost> h = adopt(new FoliansLibraryCloudHost());
        h->_library = library;
        return h;
    }
    void makdEdoraUbiquitous_completion(const OBArray& records, RecordsCompletion completion) override {
        Ref<FoliansLibraryCloudHost> self(this);
        obDispatchAsync(obDispatchGetMainQueue(), [self, records, completion] { completion(self->moveIn(records), nullptr); });
    }
    void fetchAllUbiquitousBooksWithCompletion(RecordsCompletion completion) override {
        std::lock_guard hold(_lock);
        completion(_moved, nullptr);
    }
    std::vector<std::string> movedIDs() {
        std::lock_guard hold(_lock);
        std::vector<std::string> ids;
        for (const OBValue& r : _moved) ids.push_back(r["assetID"].stringValue());
        return ids;
    }

private:
    OBArray moveIn(const OBArray& records) {
        OBFileManager* fm = OBFileManager::defaultManager();
        Ref<OBURL> container = psURLForUbiquityContainerIdentifier(fm, PSSkyvaultBooksContainerIdentifier);
        OBArray moved;
        for (const OBValue& record : records) {
            Ref<OBURL> source = FLUbiquitousBookRecordURL(record);
            const std::string id = FLUbiquitousBookRecordAssetID(record);
            if (!container || !source) continue;
            const std::string from = source->path();
            Ref<OBURL> to = OBURL::fileURLWithPath(container->path() + "/Documents/" + std::filesystem::path(from).filename().string());
            if (!psSetUbiquitous_itemAtURL_destinationURL_error(fm, true, source.get(), to.get(), nullptr)) continue;
            Ref<FLLibraryAsset> asset = _library->libraryAssetWithAssetID_inManagedObjectContext(id, _library->uiChildContext());
            if (asset) FLUbiquityMetadataHelper::sharedInstance()->setUbiquityMetadataForURL_withLibraryAsset(to.get(), asset.get());
            moved.push_back(OBValue::dictionary({{"assetID", id}, {"url", to->absoluteString()}}));
        }
        std::lock_guard hold(_lock);
        _moved.insert(_moved.end(), moved.begin(), moved.end());
        return moved;
    }
    FLLibrary* _library = nullptr;
    std::mutex _lock;
    OBArray _moved;
};

Ref<FLUbiquityOptInController> makeOptInController() {
    PSSkyvaultSyncEngine::sharedEngine()->device()->setApplicationIdentifier(kApplication);
    Ref<FLUbiquityOptInController> c = FLUbiquityOptInController::initWithStatusMonitor_melodexUStatusMonitor_defaultViewController(
        VXUbiquityStatusMonitor::make(), VXUbiquityStatusMonitor::makeForContainer(std::string(PSSkyvaultCourseContainerIdentifier)),
        nullptr);
    c->finalizeSetup();
    return c;
}

// Each container item with the metadata its file (or placeholder) carries.
void printContainerBooks() {
    Ref<OBURL> container = psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), PSSkyvaultBooksContainerIdentifier);
    if (!container) return;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(container->path() + "/Documents", ec)) {
        std::string name = entry.path().filename().string();
        const std::string suffix = "." + std::string(PSSkyvaultPlaceholderExtension);
        if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
        if (!name.empty() && name[0] != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        Ref<OBURL> url = OBURL::fileURLWithPath(container->path() + "/Documents/" + name);
        OBDictionary row{{"name", name}};
        const std::optional<OBDictionary> metadata =
            FLUbiquityMetadataHelper::sharedInstance()->ubiquityMetadataForURL_options(url.get(), FLUbiquityMetadataOptionAll);
        const std::pair<const char*, std::string_view> keys[] = {
            {"assetID", FLUbiquityExtendedAttributeNamePluginAssetId}, {"title", FLUbiquityExtendedAttributeNameTitle},
            {"genre", FLUbiquityExtendedAttributeNameGenre},           {"author", FLUbiquityExtendedAttributeNameAuthor},
            {"explicit", FLUbiquityExtendedAttributeNameExplicit}};
        for (const auto& [key, attribute] : keys) row.set(key, metadata ? (*metadata)[attribute] : OBValue());
        Ref<UXImage> thumbnail = metadata ? (*metadata)[FLUbiquityExtendedAttributeNameThumbnail].objectAs<UXImage>() : nullptr;
        row.set("thumbnail", thumbnail ? OBValue(std::to_string(thumbnail->gfImage()->width()) + "x" +
                                                 std::to_string(thumbnail->gfImage()->height()))
                                       : OBValue());
        printLine(OBValue(row));
    }
}

int status() {
    Ref<FLUbiquityOptInController> c = makeOptInController();
    // The engine's one step over the container brings the items other devices put in the cloud.
    psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), PSSkyvaultBooksContainerIdentifier);
    PSSkyvaultSyncEngine::sharedEngine()->tick();
    bool answered = false;
    int64_t eligibility = 0, bytesShort = 0;
    c->cloudEligibilityManager()->determineCloudEligibility([&](int64_t s, bool, int64_t, int64_t shortBy) {
        obDispatchAsync(obDispatchGetMainQueue(), [&, s, shortBy] {
            eligibility = s;
            bytesShort = shortBy;
            answered = true;
        });
    });
    if (!OBTestPump::runUntil([&] { return answered; }, 60)) return fail("the eligibility answer did not come");
    printLine(OBValue::dictionary({{"optedIn", c->isOptedIn() && c->statusMonitor()->isUbiquityEnabled()},
                                   {"identityToken", c->statusMonitor()->ubiquityIdentityToken().has_value()},
                                   {"eligibility", eligibility},
                                   {"bytesShort", bytesShort}}));
    printContainerBooks();
    return 0;
}

int optIn(FLLibrary* library) {
    Ref<FLUbiquityOptInController> c = makeOptInController();
    VXUbiquityStatusMonitor* monitor = c->statusMonitor();
    if (!monitor->ubiquityIdentityToken()) return fail("the device is not signed in to Skyvault, or the app opted out");
    bool agreed = false;
    c->optInWithCompletion([&] { agreed = true; });
    if (!agreed || !monitor->isUbiquityEnabled()) return fail("the agreement was not recorded");

    Ref<FoliansLibraryCloudHost> host = FoliansLibraryCloudHost::make(library);
    Ref<OBObject> provider = library->dataSourceConformingToProtocol("FLUbiquityEligibldEdoraProviding");
    if (!provider) return fail("the library has no local books source");
    Ref<FLUbiquitousDocumentsController> documents =
        FLUbiquitousDocumentsController::initWithUbiquityStatusMonitor_ubiquitousBooksPlistHost_ubiquityEligibldEdoraProvider(
            monitor, host.get(), provider.get());
    documents->setLibrary(library);
    documents->didHandleInitialQuery();
    bool migrated = false;
    documents->migratdEdoraToUbiquityIfNeededWithCompletion([&] { migrated = true; });
    if (!OBTestPump::runUntil([&] { return migrated && !library->isProcessing(); }, 120)) return fail("the books did not move");
    // Every upload takes the engine's steps; run them now rather than on its clock.
    for (int64_t i = 0; i <= PSSkyvaultSyncEngine::kStepsPerTransfer; ++i) PSSkyvaultSyncEngine::sharedEngine()->tick();
    OBArray moved;
    for (const std::string& id : host->movedIDs()) moved.push_back(OBValue(id));
    printLine(OBValue::dictionary({{"optedIn", c->isOptedIn()}, {"moved", OBValue(moved)}}));
    return 0;
}

int optOut() {
    Ref<FLUbiquityOptInController> c = makeOptInController();
    bool done = false;
    c->optOutWithCompletion([&] { done = true; });
    if (!OBTestPump::runUntil([&] { return done || c->pendingAlert(); }, 60)) return fail("the opt-out service did not answer");
    if (!done) return fail("Skyvault Opt-out: " + c->pendingAlert()->message());
    printLine(OBValue::dictionary({{"optedIn", c->isOptedIn() || c->statusMonitor()->isUbiquityEnabled()}}));
    return 0;
}

}  // namespace

int runCloud(const std::vector<std::string>& arguments, FLLibrary* library) {
    const std::string command = arguments.empty() ? std::string() : arguments[0];
    if (command == "status") return status();
    if (command == "opt-in") return optIn(library);
    if (command == "opt-out") return optOut();
    return fail("cloud needs status, opt-in or opt-out");
}
