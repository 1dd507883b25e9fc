/*
 * Finds the library book that a performance test names by title and keeps it once found. The title
 * comes from the test's definition, the fetch runs on the main thread where the library's screen
 * context lives, and the caller waits for it a limited time. A miss or a time-out is not
 * remembered, so the next call to `asset` looks again. `beginBookStep` builds on this to open a
 * measured step, or to fail it when there is no book.
 */
#include "app/devtools/PPTAssetDependentTest.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <memory>

OB_REGISTERS(PPTAssetDependentTest);

namespace {

// The definition's key of the book's sort title.
constexpr std::string_view kBookTitleKey = "bookTitle";

// On the main thread: the first local book of the library titled so.
Ref<OBObject> localAssetTitled(FLLibrary* library, const std::string& title) {
    // The predicate narrows the fetch to local books; the title is compared afterwards in code,
    // where case and every character count.
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    request->setPredicate(FLLibraryAsset::predicateForLocalLibraryAssets());
    Ref<OBError> error;
    const OBValue found = library->uiChildContext()->executeFetchRequest_error(request.get(), &error);
    if (error || !found.isArray()) return nullptr;  // a failed fetch finds nothing
    for (const OBValue& value : found.array()) {
        auto* asset = dynamic_cast<FLLibraryAsset*>(value.object().get());
        // The fetch asks for no order, so among several books with this title the first one listed
        // is taken.
        if (asset && asset->sortTitle() == title) return value.object();
    }
    return nullptr;
}

}  // namespace

void PPTAssetDependentTest::initWithName_options_testOptions_queue_isMainTest(const std::string& name, const OBDictionary& options,
                                                                             const OBDictionary& testOptions, OBDispatchQueue* queue,
                                                                             bool isMainTest) {
    // The base class stores the options first; `bookTitle` reads them from there later.
    PPTBasicTest::initWithName_options_testOptions_queue_isMainTest(name, options, testOptions, queue, isMainTest);
    const OBValue* title = testOptions.find(std::string(kBookTitleKey));
    // A title of another type, such as the number 7, is reported like a missing one. `bookTitle`
    // then answers an empty string, for which no book is looked up.
    if (!title || !title->isString())
        OBAssertionHandler::report({"-[PPTAssetDependentTest initWithName:options:testOptions:queue:isMainTest:]", "PPTOpenBookTest", 33,
                                    obStringWithFormat("testOptions should have a string value for key '%@'", std::string(kBookTitleKey))});
}

std::string PPTAssetDependentTest::bookTitle() const {
    const OBValue* title = testOptions().find(std::string(kBookTitleKey));
    return title && title->isString() ? title->string() : std::string();
}

OBObject* PPTAssetDependentTest::asset() {
    // Only a found book ends the look-ups, because a null result leaves the field empty.
    if (!_asset) _asset = fetchAsset(bookTitle());
    return _asset.get();
}

Ref<OBObject> PPTAssetDependentTest::fetchAsset(const std::string& title) const {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    if (!library || title.empty()) return nullptr;
    // The screens' context lives on the main thread: the look-up runs there, never on this queue.
    auto found = std::make_shared<Ref<OBObject>>();
    // The wait may end while the block is still queued. The block therefore owns the library, the
    // title and the shared result, and a late run writes into memory that is still alive.
    if (!runOnMainQueueAndWait([library, title, found] { *found = localAssetTitled(library.get(), title); })) return nullptr;
    return *found;  // none in time: asked again on the next call
}

Ref<OBObject> PPTAssetDependentTest::beginBookStep() {
    static constexpr int32_t kBookStepTimeout = 20;
    setTestTimeout(kBookStepTimeout);
    // Must come before the start is queued: `startPPTTest` does nothing for a test that is not
    // running, and neither does the finish below.
    setRunning(true);
    startPPTTestInQueue();
    Ref<OBObject> book(asset());
    // Any result but 0 counts as a failure. The finish is queued after the start, so the two keep
    // their order on a serial queue.
    if (!book) finishPPTTestInQueueWithResult(1);
    return book;
}

// The cast gives null for no object and for an object of another class, so both end in an empty
// identifier.
std::string PPTAssetDependentTest::assetIDOf(OBObject* asset) {
    auto* book = dynamic_cast<FLLibraryAsset*>(asset);
    return book ? book->assetID() : std::string();
}

void PPTAssetDependentTest::obRegister(OBRegistry& r) {
    using C = PPTAssetDependentTest;
    r.def<C, PPTBasicTest>("PPTAssetDependentTest")
        .exposed("asset", &C::asset);
}
