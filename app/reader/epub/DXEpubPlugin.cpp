/*
 * Decides which books the flowing reader takes and publishes the plug-in's methods to the runtime
 * by name. A request for a view controller comes in through the dispatched selector, and a null
 * answer is a decline, after which the EPUB aggregation asks its next member.
 */
#include "DXEpubPlugin.h"

#include "DXEPubProofingHelper.h"
#include "FLFlowingBookViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookweb/FLStyleManager.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXEpubPlugin);

namespace {
// Books made with the authoring app name it as their contributor; the textbook plug-in reads them.
constexpr std::string_view kAuthoringContributorPrefix = "Folians Author";
}  // namespace

void DXEpubPlugin::prewarmSharedResources() { FLStyleManager::sharedInstance()->prewarmFontRegistration(); }

Ref<OBObject> DXEpubPlugin::proofingHelperForMetadata(const OBDictionary& metadata) {
    return DXEPubProofingHelper::makeWithMetadata(metadata, bookDatabase());
}

Ref<OBObject> DXEpubPlugin::impl_newViewControllerForDXBookInfo(DXBookInfo* book) {
    // The null test stands first because the two after it read the book. The match is on the
    // prefix only, so "Folians Author 2.1" is declined whatever its version, while a contributor
    // with other text in front of that name is accepted.
    if (!book || book->isFixedLayout() || book->dcTermsContributor().starts_with(kAuthoringContributorPrefix))
        return {};
    return FLFlowingBookViewController::makeWithBook(book);
}

void DXEpubPlugin::obRegister(OBRegistry& r) {
    using C = DXEpubPlugin;
    r.def<C, DXBookInfoAssetPlugin>("DXEpubPlugin")
        .factory([] { return Ref<OBObject>(DXEpubPlugin::make()); })
        .exposed("associatedAssetType", &C::associatedAssetType)
        .classMethod("associatedAssetType", &C::classAssociatedAssetType)
        .exposed("prewarmSharedResources", &C::prewarmSharedResources)
        .exposed("proofingHelperForMetadata:", &C::proofingHelperForMetadata)
        .dispatched("newViewControllerForDXBookInfo:", &C::impl_newViewControllerForDXBookInfo);
}
