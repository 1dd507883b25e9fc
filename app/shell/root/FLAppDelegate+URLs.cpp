// The application delegate's incoming URLs: the order of the tests (the root tab controller's routing, a
// file to import, an ISBN, the platform's opener) and the import-and-open policy of files handed to the app.

#include "app/shell/root/FLAppDelegate.h"

#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlistImporting.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/FLMinifiedPresenting.h"
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shelvery/SYLibraryUtility.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/system/zip/PSCheckedZip.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXViewController.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Read in _importAndOpenBook, where it counts only together with an internal install; on other
// installs a stored true changes nothing.
constexpr std::string_view kDontOpenAfterImportKey = "FLDontOpenAfterImport";
constexpr std::string_view kStoreWebHostKey = "FLStoreWebHost";
constexpr std::string_view kDefaultStoreWebHost = "bazaro.orivane.com";
constexpr std::string_view kRoutingSelector = "handleURL:sourceApplication:annotation:isLaunch:transaction:";
constexpr std::string_view kImportFailedTitleKey = "IMPORT_FAILED_TITLE";
constexpr std::string_view kImportFailedMessageKey = "IMPORT_FAILED_MESSAGE";
constexpr std::string_view kImportFailedOKKey = "IMPORT_FAILED_OK";
// No book the importing source unpacks is larger than it lets an archive grow.
const uint64_t kMaximumImportedFileSize = PSZipLimits{}.maxTotalSize;
// Bounds the search for a free name in takeIntoInbox. The first try is the plain name, so the last
// suffix tried is 999.
constexpr int kMaximumInboxNameTries = 1000;

// The log is made at the first call and then shared. Initialisation of a local static is
// thread-safe, so callers on different queues get the same object.
const Ref<OBLog>& urlLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "urls");
    return log;
}

// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 are where
// char is signed. Schemes and the URN namespace are compared through this.
std::string lowercase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A missing receiver and one that does not answer the selector both give an empty value, so the
// main view controller may be absent, or lack routing or showLibrary, without a test at each call.
OBValue sendIfAnswered(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    const OBSel sel = obSel(selector);
    if (!receiver || !obRespondsToSelector(receiver, sel)) return OBValue();
    return obSendBoxed(receiver, sel, arguments);
}

// A null pointer becomes an empty value rather than a value holding a null object. The isNull test
// in migrateImportedRecord relies on this when the lookup found no record.
OBValue objectValue(OBObject* object) { return object ? OBValue(Ref<OBObject>(object)) : OBValue(); }

// Null for an empty value and for an object of another class, so callers have to test the result
// before using it.
FLAsset* recordOf(const OBValue& record) { return dynamic_cast<FLAsset*>(record.object().get()); }

// A record that is no FLAsset reports the unknown state instead of dereferencing null. Callers
// compare the result with FLAssetStateLocal to decide whether the book can be shown.
int64_t stateOf(const OBValue& record) {
    FLAsset* asset = recordOf(record);
    return asset ? int64_t(asset->state()) : int64_t(FLAssetStateUnknown);
}

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLAppDelegate>(), key, ""); }

// A host name of letters, digits, hyphens and dots: nothing a setting could add to the URL's path or query.
bool isPlainHostName(const std::string& host) {
    // An empty setting fails here too, which is how an unset host falls back to the default in
    // storeURLForISBN. 253 characters is the longest textual host name DNS allows.
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    return true;
}

// The file handed to the app, copied into the inbox the importing source takes its files from: only a regular
// file (a link is never followed), no larger than a book may be. A file the platform already put in the inbox
// is taken as it is. "" with the reason when it cannot be taken; nothing is left behind then.
std::string takeIntoInbox(const std::string& path, const std::string& inbox, std::string* why) {
    // Stores the reason and returns the empty path in one step. The caller tells failure by the
    // empty result alone and reads the reason only then.
    auto refuse = [why](std::string reason) {
        *why = std::move(reason);
        return std::string();
    };
    if (path.empty()) return refuse("not a file");
    // O_NOFOLLOW makes a link in the last path component fail with ELOOP, and O_NONBLOCK keeps the
    // open from waiting on a pipe that has no writer. The checks below use this descriptor, so
    // they describe the file that is read even if the name is changed meanwhile.
    const int in = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return refuse(errno == ELOOP ? "a link, not a file" : std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    std::string reason;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) reason = "not a regular file";
    else if (uint64_t(st.st_size) > kMaximumImportedFileSize) reason = "larger than a book may be";
    std::error_code ec;
    // Compares the directories themselves, not their spelling, so an inbox reached through another
    // path still matches. If either directory cannot be examined the answer is false and the file
    // is copied like one from elsewhere. A match returns the original path, so a later refusal
    // removes that very file.
    if (reason.empty() && fs::equivalent(fs::path(path).parent_path(), inbox, ec)) {
        ::close(in);
        return path;
    }
    // The error is not looked at here: if the directory could not be made, opening the target
    // below fails and gives the reason.
    fs::create_directories(inbox, ec);
    const fs::path name = fs::path(path).filename();
    std::string target;
    int out = -1;
    // Tries "book.epub", then "book 1.epub", "book 2.epub" and so on. O_EXCL joins the test for an
    // existing file and its creation into one step, so two copies running at once cannot end up
    // with the same target. The loop is skipped when an earlier check already set a reason.
    for (int i = 0; reason.empty() && out < 0 && i < kMaximumInboxNameTries; ++i) {
        const std::string candidate = i == 0 ? name.string() : name.stem().string() + " " + std::to_string(i) + name.extension().string();
        target = (fs::path(inbox) / candidate).string();
        out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // A taken name only moves on to the next candidate. Another error would meet the next name
        // as well, so it sets the reason and ends the loop.
        if (out < 0 && errno != EEXIST) reason = std::string("no room in the inbox: ") + std::strerror(errno);
    }
    if (reason.empty() && out < 0) reason = "no free name in the inbox";
    std::array<char, 1 << 16> buffer;
    uint64_t copied = 0;
    // Runs until the end of the file or the first failure. The reason doubles as the stop flag for
    // both the reading and the writing loop.
    while (reason.empty()) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) break;
        // A read interrupted by a signal has transferred nothing and is simply repeated; the same
        // holds for the write below.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reason = std::string("cannot be read: ") + std::strerror(errno);
        else if ((copied += uint64_t(n)) > kMaximumImportedFileSize) reason = "larger than a book may be";
        // The size is counted again while reading, because the file may have grown since fstat,
        // and the block that passes the limit is not written. A write may also take only part of a
        // block: with 65536 bytes read and 40000 written, the next write starts at offset 40000
        // with 25536 left.
        for (ssize_t done = 0; reason.empty() && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) reason = std::string("cannot be copied: ") + std::strerror(errno);
            else done += w;
        }
    }
    ::close(in);
    // Some file systems report a failed write only at close, so its result counts as part of the
    // copy. An earlier reason is kept, as it names the first failure.
    if (out >= 0 && ::close(out) != 0 && reason.empty()) reason = std::string("cannot be copied: ") + std::strerror(errno);
    if (!reason.empty()) {
        // Removed only if this call created it. Without a descriptor, target may be the name of a
        // file that was already in the inbox and belongs to another import.
        if (out >= 0) ::unlink(target.c_str());
        return refuse(reason);
    }
    return target;
}

}  // namespace

// One file handed to the app, from the request to the end of its import and opening.
struct FLAppDelegate::ImportRequest {
    // The URL as it was handed over. Its last path component names the file to the user, since the
    // inbox copy may carry a number.
    Ref<OBURL> given;
    // Empty until the file is in the inbox. importRefused deletes what this names, so it must not
    // be set to the path of a file outside the inbox.
    std::string takenPath;
    // Read from the file before the import and possibly empty. It serves to find a book already in
    // the library; the identifier that finally counts comes with the imported record.
    std::string assetID;
    uint64_t claim = 0;  // the auto-open this request took over, 0 for none
    // Set in the library's background block before the import starts and read on the main queue
    // after it ended, where it keeps the book from being migrated a second time.
    bool existingIsCloud = false;
    // Set by endImportRequest, so that several endings of one request lower _importsInFlight once.
    bool ended = false;
};

// --- The platform's callback ------------------------------------------------------------------------------

bool FLAppDelegate::application_openURL_options(UXApplication*, OBURL* url, const OBDictionary& options) {
    // The answer is true for a null URL as well, and below it is given before the URL has been
    // handled, so it says nothing about the outcome.
    if (!url) return true;
    const OBValue* source = options.find(UXApplicationOpenURLOptionsSourceApplicationKey);
    // Only a string is passed on as the source application. The annotation goes on with whatever
    // type it has.
    const OBValue sourceApplication = source && source->isString() ? *source : OBValue();
    const OBValue* given = options.find(UXApplicationOpenURLOptionsAnnotationKey);
    const OBValue annotation = given ? *given : OBValue();
    Ref<BCTransaction> transaction = newShowURLTransaction();
    // The handler may run after this call has returned, so it holds the URL, the delegate and the
    // transaction itself instead of relying on the caller's pointers.
    Ref<OBURL> held(url);
    Ref<FLAppDelegate> self(this);
    auto handle = [self, held, sourceApplication, annotation, transaction] {
        self->handleApplicationURL_sourceApplication_annotation_canImport_transaction(held.get(), sourceApplication, annotation, true,
                                                                                     transaction.get());
    };
    if (transaction) transaction->commit(handle);
    else handle();
    return true;
}

// --- Handling a URL --------------------------------------------------------------------------------------------

void FLAppDelegate::handleApplicationURL_sourceApplication_annotation_transaction(OBURL* url, const OBValue& sourceApplication,
                                                                                 const OBValue& annotation, BCTransaction* transaction) {
    // This entry passes false for canImport, so a file URL arriving through it is never imported
    // and goes on to the later tests.
    handleApplicationURL_sourceApplication_annotation_showConfirmationForExternalLinks_canImport_transaction(
        url, sourceApplication, annotation, false, false, transaction);
}

void FLAppDelegate::handleApplicationURL_sourceApplication_annotation_canImport_transaction(OBURL* url, const OBValue& sourceApplication,
                                                                                           const OBValue& annotation, bool canImport,
                                                                                           BCTransaction* transaction) {
    handleApplicationURL_sourceApplication_annotation_showConfirmationForExternalLinks_canImport_transaction(
        url, sourceApplication, annotation, false, canImport, transaction);
}

void FLAppDelegate::handleApplicationURL_sourceApplication_annotation_showConfirmationForExternalLinks_canImport_transaction(
    OBURL* url, const OBValue& sourceApplication, const OBValue& annotation, bool showConfirmationForExternalLinks, bool canImport,
    BCTransaction* transaction) {
    if (!url) return;
    // Tested before the router or the library sees the URL. The store URL made from an ISBN passes
    // through here again and is held to the same limit.
    if (url->absoluteString().size() > kMaximumURLLength) {
        urlLog()->error("A URL of %zu bytes was dropped: at most %zu are taken", url->absoluteString().size(), kMaximumURLLength);
        return;
    }
    // The router is asked first and a true answer ends the handling. It gets true for isLaunch
    // with every URL, whether or not the app is just launching.
    const OBValue routed = sendIfAnswered(mainViewController().get(), kRoutingSelector,
                                          {objectValue(url), sourceApplication, annotation, OBValue(true), objectValue(transaction)});
    if (routed.boolValue()) return;

    Ref<FLLibrary> library = mainLibrary();
    if (canImport && library && library->canImportURL_options(url, {})) {
        // Counted from now: the import waits for the launch to end.
        ++_importsInFlight;
        // The three references keep the delegate, the URL and the transaction alive until the
        // launch has ended, however long that takes.
        Ref<FLAppDelegate> self(this);
        Ref<OBURL> held(url);
        Ref<BCTransaction> within(transaction);
        _appLaunchCoordinator->appLaunchCoordinatorPerformBlockWhenLaunched([self, held, within] {
            // A later request that cancels the transaction takes over the screen, not the file: it is imported
            // anyway, once, however the transaction ends.
            auto once = std::make_shared<bool>(false);
            // Shared by the three registrations below; whichever fires first does the import and
            // the others find the flag set. The count is lowered just before _importAndOpenBook
            // raises it for its own request, so one file is not counted twice.
            auto import = [self, held, once] {
                if (std::exchange(*once, true)) return;
                --self->_importsInFlight;
                self->_importAndOpenBook(held.get());
            };
            if (!within) return import();
            // Commit covers the normal course, cancellation a transaction given up before its
            // turn, and completion one that had already run or ended. Without the last two, such a
            // transaction would leave the import undone and _importsInFlight raised for good.
            within->commit(import);
            within->whenCancelled(import);
            within->whenCompleted(import);
        });
        return;
    }

    if (const std::string isbn = ISBNForURI(url); !isbn.empty()) {
        // The store's page goes through the same tests, so the router may take it before the
        // platform's opener does. The recursion is one step deep: the new URL has the http scheme,
        // for which ISBNForURI returns "". If no URL can be made, the URN is dropped.
        if (Ref<OBURL> store = storeURLForISBN(isbn))
            handleApplicationURL_sourceApplication_annotation_showConfirmationForExternalLinks_canImport_transaction(
                store.get(), sourceApplication, annotation, showConfirmationForExternalLinks, canImport, transaction);
        return;
    }
    openExternalURL(url);
}

void FLAppDelegate::openExternalURL(OBURL* url) {
    if (!url) return;
    // Schemes are compared in lower case, so "FOLIANS" is held back like "folians". A URL without
    // a scheme compares as "" and is passed to the application.
    const std::string scheme = lowercase(url->scheme().value_or(""));
    if (scheme == "mdxs-books" || scheme == "mdxs-bookss" || scheme == "folians") {
        urlLog()->info("Nothing in the app takes %@: dropped", url->absoluteString());
        return;
    }
    // Without a shared application the URL goes nowhere, and no completion handler is given to
    // report what the platform did with it.
    if (UXApplication* application = UXApplication::sharedApplication()) application->openURL_options_completionHandler(url, {}, nullptr);
}

std::string FLAppDelegate::ISBNForURI(const OBURL* url) {
    if (!url || lowercase(url->scheme().value_or("")) != "urn") return {};
    const std::string specifier = url->resourceSpecifier();
    // The specifier of "urn:isbn:0-306-40615-2" is "isbn:0-306-40615-2", which must have exactly
    // one colon. "isbn" alone and "isbn:0-306:40615-2" both give "".
    const size_t colon = specifier.find(':');
    if (colon == std::string::npos || specifier.find(':', colon + 1) != std::string::npos) return {};
    if (lowercase(specifier.substr(0, colon)) != "isbn") return {};
    std::string isbn;
    for (char c : specifier.substr(colon + 1))
        if (c != '-') isbn += c;
    // Thirteen characters are returned as they stand, with neither digits nor check digit
    // verified; only the ten-character form is recomputed below.
    if (isbn.size() == 13) return isbn;
    if (isbn.size() != 10) return {};
    // The ISBN-10 without its own check character, as an ISBN-13 with a check digit of its own.
    std::string thirteen = "978" + isbn.substr(0, 9);
    // The weights alternate 1 and 3 from the left. For 0-306-40615-2 the twelve digits
    // 978030640615 sum to 93, so the check digit is 10 - 3 = 7 and the result 9780306406157.
    int sum = 0;
    for (size_t i = 0; i < thirteen.size(); ++i) {
        // A letter among the first nine characters ends it with "". An X in the tenth place does
        // not matter, because that character was cut off above.
        if (!std::isdigit(static_cast<unsigned char>(thirteen[i]))) return {};
        sum += (thirteen[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The remainder 0 needs its own case: 10 - 0 would yield the character after '9' instead of a
    // digit.
    return thirteen + char('0' + (sum % 10 == 0 ? 0 : 10 - sum % 10));
}

Ref<OBURL> FLAppDelegate::storeURLForISBN(const std::string& isbn) {
    // The setting is read at each call, so a change takes effect with the next ISBN. A value that
    // is no plain host name is replaced as a whole, not repaired.
    std::string host = OBUserDefaults::standardUserDefaults()->stringForKey(kStoreWebHostKey);
    if (!isPlainHostName(host)) host = std::string(kDefaultStoreWebHost);
    return OBURL::URLWithString("http://" + host + "/book/isbn" + isbn);
}

// --- Importing a file ------------------------------------------------------------------------------------------

void FLAppDelegate::_importAndOpenBook(OBURL* url) {
    // The timestamp, the claim and the count of running imports are changed without a lock, so the
    // steps of an import that touch them all return to the main queue.
    if (!OBThread::isMainThread())
        VX_ASSERT_FAILURE("-[FLAppDelegate _importAndOpenBook:]", "this operation must only be performed on the main thread");
    // The request is shared by the closures of the steps that follow. The count raised here is
    // lowered by endImportRequest, so each way out of the import has to reach it.
    auto request = std::make_shared<ImportRequest>();
    request->given = Ref<OBURL>(url);
    ++_importsInFlight;
    // Anything but a file URL becomes the empty path, which takeIntoInbox refuses with "not a
    // file"; the user then gets the same message as for a bad file.
    const std::string path = url && url->isFileURL() ? url->filePath().value_or("") : "";
    const bool dontOpen = OBUserDefaults::standardUserDefaults()->boolForKey(kDontOpenAfterImportKey) &&
                          VXDevice::currentDevice()->isInternalInstall();
    const double now = OBClock::shared().now();
    // Measured from the previous import request, whether or not that one succeeded.
    const double elapsed = now - _lastImportedBookTimestamp;
    Ref<OBError> ignored;
    request->assetID = path.empty() ? std::string() : SYLibraryUtility::identifierFromBookPath_error(path, &ignored);
    // Set once any import took it over (a zipped book names its identifier only once unpacked).
    const bool autoOpenSet = _autoOpenClaim > 0 || !_assetIDToAutomaticallyOpen.empty();
    // Inside a burst with a book already chosen, neither the screen nor the choice changes. Inside
    // a burst without one the library is shown, but no claim is made. After the window the library
    // is shown and this request takes the auto-open, unless opening is switched off.
    if (!(elapsed <= kImportBurstWindow && autoOpenSet)) {
        sendIfAnswered(mainViewController().get(), "showLibrary");
        if (elapsed > kImportBurstWindow && !dontOpen) {
            // The identifier may still be empty here; importEnded fills it in if the claim is
            // still the newest. Raising the counter before storing it keeps 0 free to mean no
            // claim.
            _assetIDToAutomaticallyOpen = request->assetID;
            request->claim = ++_autoOpenClaim;
        }
    }
    // Renewed with each request, so the window slides: with imports at 0, 14 and 28 seconds and a
    // window of at least 14, the third still belongs to the burst of the first.
    _lastImportedBookTimestamp = now;

    Ref<FLLibrary> library = mainLibrary();
    // Without the importing source, or with one of another class, the copy goes to the Inbox
    // folder in the documents directory.
    Ref<OBObject> importing = library ? library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistImportingIdentifier)) : nullptr;
    auto* source = dynamic_cast<FLLibraryDataSourcePlistImporting*>(importing.get());
    const std::string inbox = source ? source->inboxPath() : OBProcessInfo::processInfo()->documentsDirectory() + "/Inbox";
    // The steps hold the delegate weakly, so a slow copy or import does not keep it alive; each
    // one stops quietly if it is gone.
    Weak<FLAppDelegate> weak(this);
    // A large file is copied off the main thread.
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault), [weak, request, path, inbox] {
        std::string why;
        std::string taken = takeIntoInbox(path, inbox, &why);
        // Back on the main queue before the request is changed or anything is shown. The reason is
        // meaningful only when the path is empty.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, request, taken, why] {
            Ref<FLAppDelegate> self = weak.lock();
            if (!self) return;
            if (taken.empty()) return self->importRefused(request, why);
            request->takenPath = taken;
            self->importTakenFile(request);
        });
    });
}

void FLAppDelegate::importTakenFile(const std::shared_ptr<ImportRequest>& request) {
    Ref<FLLibrary> library = mainLibrary();
    if (!library) return importRefused(request, "there is no library");
    Weak<FLAppDelegate> weak(this);
    // The existing book is looked up before the import starts. Afterwards the library could
    // already hold the imported one under the same identifier, and the two could not be told
    // apart.
    library->performBackgroundReadOnlyBlock([weak, library, request](OBManagedObjectContext* context) {
        Ref<FLLibraryAsset> existing =
            request->assetID.empty() ? nullptr : library->libraryAssetWithAssetID_inManagedObjectContext(request->assetID, context);
        request->existingIsCloud = existing && existing->dataSourceIdentifier() == kFLLibraryDataSourceUbiquityIdentifier;
        Ref<OBURL> file = OBURL::fileURLWithPath(request->takenPath);
        const bool started = library->importURL_options_completion(file.get(), {}, [weak, request](Ref<OBObject> record, Ref<OBError> error) {
            // The fixed text covers an import that ends with neither a record nor an error, so
            // that a refusal always has a reason to log.
            const std::string why = error ? error->localizedDescription() : std::string("the library made no book of it");
            obDispatchAsync(obDispatchGetMainQueue(), [weak, request, record, why] {
                Ref<FLAppDelegate> self = weak.lock();
                if (!self) return;
                if (record) self->importEnded(request, record);
                else self->importRefused(request, why);
            });
        });
        // When the library does not take the import on, the request is ended from here. Should the
        // completion come as well, the ended flag lets only the first refusal through.
        if (!started)
            obDispatchAsync(obDispatchGetMainQueue(), [weak, request] {
                if (Ref<FLAppDelegate> self = weak.lock()) self->importRefused(request, "no source of the library imports it");
            });
    });
}

// Once, whatever refused it: the inbox copy goes and the user hears why the book is not in the library.
void FLAppDelegate::importRefused(const std::shared_ptr<ImportRequest>& request, const std::string& why) {
    // Tested before anything is logged, deleted or shown, so a second refusal of the same request
    // has no effect at all.
    if (request->ended) return;
    const std::string name = request->given ? request->given->lastPathComponent() : std::string();
    urlLog()->error("The file %@ was not imported: %@", name, why);
    std::error_code ec;
    // symlink_status does not follow links, so only a regular file at that path is removed.
    // takenPath is empty if the copy itself failed, as takeIntoInbox has then cleaned up already.
    if (!request->takenPath.empty() && fs::is_regular_file(fs::symlink_status(request->takenPath, ec)))
        fs::remove(request->takenPath, ec);
    std::string message = localized(kImportFailedMessageKey);
    // The first placeholder is replaced as plain text instead of through a formatter, so a percent
    // sign in a file name stays as it is.
    if (size_t at = message.find("%@"); at != std::string::npos) message.replace(at, 2, name);
    Ref<UXAlertController> alert =
        UXAlertController::alertControllerWithTitle_message_preferredStyle(localized(kImportFailedTitleKey), message, UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized(kImportFailedOKKey), UXAlertActionStyleCancel).get());
    presentAlertController_animated(alert.get(), true);
    // Ended when the alert has been asked for, not when the user dismisses it: an open message
    // does not count as a running import.
    endImportRequest(request);
}

// The claim settles which of several running imports sets the book to open. If a request with
// claim 1 ends after a later one took claim 2, the two numbers differ and the identifier of the
// later request stands.
void FLAppDelegate::importEnded(const std::shared_ptr<ImportRequest>& request, Ref<OBObject> record) {
    FLAsset* asset = dynamic_cast<FLAsset*>(record.get());
    const std::string assetID = asset ? asset->assetID() : std::string();
    // The identifier the book has in the library is known for sure only now: the request that took over the
    // auto-open, and no later one did, opens its book by it.
    if (request->claim != 0 && request->claim == _autoOpenClaim && !assetID.empty()) _assetIDToAutomaticallyOpen = assetID;
    lookUpImportedRecord(request, assetID);
}

void FLAppDelegate::lookUpImportedRecord(const std::shared_ptr<ImportRequest>& request, const std::string& assetID) {
    Ref<FLLibrary> library = mainLibrary();
    if (!library) return endImportRequest(request);
    Weak<FLAppDelegate> weak(this);
    // The import's completion comes before the library merged the book: the lookup waits for the updates queued.
    library->performNamed_workerQueueBlock("importedBookLookup", [weak, library, request, assetID](OBManagedObjectContext*) {
        // The read is queued from inside the worker block and therefore starts only after the
        // worker queue has reached this point. Asking for it directly could miss the new book.
        library->performBackgroundReadOnlyBlock([weak, library, request, assetID](OBManagedObjectContext* context) {
            Ref<FLLibraryAsset> found = assetID.empty() ? nullptr : library->libraryAssetWithAssetID_inManagedObjectContext(assetID, context);
            library->assetForLibraryAsset_completion(found.get(), [weak, request](Ref<OBObject> record, Ref<OBError>) {
                obDispatchAsync(obDispatchGetMainQueue(), [weak, request, record] {
                    if (Ref<FLAppDelegate> self = weak.lock()) self->migrateImportedRecord(request, objectValue(record.get()));
                });
            });
        });
    });
}

void FLAppDelegate::migrateImportedRecord(const std::shared_ptr<ImportRequest>& request, const OBValue& record) {
    Weak<FLAppDelegate> weak(this);
    // Passed along to the last step, so the request counts as running through migration and
    // opening and not just until the file is imported.
    auto ended = [weak, request] {
        if (Ref<FLAppDelegate> self = weak.lock()) self->endImportRequest(request);
    };
    // No migration for a book the library already had from the ubiquity source, without a
    // documents controller, or without a record. An empty record still goes on, because
    // handleImported is what ends the request.
    if (request->existingIsCloud || !_ubiquitousDocumentsController || record.isNull())
        return handleImported(record, stateOf(record) == FLAssetStateLocal, ended);
    _ubiquitousDocumentsController->migrateBookToUbiquity_completion(record, [weak, record, ended](const OBValue& moved, const Ref<OBError>&) {
        // A migration that yields no record leaves the book where it is and carries on with the
        // original, so its error is not passed on.
        const OBValue chosen = moved.isNull() ? record : moved;
        obDispatchAsync(obDispatchGetMainQueue(), [weak, chosen, ended] {
            if (Ref<FLAppDelegate> self = weak.lock()) self->handleImported(chosen, stateOf(chosen) == FLAssetStateLocal, ended);
        });
    });
}

// For callers outside an import: nothing is called at the end and no request is counted down.
void FLAppDelegate::_handleImportedAndPotentiallyMigratedAsset_canShow(const OBValue& record, bool canShow) {
    handleImported(record, canShow, nullptr);
}

void FLAppDelegate::handleImported(const OBValue& record, bool canShow, std::function<void()> ended) {
    // Wraps the callback so that an empty one can be called on each path below.
    auto end = [ended] {
        if (ended) ended();
    };
    Weak<FLAppDelegate> weak(this);
    // Always queued, even when already on the main queue, so the decision falls after the caller
    // has returned.
    obDispatchAsync(obDispatchGetMainQueue(), [weak, record, canShow, end] {
        Ref<FLAppDelegate> self = weak.lock();
        FLAsset* asset = recordOf(record);
        const std::string assetID = asset ? asset->assetID() : std::string();
        Ref<FLLibrary> library = FLLibrary::defaultLibrary();
        // Only the book chosen for auto-open goes further. The other books of a burst end here, in
        // the library but neither opened nor stamped.
        if (!self || assetID.empty() || assetID != self->_assetIDToAutomaticallyOpen || !library) return end();
        // In the library's order: after what the import queued there.
        library->addCustomOperationBlock([weak, assetID, canShow, end] {
            obDispatchAsync(obDispatchGetMainQueue(), [weak, assetID, canShow, end] {
                Ref<FLAppDelegate> self = weak.lock();
                if (!self) return end();
                // openImportedBook takes over the duty to call end. A book that cannot be shown
                // now gets its last open date set instead, and the request ends at once.
                if (canShow) return self->openImportedBook(assetID, end);
                if (Ref<FLLibrary> library = FLLibrary::defaultLibrary())
                    library->updateLibraryAssetWithID_withLastOpenDate(assetID, OBClock::shared().date());
                end();
            });
        });
    });
}

void FLAppDelegate::openImportedBook(const std::string& assetID, std::function<void()> ended) {
    // Without a presenter that answers the selector the request is ended all the same; otherwise
    // _importsInFlight would stay raised.
    Ref<OBObject> presenter = _bookPresenter();
    if (!presenter || !obRespondsToSelector(presenter.get(), obSel("showAssetWithTransaction:assetID:location:options:completion:")))
        return ended();
    // Ended once: by the book flow's answer, or by a later request that cancelled the opening.
    auto once = std::make_shared<std::function<void()>>(std::move(ended));
    auto end = [once] {
        // The stored function is emptied before it is called, so a second answer, or one arriving
        // during the call, finds nothing left to run.
        if (*once) std::exchange(*once, nullptr)();
    };
    Ref<BCTransaction> transaction = newShowAssetTransaction();
    if (transaction) transaction->whenCancelled(end);
    using Opened = void(bool, Ref<OBObject>, Ref<OBObject>);
    // The block's three parameters follow the completion of the selector sent below. Their values
    // are ignored: a book that failed to open ends the import just as an opened one does.
    Ref<OBBlock> answered = OBBlock::make(std::function<Opened>([end](bool, Ref<OBObject>, Ref<OBObject>) { end(); }));
    obSendBoxed(presenter.get(), obSel("showAssetWithTransaction:assetID:location:options:completion:"),
                {objectValue(transaction.get()), OBValue(assetID), OBValue(), OBValue(OBDictionary()), OBValue(Ref<OBObject>(answered))});
}

void FLAppDelegate::endImportRequest(const std::shared_ptr<ImportRequest>& request) {
    // The exchange tests and sets the flag in one expression, which keeps the count right when a
    // refusal and a normal end both arrive here.
    if (std::exchange(request->ended, true)) return;
    --_importsInFlight;
}

// --- Presenters ----------------------------------------------------------------------------------------------------

namespace {
// Null when the root is missing or is no view controller, so callers need only one test.
Ref<OBObject> presenterUnder(const Ref<OBObject>& root, std::string_view protocol) {
    auto* controller = dynamic_cast<UXViewController*>(root.get());
    return controller ? Ref<OBObject>(vxAncestorFlowControllerConformingToProtocol(controller, protocol)) : nullptr;
}
}  // namespace

// The three presenters are looked up from the main view controller at each call and not kept here,
// so they follow a change of the main controller.
Ref<OBObject> FLAppDelegate::_bookPresenter() { return presenterUnder(mainViewController(), FLBookPresentingProtocolName); }
Ref<OBObject> FLAppDelegate::_minifiedPresenter() { return presenterUnder(mainViewController(), FLMinifiedPresentingProtocolName); }
Ref<OBObject> FLAppDelegate::_storePresenter() { return presenterUnder(mainViewController(), "FLStorePresenting"); }

void FLAppDelegate::setMainController(Ref<OBObject> controller) {
    // The view controller held so far belongs to the former controller and is dropped together
    // with it.
    _mainController = std::move(controller);
    _mainViewController = nullptr;
}

// --- Registration ----------------------------------------------------------------------------------------------------

namespace {
OBValue isbnFromRuntime(OBObject*, OBSel, Ref<OBObject> url) {
    // Adapts the static function to a sent message: an argument that is no URL becomes null, for
    // which ISBNForURI returns "", and "" is answered as an empty value.
    const std::string isbn = FLAppDelegate::ISBNForURI(dynamic_cast<OBURL*>(url.get()));
    return isbn.empty() ? OBValue() : OBValue(isbn);
}
}  // namespace

void FLAppDelegate::registerURLs(OBRegistry& r) {
    using C = FLAppDelegate;
    // Senders find these methods by the selector text at run time. A changed string still compiles
    // but is no longer answered, and sendIfAnswered, for one, passes over such a selector without
    // a word.
    r.extend<C>()
        .exposed("application:openURL:options:", &C::application_openURL_options)
        .exposed("handleApplicationURL:sourceApplication:annotation:transaction:", &C::handleApplicationURL_sourceApplication_annotation_transaction)
        .exposed("handleApplicationURL:sourceApplication:annotation:canImport:transaction:",
                 &C::handleApplicationURL_sourceApplication_annotation_canImport_transaction)
        .exposed("handleApplicationURL:sourceApplication:annotation:showConfirmationForExternalLinks:canImport:transaction:",
                 &C::handleApplicationURL_sourceApplication_annotation_showConfirmationForExternalLinks_canImport_transaction)
        .exposed("openExternalURL:", &C::openExternalURL)
        .function("ISBNForURI:", &isbnFromRuntime)
        .exposed("_importAndOpenBook:", &C::_importAndOpenBook)
        .exposed("_handleImportedAndPotentiallyMigratedAsset:canShow:", &C::_handleImportedAndPotentiallyMigratedAsset_canShow)
        .exposed("bookPresenter", &C::bookPresenter)
        .exposed("_bookPresenter", &C::_bookPresenter)
        .exposed("minifiedPresenter", &C::minifiedPresenter)
        .exposed("_minifiedPresenter", &C::_minifiedPresenter)
        .exposed("_storePresenter", &C::_storePresenter)
        .exposed("assetIDToAutomaticallyOpen", &C::assetIDToAutomaticallyOpen)
        .exposed("setAssetIDToAutomaticallyOpen:", &C::setAssetIDToAutomaticallyOpen)
        .exposed("lastImportedBookTimestamp", &C::lastImportedBookTimestamp)
        .exposed("setLastImportedBookTimestamp:", &C::setLastImportedBookTimestamp)
        .exposed("setMainController:", &C::setMainController);
}
