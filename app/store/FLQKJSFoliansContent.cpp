/*
 * Gives store scripts a view of the local library and a way to open a book from it. Reading goes
 * through the update count operation, used here just for its dictionary, while opening is passed
 * by selector to the book presenter, so this code needs no knowledge of the presenter's class.
 */
#include "FLQKJSFoliansContent.h"

#include "FLLibraryBookUpdateCountOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS(FLQKJSFoliansContent);

Ref<FLQKJSFoliansContent> FLQKJSFoliansContent::initWithAppContext_bookPresenter(QKAppContext* context, OBObject* bookPresenter) {
    Ref<FLQKJSFoliansContent> content = makeWithAppContext<FLQKJSFoliansContent>(context);
    // Held strongly, so the presenter lives at least as long as this script object.
    content->_bookPresenter = bookPresenter;
    return content;
}

OBValue FLQKJSFoliansContent::getLocalContent() {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    // With no default library the provider is null, and the counter is still created and asked:
    // the script then sees a local-books list of length 0, not a missing value.
    Ref<FLLibraryAssetProvider> provider = library ? FLLibraryAssetProvider::initWithLibrary(library.get()) : nullptr;
    auto counter = FLLibraryBookUpdateCountOperation::initWithLibraryAssetProvider_operationQueue_forceCheck(provider.get(), nullptr, false);
    return OBValue(counter->stordEdorAummariesDictionary());
}

void FLQKJSFoliansContent::openContentId(const std::string& storeID, const OBValue&) {
    const OBSel show = obSel("showAssetWithTransaction:storeID:options:");
    // A missing presenter, or one without this method, makes the call a silent no-op for the
    // script.
    if (!_bookPresenter || !obRespondsToSelector(_bookPresenter.get(), show)) return;
    // The app delegate's "showAsset" transaction, when the app has one to give.
    OBValue transaction;
    UXApplication* application = UXApplication::sharedApplication();
    auto* delegate = application ? dynamic_cast<OBObject*>(application->delegate()) : nullptr;
    const OBSel make = obSel("newShowAssetTransaction");
    // When no delegate offers a transaction the value stays empty and the book is still shown; the
    // presenter gets an empty first argument.
    if (delegate && obRespondsToSelector(delegate, make)) transaction = obSendBoxed(delegate, make);
    // The array fills the selector's three parts in order: transaction, storeID, options. Options
    // are always empty, as the script's second argument is ignored.
    obSendBoxed(_bookPresenter.get(), show, OBArray{transaction, OBValue(storeID), OBValue()});
}

void FLQKJSFoliansContent::obRegister(OBRegistry& r) {
    // The two colons in openContentId:: stand for its two arguments, so the script has to be
    // offered both even though the second goes unused.
    r.protocol("FLQKJSFoliansContentExport")
        .inherits(QKJSExportProtocol)
        .required<OBValue()>("getLocalContent")
        .required<void(const std::string&, const OBValue&)>("openContentId::");
    r.def<FLQKJSFoliansContent, QKJSObject>("FLQKJSFoliansContent")
        .exposed("getLocalContent", &FLQKJSFoliansContent::getLocalContent)
        .exposed("openContentId::", &FLQKJSFoliansContent::openContentId)
        .adopts("FLQKJSFoliansContentExport");
}
