/*
 * Runs the cloud commands of the tool: reporting the account and the container, opting in and
 * moving books up, opening a book with its download, and opting out. One object holds the opt-in
 * controller and makes the cloud sources when they are first asked for. Each command starts
 * asynchronous work, pumps until callbacks have set its flags or a time limit passes, and pushes
 * transfers forward by ticking the sync engine itself. Results go to standard output as JSON
 * lines; a failure gives a message on standard error and status 1.
 */
#include "FoliansLibraryCloud.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/ubiquity/FLLibraryCloudSources.h"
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
#include <optional>
#include <utility>

namespace {

constexpr const char* kApplication = "com.orivane.folians";

// When serialization gives no data, no line is written.
void printLine(const OBValue& row) {
    if (auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr))
        std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
}

// Returns the exit status, so a command can end with the message in one statement.
int fail(const std::string& message) {
    std::cerr << "folians-library 1: " << message << "\n";
    return 1;
}

}  // namespace

FoliansLibraryCloud::FoliansLibraryCloud() {
    PSSkyvaultSyncEngine::sharedEngine()->device()->setApplicationIdentifier(kApplication);
    // There is no view controller to show alerts on; optOut reads the pending alert from the
    // controller instead.
    _optIn = FLUbiquityOptInController::initWithStatusMonitor_melodexUStatusMonitor_defaultViewController(
        VXUbiquityStatusMonitor::make(), VXUbiquityStatusMonitor::makeForContainer(std::string(PSSkyvaultCourseContainerIdentifier)),
        nullptr);
}

// Defined here, where FLLibraryCloudSources is a complete type, as std::unique_ptr needs for
// deleting its object.
FoliansLibraryCloud::~FoliansLibraryCloud() = default;

// Makes the sources on the first call and returns the same ones afterwards. This object keeps
// ownership, so the pointer must not outlive it.
FLLibraryCloudSources* FoliansLibraryCloud::sources() {
    if (!_sources) {
        // The engine's one step over each container brings the items other devices put in the cloud.
        for (std::string_view container : {PSSkyvaultBooksContainerIdentifier, PSSkyvaultCourseContainerIdentifier})
            psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), container);
        PSSkyvaultSyncEngine::sharedEngine()->tick();
        // The sources get the opt-in controller's own monitors, so both sides work from the same
        // opt-in state.
        _sources = std::make_unique<FLLibraryCloudSources>(Ref<VXUbiquityStatusMonitor>(_optIn->statusMonitor()),
                                                           Ref<VXUbiquityStatusMonitor>(_optIn->melodexUStatusMonitor()), nullptr);
        _sources->libraryWasMade();
    }
    return _sources.get();
}

std::vector<Ref<OBObject>> FoliansLibraryCloud::librarySources() { return sources()->sources(); }

// Waits until the cloud sources and the library have nothing left to do, and returns false when
// that takes too long.
bool FoliansLibraryCloud::settle(FLLibrary* library) {
    // Sources that were never asked for cannot have work under way, and asking must not create
    // them.
    if (!_sources) return true;
    FLLibraryDataSourceUbiquityVyn* books = _sources->ubiquity().get();
    FLLibraryDataSourceMelodexUVyn* course = _sources->melodexU().get();
    auto quiet = [&] {
        // A source that is missing or disabled is not waited for, as its first scan might never
        // come.
        if (books && books->isEnabled() && (!books->handledInitialMetadataQuery() || books->isBusy())) return false;
        if (course && course->isEnabled() && !course->hasLoaded()) return false;
        // The empty block waits its turn behind work already queued for the source, so that work
        // has run before the library is asked. For the same reason settle must not be called from
        // either of these queues, where it would wait for itself.
        if (course) obDispatchSync(course->dispatchQueue(), [] {});
        if (books) obDispatchSync(books->dispatchQueue(), [] {});
        return !library->isProcessing();
    };
    // Quiet has to be reached twice, so that work set going during the first wait is caught by the
    // second. Each wait has its own 60 seconds, two minutes in all.
    return OBTestPump::runUntil(quiet, 60) && OBTestPump::runUntil(quiet, 60);
}

namespace {

// Each container item with the metadata its file (or placeholder) carries.
void printContainerBooks() {
    Ref<OBURL> container = psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), PSSkyvaultBooksContainerIdentifier);
    if (!container) return;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a Documents folder that cannot be opened gives no entries instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(container->path() + "/Documents", ec)) {
        std::string name = entry.path().filename().string();
        const std::string suffix = "." + std::string(PSSkyvaultPlaceholderExtension);
        // A placeholder is listed under the name of the book it stands for: the extension is cut
        // off with its dot. Names that still begin with a dot are hidden files and are left out.
        if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
        if (!name.empty() && name[0] != '.') names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The URL carries the book's own name even where only its placeholder is on disk.
        Ref<OBURL> url = OBURL::fileURLWithPath(container->path() + "/Documents/" + name);
        OBDictionary row{{"name", name}};
        const std::optional<OBDictionary> metadata =
            FLUbiquityMetadataHelper::sharedInstance()->ubiquityMetadataForURL_options(url.get(), FLUbiquityMetadataOptionAll);
        const std::pair<const char*, std::string_view> keys[] = {
            {"assetID", FLUbiquityExtendedAttributeNamePluginAssetId}, {"title", FLUbiquityExtendedAttributeNameTitle},
            {"genre", FLUbiquityExtendedAttributeNameGenre},           {"author", FLUbiquityExtendedAttributeNameAuthor},
            {"explicit", FLUbiquityExtendedAttributeNameExplicit}};
        // Without metadata the keys are still set, to empty values, so every row has the same
        // shape.
        for (const auto& [key, attribute] : keys) row.set(key, metadata ? (*metadata)[attribute] : OBValue());
        Ref<UXImage> thumbnail = metadata ? (*metadata)[FLUbiquityExtendedAttributeNameThumbnail].objectAs<UXImage>() : nullptr;
        // Only the size of the picture is printed: 120 by 180 gives "120x180".
        row.set("thumbnail", thumbnail ? OBValue(std::to_string(thumbnail->gfImage()->width()) + "x" +
                                                 std::to_string(thumbnail->gfImage()->height()))
                                       : OBValue());
        printLine(OBValue(row));
    }
}

int status(FoliansLibraryCloud& cloud) {
    FLUbiquityOptInController* c = cloud.optInController();
    // The engine's one step over the container brings the items other devices put in the cloud.
    psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), PSSkyvaultBooksContainerIdentifier);
    PSSkyvaultSyncEngine::sharedEngine()->tick();
    bool answered = false;
    int64_t eligibility = 0, bytesShort = 0;
    c->cloudEligibilityManager()->determineCloudEligibility([&](int64_t s, bool, int64_t, int64_t shortBy) {
        // The answer is carried to the main queue, so the variables are written there whichever
        // queue the callback runs on. s and shortBy are copied because the callback has returned
        // by then.
        obDispatchAsync(obDispatchGetMainQueue(), [&, s, shortBy] {
            eligibility = s;
            bytesShort = shortBy;
            answered = true;
        });
    });
    if (!OBTestPump::runUntil([&] { return answered; }, 60)) return fail("the eligibility answer did not come");
    // optedIn is true only when the recorded choice and the monitor agree. Of the identity token,
    // only its presence is shown.
    printLine(OBValue::dictionary({{"optedIn", c->isOptedIn() && c->statusMonitor()->isUbiquityEnabled()},
                                   {"identityToken", c->statusMonitor()->ubiquityIdentityToken().has_value()},
                                   {"eligibility", eligibility},
                                   {"bytesShort", bytesShort}}));
    printContainerBooks();
    return 0;
}

// The order matters: the agreement comes first, then the sources and the documents controller are
// connected, then the notify block is set, and only then does the reload start the scan that can
// move books. A block set later could miss the first moves.
int optIn(FLLibrary* library, FoliansLibraryCloud& cloud) {
    FLUbiquityOptInController* c = cloud.optInController();
    VXUbiquityStatusMonitor* monitor = c->statusMonitor();
    if (!monitor->ubiquityIdentityToken()) return fail("the device is not signed in to Skyvault, or the app opted out");
    bool agreed = false;
    c->optInWithCompletion([&] { agreed = true; });
    // Nothing is pumped between the call and this check, so the completion has to run before
    // optInWithCompletion returns.
    if (!agreed || !monitor->isUbiquityEnabled()) return fail("the agreement was not recorded");

    FLLibraryDataSourceUbiquityVyn* books = cloud.sources()->ubiquity().get();
    Ref<OBObject> provider = library->dataSourceConformingToProtocol("FLUbiquityEligibldEdoraProviding");
    if (!provider || !books) return fail("the library has no local books source");
    Ref<FLUbiquitousDocumentsController> documents =
        FLUbiquitousDocumentsController::initWithUbiquityStatusMonitor_ubiquitousBooksPlistHost_ubiquityEligibldEdoraProvider(
            monitor, books, provider.get());
    documents->setLibrary(library);
    cloud.sources()->attachDocumentsController(documents.get());
    // What moved is what the source hands to the untethered books source to forget; the tool notes it on the way.
    std::mutex lock;
    std::vector<std::string> moved;
    // Called with the IDs of moved books. done must be called on each way out, since it tells the
    // caller that the old entries have been dealt with.
    books->setMadeUbiquitousNotifyBlock([&](const std::vector<std::string>& ids, std::function<void()> done) {
        {
            // The inner braces release the lock before the library is called, so no other code
            // runs while it is held.
            std::lock_guard hold(lock);
            moved.insert(moved.end(), ids.begin(), ids.end());
        }
        Ref<OBObject> found = library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier));
        auto* untethered = dynamic_cast<FLLibraryDataSourcePlist*>(found.get());
        // Without an untethered source there is nothing to forget, so the move is confirmed at
        // once.
        if (!untethered) return done();
        untethered->deleteAssetIDs_completion(ids, [done](bool, Ref<OBError>) { done(); });
    });
    // The source is usable now: the library fetches it, and its first scan lets the controller move books.
    // The scan starts a move of its own; this one runs after it, so its end is the end of both.
    bool reloaded = false, migrated = false;
    library->reloadWithCompletion([&] { reloaded = true; });
    // Both are needed: the reload can finish before the first scan of the container has been
    // handled.
    if (!OBTestPump::runUntil([&] { return reloaded && books->handledInitialMetadataQuery(); }, 120))
        return fail("the cloud books source did not scan the container");
    documents->migratdEdoraToUbiquityIfNeededWithCompletion([&] { migrated = true; });
    if (!OBTestPump::runUntil([&] { return migrated && !library->isProcessing(); }, 120)) return fail("the books did not move");
    // Every upload takes the engine's steps; run them now rather than on its clock (a step the source's
    // writes restart counts again, so there are a few to spare).
    for (int64_t i = 0; i <= 3 * PSSkyvaultSyncEngine::kStepsPerTransfer; ++i) {
        PSSkyvaultSyncEngine::sharedEngine()->tick();
        OBTestPump::runFor(0.1);
    }
    if (!cloud.settle(library)) return fail("the library did not settle");
    OBArray ids;
    {
        // The notify block may run on another queue, so the list is read under the same lock it is
        // filled under. With no moves the printed array is empty.
        std::lock_guard hold(lock);
        for (const std::string& id : moved) ids.push_back(OBValue(id));
    }
    printLine(OBValue::dictionary({{"optedIn", c->isOptedIn()}, {"moved", OBValue(ids)}}));
    return 0;
}

// Opens the book through the library; a cloud-only one is downloaded first.
int open(FLLibrary* library, FoliansLibraryCloud& cloud, const std::string& assetID) {
    Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID(assetID);
    if (!asset) return fail("no book " + assetID + " in the library");
    // A book that is only in the cloud needs more than one round: the first finds a promise and
    // runs the download, a later one finds the file. Three rounds without a file end in the
    // failure at the bottom.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Declared inside the loop, so the wait below cannot end on the answer of an earlier
        // round.
        std::optional<std::pair<Ref<OBObject>, Ref<OBError>>> answer;
        if (!library->resolveLibraryAsset_completion(asset.get(), [&answer](Ref<OBObject> r, Ref<OBError> e) {
                // The result and the error are captured by value, which keeps both objects alive
                // until the main queue gets to them.
                obDispatchAsync(obDispatchGetMainQueue(), [&answer, r, e] { answer = std::make_pair(r, e); });
            }))
            return fail("no source opens " + assetID);
        if (!OBTestPump::runUntil([&] { return answer.has_value(); }, 120)) return fail("the book did not open");
        if (answer->second) return fail(answer->second->domain() + " " + std::to_string(answer->second->code()));
        // A result of another type gives a null record, which ends below as a book without a file.
        Ref<FLUbiquityAsset> record = OBValue(answer->first).objectAs<FLUbiquityAsset>();
        Ref<OBURL> url = record ? record->url() : nullptr;
        if (!url) return fail("the book has no file");
        // The file counts as present only when its URL is no longer a promise and the record is
        // not still downloading; either one alone sends the loop round again.
        if (!psIsUbiquitousPromiseURL(url.get()) && record->state() != FLAssetStateDownloading) {
            printLine(OBValue::dictionary({{"assetID", record->assetID()}, {"state", int64_t(record->state())},
                                           {"url", url->absoluteString()}}));
            return 0;
        }
        // On its way: the engine's steps bring the content, the query tells the source.
        for (int64_t i = 0; i <= PSSkyvaultSyncEngine::kStepsPerTransfer; ++i) PSSkyvaultSyncEngine::sharedEngine()->tick();
        // Gives the metadata query time to report the new content before settle asks whether the
        // source is idle.
        OBTestPump::runFor(2);
        if (!cloud.settle(library)) return fail("the library did not settle");
    }
    return fail("the book did not download");
}

int optOut(FoliansLibraryCloud& cloud) {
    FLUbiquityOptInController* c = cloud.optInController();
    bool done = false;
    c->optOutWithCompletion([&] { done = true; });
    // The service answers in one of two ways, by completing or by raising an alert. Nobody can
    // respond to an alert here, so the wait must end on it too.
    if (!OBTestPump::runUntil([&] { return done || c->pendingAlert(); }, 60)) return fail("the opt-out service did not answer");
    // The wait succeeded without done, so an alert is pending and its message can be read.
    if (!done) return fail("Skyvault Opt-out: " + c->pendingAlert()->message());
    // Prints false only when both the controller and the monitor say the app is out, the reverse
    // of the test in status, where both must say it is in.
    printLine(OBValue::dictionary({{"optedIn", c->isOptedIn() || c->statusMonitor()->isUbiquityEnabled()}}));
    return 0;
}

}  // namespace

// Picks the command from the first word. The library must be made beforehand, as opt-in and open
// work on it.
int runCloud(const std::vector<std::string>& arguments, FLLibrary* library, FoliansLibraryCloud& cloud) {
    const std::string command = arguments.empty() ? std::string() : arguments[0];
    // Setup is finished before any command uses the controller.
    cloud.optInController()->finalizeSetup();
    if (command == "status") return status(cloud);
    if (command == "opt-in") return optIn(library, cloud);
    if (command == "opt-out") return optOut(cloud);
    // open takes exactly one asset ID; with none or several it falls through to the usage message.
    if (command == "open" && arguments.size() == 2) return open(library, cloud, arguments[1]);
    return fail("cloud needs status, opt-in, opt-out or open ASSETID");
}
