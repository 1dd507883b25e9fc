#include "vendord/downloads/queue/LoadExternalDownloadManifestOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownload.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/ExternalDownloadManifest.h"
#include "vendord/downloads/queue/LoadDownloadQueueOperation.h"
#include "vendord/downloads/queue/ManifestPropertyListDataProvider.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/FrameServiceOperation.h"

OB_REGISTERS(LoadExternalDownloadManifestOperation);
OB_REGISTERS_FN(obRegisterLoadExternalDownloadManifestRunner);

namespace {

const std::string kClassName = "LoadExternalDownloadManifestOperation";
constexpr int64_t kNotHTTPSError = 128;
constexpr int64_t kUnreadableManifestError = 200;
constexpr int64_t kNoURLError = 3;
constexpr int64_t kUserCancelledError = 16;

std::string localized(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VSDownload>())->localizedStringForKey(key, "");
}

bool hasCode(const OBError* error, std::string_view domain, int64_t code) {
    return error && error->domain() == domain && error->code() == code;
}

std::string hostOf(const std::string& address) {
    Ref<OBURL> url = OBURL::URLWithString(address);
    return url ? url->host().value_or("") : std::string();
}

std::string describe(const OBError* error) { return error ? error->description() : std::string("(null)"); }

}  // namespace

void obRegisterLoadExternalDownloadManifestRunner(OBRegistry&) { LoadExternalDownloadManifestOperation::installServiceRunner(); }

Ref<LoadExternalDownloadManifestOperation> LoadExternalDownloadManifestOperation::initWithRequest(const OBValue& request) {
    if (!request.isDictionary()) return nullptr;
    const OBValue& urlRequest = request["URLRequest"];
    // Of a client's request only the address and method are taken: a body file, header fields or a
    // client identifier of its choosing would have the daemon send what it never meant to.
    Ref<VSURLRequestProperties> given = urlRequest.isString() ? VSURLRequestProperties::initWithURL(urlRequest.string())
                                                              : VSURLRequestProperties::initWithWyreEncoding(urlRequest);
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(given ? given->URL() : std::string());
    if (given) properties->setHTTPMethod(given->HTTPMethod());
    Ref<LoadExternalDownloadManifestOperation> operation =
        initWithURLRequest_manifestFormat(properties.get(), request["manifestFormat"].longLongValue());
    operation->setShouldHideUserPrompts(request["shouldHideUserPrompts"].boolValue());
    return operation;
}

Ref<LoadExternalDownloadManifestOperation> LoadExternalDownloadManifestOperation::initWithURLRequest_manifestFormat(
    const VSURLRequestProperties* request, int64_t format) {
    Ref<LoadExternalDownloadManifestOperation> operation = adopt(new LoadExternalDownloadManifestOperation());
    operation->setURLRequest(request);
    operation->setManifestFormat(format);
    return operation;
}

Ref<ExternalDownloadManifest> LoadExternalDownloadManifestOperation::manifest() const {
    std::lock_guard guard(_lock);
    return _manifest;
}

void LoadExternalDownloadManifestOperation::_setManifest(Ref<ExternalDownloadManifest> manifest) {
    std::lock_guard guard(_lock);
    _manifest = std::move(manifest);
}

int64_t LoadExternalDownloadManifestOperation::manifestFormat() const {
    std::lock_guard guard(_lock);
    return _manifestFormat;
}

void LoadExternalDownloadManifestOperation::setManifestFormat(int64_t format) {
    std::lock_guard guard(_lock);
    _manifestFormat = format;
}

bool LoadExternalDownloadManifestOperation::shouldHideUserPrompts() const {
    std::lock_guard guard(_lock);
    return _shouldHideUserPrompts;
}

void LoadExternalDownloadManifestOperation::setShouldHideUserPrompts(bool hide) {
    std::lock_guard guard(_lock);
    _shouldHideUserPrompts = hide;
}

Ref<VSURLRequestProperties> LoadExternalDownloadManifestOperation::URLRequest() const {
    std::lock_guard guard(_lock);
    return _urlRequest ? _urlRequest->copy() : nullptr;
}

void LoadExternalDownloadManifestOperation::setURLRequest(const VSURLRequestProperties* request) {
    std::lock_guard guard(_lock);
    _urlRequest = request ? request->copy() : nullptr;
}

std::vector<int64_t> LoadExternalDownloadManifestOperation::downloadIDs() const {
    std::lock_guard guard(_lock);
    return _downloadIDs;
}

OBValue LoadExternalDownloadManifestOperation::manifestResponse() const {
    std::vector<int64_t> ids = downloadIDs();
    if (ids.empty()) return {};
    OBArray downloads;
    for (int64_t id : ids) downloads.push_back(id);
    return OBValue(OBDictionary{{"validDownloads", OBValue(std::move(downloads))}});
}

void LoadExternalDownloadManifestOperation::run() {
    Ref<VSURLRequestProperties> request = URLRequest();
    if (!request || request->URL().empty()) {
        VSDebugLog(1, "%@: Invalid url request", kClassName);
        setError(VIError(kNoURLError));
        setSuccess(false);
        return;
    }
    int64_t format = manifestFormat();
    VSDebugLog(2, "%@: Running for manifest format: %ld", kClassName, format);
    Ref<OBError> error;
    bool loaded = format == LoadExternalDownloadManifestPurchaseFormat ? _loadPurchaseManifest(&error) : _loadPublicManifest(&error);
    if (!loaded) {
        if (!hasCode(error.get(), VIErrorDomain, kUserCancelledError)) _showDialogForError(error.get());
        setError(error);
        setSuccess(false);
        return;
    }
    Ref<ExternalDownloadManifest> loadedManifest = manifest();
    if (loadedManifest && !loadedManifest->validDownloads().empty()) _processValidDownloads(loadedManifest->validDownloads());
    VSDebugLog(2, "%@: Finished with %lu valid downloads, %lu invalid downloads", kClassName,
               loadedManifest ? loadedManifest->validDownloads().size() : 0, loadedManifest ? loadedManifest->invalidDownloads().size() : 0);
    setError(error);
    setSuccess(true);
}

bool LoadExternalDownloadManifestOperation::_loadPublicManifest(Ref<OBError>* outError) {
    Ref<VSURLRequestProperties> properties = URLRequest();
    Ref<OBURL> url = OBURL::URLWithString(properties->URL());
    auto isHTTPS = [](const OBURL* address) { return address && address->scheme() == "https" && !address->host().value_or("").empty(); };
    if (!isHTTPS(url.get())) {
        *outError = VSError(kNotHTTPSError, "A manifest is loaded over https only");
        VSDebugLog(1, "%@: Request failed with error: %@", kClassName, describe(outError->get()));
        VSDebugLog(1, "[ERROR]: Cannot load non-https manifest URL: %@", properties->URL());
        return false;
    }
    // Not a store request: no store header fields, no protocol handling, no cookies.
    properties->setMelodexStoreRequest(false);
    properties->setShouldProcessProtocol(false);
    properties->setHTTPShouldHandleCookies(false);
    properties->setRequiresExtendedValidationCertificates(false);
    Ref<VIStoreURLOperation> load = VIStoreURLOperation::initWithRequestProperties(properties.get());
    load->setDataProvider(ManifestPropertyListDataProvider::make().get());
    Ref<OBError> error;
    if (!runSubOperation(load.get(), &error)) {
        *outError = error ? error : VSError(VSErrorUnknown, "The manifest did not load");
        VSDebugLog(1, "%@: Request failed with error: %@", kClassName, describe(outError->get()));
        return false;
    }
    // A redirect must not take the manifest off https either.
    Ref<OBHTTPURLResponse> response = load->response();
    if (response && response->URL() && !isHTTPS(response->URL().get())) {
        *outError = VSError(kNotHTTPSError, "A manifest is loaded over https only");
        VSDebugLog(1, "[ERROR]: Cannot load non-https manifest URL: %@", response->URL()->absoluteString());
        return false;
    }
    Ref<ExternalDownloadManifest> parsed = ExternalDownloadManifest::initWithPropertyList(load->output());
    if (!parsed) {
        VSDebugLog(1, "%@: Could not parse manifest data", kClassName);
        *outError = VSError(kUnreadableManifestError, "The manifest could not be read");
        return false;
    }
    if (!shouldHideUserPrompts() && !parsed->validDownloads().empty() &&
        !_showConfirmationPromptForManifest_response(parsed.get(), response.get())) {
        VSDebugLog(2, "%@: User cancelled manifest confirmation", kClassName);
        *outError = VIError(kUserCancelledError);
        return false;
    }
    _setManifest(parsed);
    return true;
}

bool LoadExternalDownloadManifestOperation::_loadPurchaseManifest(Ref<OBError>* outError) {
    Ref<LoadDownloadQueueOperation> load = LoadDownloadQueueOperation::initWithRequestProperties(URLRequest().get());
    load->setNeedsAuthentication(false);
    load->setReason(1);
    load->setRequestIdentifier("external");
    Ref<OBError> error;
    if (!runSubOperation(load.get(), &error)) {
        *outError = error ? error : VSError(VSErrorUnknown, "The manifest did not load");
        VSDebugLog(1, "%@: Request failed with error: %@", kClassName, describe(outError->get()));
        return false;
    }
    std::vector<Ref<Download>> valid;
    for (const auto& storeDownload : load->downloads().value_or(std::vector<Ref<StoreDownload>>{})) {
        Ref<Download> download = Download::initWithStoreDownload(storeDownload.get());
        if (!download) continue;
        if (!ExternalDownloadManifest::hasOnlyWebAssets(download.get())) {
            VSDebugLog(1, "%@: Skipping a download with an asset off the web: %lld", kClassName, storeDownload->itemIdentifier());
            continue;
        }
        for (const auto& asset : download->assets()) asset->setValue_forProperty(true, "is_external");
        valid.push_back(download);
    }
    _setManifest(ExternalDownloadManifest::initWithValidDownloads_invalidDownloads(std::move(valid), {}));
    return true;
}

bool LoadExternalDownloadManifestOperation::_showConfirmationPromptForManifest_response(const ExternalDownloadManifest* manifest,
                                                                                       const OBHTTPURLResponse* response) {
    std::string host = response && response->URL() ? response->URL()->host().value_or("") : std::string();
    if (host.empty()) host = hostOf(URLRequest()->URL());
    if (host.empty()) return false;
    const auto& downloads = manifest->validDownloads();
    std::string text;
    if (downloads.size() >= 2) {
        text = obStringWithFormat(localized("CONFIRM_MANIFEST_DOWNLOADS_%@_%ld"), host, int64_t(downloads.size()));
    } else {
        std::string title = downloads[0]->valueForProperty("title").stringValue();
        text = title.empty() ? obStringWithFormat(localized("CONFIRM_MANIFEST_DOWNLOAD_GENERIC_%@"), host)
                             : obStringWithFormat(localized("CONFIRM_MANIFEST_DOWNLOAD_SPECIFIC_%@_%@"), host, title);
    }
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        text, "", {VIDialogButton::buttonWithTitle(localized("CONFIRM_MANIFEST_CANCEL")),
                   VIDialogButton::buttonWithTitle(localized("CONFIRM_MANIFEST_INSTALL"))});
    Ref<VIDialogOperation> prompt = VIDialogOperation::initWithDialog(dialog.get());
    prompt->setPerformDefaultActions(false);
    runSubOperation(prompt.get());
    return prompt->selectedButton() && prompt->selectedButton() == dialog->buttons()[1];
}

void LoadExternalDownloadManifestOperation::_showDialogForError(const OBError* error) {
    VSDebugLog(1, "Could not load download manifest with underlying error: %@", describe(error));
    std::string host = hostOf(URLRequest()->URL());
    if (host.empty()) return;
    std::string key = hasCode(error, VSErrorDomain, kNotHTTPSError) ? "DOWNLOAD_MANIFEST_SSL_ERROR_%@" : "DOWNLOAD_MANIFEST_ERROR_FORMAT_%@";
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(obStringWithFormat(localized(key), host), "",
                                                                   {VIDialogButton::buttonWithTitle(localized("OK"))});
    Ref<VIDialogOperation> show = VIDialogOperation::initWithDialog(dialog.get());
    show->setPerformDefaultActions(false);
    VIOperationQueue::mainQueue()->addOperation(show.get());
}

void LoadExternalDownloadManifestOperation::_processValidDownloads(const std::vector<Ref<Download>>& downloads) {
    VSDebugLog(2, "%@: Processing %lu downloads from an external manifest request", kClassName, downloads.size());
    std::vector<int64_t> added;
    OBArray applications;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        for (const auto& download : downloads) {
            bool software = VSDownloadKindIsSoftwareKind(download->valueForProperty("kind").stringValue());
            std::optional<DownloadIDOrderedSet> ids =
                software ? transaction->importDownloads_initialOrderKey_orderKeyIncrement({download}, 0, 0) : transaction->addDownloads({download});
            if (!ids || ids->empty()) continue;
            if (software) {
                VSDebugLog(2, "%@: Added download: %lld / %@", kClassName, ids->ids().front(), download->valueForProperty("bundle_id").stringValue());
                download->setDatabaseID(ids->ids().front());
                applications.push_back(OBValue(Ref<OBObject>(download)));
            }
            added.insert(added.end(), ids->ids().begin(), ids->ids().end());
        }
        return true;
    });
    if (!added.empty()) {
        std::lock_guard guard(_lock);
        _downloadIDs = added;
    }
    // The application-store daemon installs applications; it is handed the imported rows.
    if (applications.empty()) return;
    OBClass* helperClass = obClassNamed("GallimartdHelper");
    Ref<OBObject> helper = helperClass ? helperClass->makeInstance() : nullptr;
    DaemonServiceSeams::shared()->sendToObject(helper.get(), "GallimartdHelper", "divertManifestDownloads:", {OBValue(applications)});
}

void LoadExternalDownloadManifestOperation::installServiceRunner() {
    FrameServiceOperation::setRunnerForClassName(kClassName, [](FrameServiceOperation* standIn) {
        const OBArray& arguments = standIn->initArguments();
        Ref<LoadExternalDownloadManifestOperation> operation = initWithRequest(arguments.empty() ? OBValue() : arguments[0]);
        OBDictionary outcome;
        if (!operation) {
            outcome.set("error", OBValue(VIError(kNoURLError)));
            return outcome;
        }
        Ref<OBError> error;
        standIn->runSubOperation(operation.get(), &error);
        if (error) outcome.set("error", OBValue(error));
        outcome.set("manifestResponse", operation->manifestResponse());
        return outcome;
    });
}

void LoadExternalDownloadManifestOperation::obRegister(OBRegistry& r) {
    r.def<LoadExternalDownloadManifestOperation, VIOperation>("LoadExternalDownloadManifestOperation")
        .exposed("manifestResponse", &LoadExternalDownloadManifestOperation::manifestResponse)
        .exposed("manifestFormat", &LoadExternalDownloadManifestOperation::manifestFormat)
        .exposed("shouldHideUserPrompts", &LoadExternalDownloadManifestOperation::shouldHideUserPrompts);
}
