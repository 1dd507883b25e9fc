// What the user hears of an open that failed: a PDF that cannot be loaded (damaged or no PDF, else too large
// for the memory) and a book whose files are not properly installed each have an alert; every other error
// ends silently.

#include "app/shell/presenting/FLBookFlowController.h"

#include "app/shell/presenting/FLAssetLookup.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"

#include <memory>

namespace {

// The PDF plug-in's code for a PDF it cannot load, whatever the domain.
constexpr int64_t kPDFCannotLoad = 3001;
constexpr int64_t kNotInstalled = 1;
constexpr std::string_view kStorageSettingsURL = "prefs:root=General&path=STORAGE_SKYVAULT_USAGE";

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLBookFlowController>(), key, ""); }

// One "%@" of a localized format, filled with the text.
std::string fill(std::string_view key, const std::string& text) {
    std::string format = localized(key);
    if (size_t at = format.find("%@"); at != std::string::npos) format.replace(at, 2, text);
    return format;
}

}  // namespace

void FLBookFlowController::handleBookOpenError_assetID(OBError* error, const std::string& assetID) {
    if (!error) return;
    if (error->code() == kPDFCannotLoad) {
        Ref<FLLibraryAsset> asset = _provider && !assetID.empty() ? _provider->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
        if (!asset) return;
        // A file the PDF layer cannot read is damaged or no PDF at all: saying memory ran short would mislead.
        Ref<OBError> why = error->underlyingError();
        const bool unreadable = why && why->domain() == GFPDFErrorDomain && why->code() != GFPDFErrorTooLarge;
        Ref<FLBookFlowController> self(this);
        _provider->assetForLibraryAsset_completion(asset.get(), [self, unreadable](Ref<OBObject> reader, Ref<OBError>) {
            Ref<OBURL> url = flReaderAssetURL(reader.get());
            const std::string name = url ? obStringByDeletingPathExtension(url->lastPathComponent()) : std::string();
            obDispatchAsync(obDispatchGetMainQueue(), [self, name, unreadable] {
                unreadable ? self->showUnreadablePDFAlert(name) : self->showNotEnoughMemAlert(name);
            });
        });
        return;
    }
    if (error->code() == kNotInstalled && error->domain() == FLAssetLookupErrorDomain) showInstallationErrorForAssetID(assetID);
}

void FLBookFlowController::showNotEnoughMemAlert(const std::string& name) { showPDFAlert("UNABLE_TO_OPEN_PDF", name); }

void FLBookFlowController::showUnreadablePDFAlert(const std::string& name) { showPDFAlert("UNABLE_TO_READ_PDF", name); }

void FLBookFlowController::showPDFAlert(std::string_view messageKey, const std::string& name) {
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("CACHE_FAILED_TITLE_DOCUMENT"), fill(messageKey, name), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
    presentOpenErrorAlert(alert.get());
}

void FLBookFlowController::showInstallationErrorForAssetID(const std::string& assetID) {
    if (assetID.empty()) return;
    Ref<FLLibrary> library = _provider ? _provider : FLLibrary::defaultLibrary();
    Ref<FLLibraryAsset> asset = library ? library->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
    if (!asset) return;
    // Both buttons delete the book: only the library's asset of this identifier, looked up again when pressed,
    // and once however fast both are pressed.
    auto deleted = std::make_shared<bool>(false);
    auto deleteBook = [library, assetID, deleted] {
        if (std::exchange(*deleted, true)) return;
        if (Ref<FLLibraryAsset> book = library->libraryAssetOnMainQueueWithAssetID(assetID))
            library->deleteAssets_exhaustive_completion({book}, false, nullptr);
    };
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        fill("INSTALL_FAILED_TITLE", asset->title()), localized("INSTALL_FAILED_BODY"), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel, [deleteBook](UXAlertAction*) {
                         deleteBook();
                     }).get());
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("INSTALL_FAILED_SETTINGS_BUTTON"), UXAlertActionStyleDefault,
                                                                  [deleteBook](UXAlertAction*) {
                                                                      deleteBook();
                                                                      Ref<OBURL> settings = OBURL::URLWithString(std::string(kStorageSettingsURL));
                                                                      PSApplicationWorkspace::defaultWorkspace()->openSensitiveURL_withOptions_error(
                                                                          settings.get(), {}, nullptr);
                                                                  })
                         .get());
    presentOpenErrorAlert(alert.get());
}

// The app delegate's class holds alerts until the launch is complete; a program without the app's delegate
// (the tools) shows them over the presenter stack.
void FLBookFlowController::presentOpenErrorAlert(UXAlertController* alert) {
    static const OBSel present = obSel("presentAlertController:animated:");
    UXApplication* application = UXApplication::sharedApplication();
    OBObject* appDelegate = application ? application->delegateObject() : nullptr;
    if (OBClass* cls = appDelegate ? appDelegate->obClass() : nullptr; cls && obRespondsToSelector(cls, present)) {
        obSendBoxed(cls, present, {OBValue(Ref<OBObject>(alert)), OBValue(true)});
        return;
    }
    Ref<OBObject> delegate = _delegate.lock();
    static const OBSel showAlert = obSel("presenterShowAlertController:animated:");
    if (delegate && obRespondsToSelector(delegate.get(), showAlert))
        return obSend<void>(delegate.get(), showAlert, static_cast<UXViewController*>(alert), true);
    if (auto* host = dynamic_cast<UXViewController*>(delegate.get())) host->presentViewController_animated_completion(alert, true);
}
