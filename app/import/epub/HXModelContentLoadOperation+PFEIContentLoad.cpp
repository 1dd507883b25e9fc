/*
 * Reads one EPUB content document into a node body: it opens the archive, sets up a reader state
 * around a new body, runs the reader, then moves the body and the anchors into the result. The
 * result is touched only after the last check, so a failed or cancelled load leaves it as it was.
 */
#include "app/import/epub/HXModelContentLoadOperation+PFEIContentLoad.h"

#include "app/import/epub/PFEIContentDocument.h"
#include "app/import/epub/PFEIReaderState.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(hx_registerEpubContentLoad);

namespace {
constexpr const char* kMethod = "-[HXModelContentLoadOperation loadEpubContentNode]";
}  // namespace

bool hx_loadEpubContentNode(HXModelContentLoadOperation* operation, HXContentLoadResult& result) {
    Ref<PFXArchive> archive = hx_openArchiveForOperation(operation);
    if (!archive || operation->isCancelled()) return false;
    Ref<HXModelContentNode> node(operation->contentNode());
    Ref<PFEIReaderState> state = PFEIReaderState::makeWithDocumentRoot(
        operation->documentRoot(), node.get(), hx_newNodeBodyWithContext(operation->documentRoot()->context(), true),
        archive, operation->entryPath());
    if (node) state->setNodeGUID(node->nodeGUID());
    state->setPageContentWidth(PFEIReaderState::kPageContentWidth);
    if (!state->streamAPI()) {
        OB_REPORT(kMethod, "invalid nil value for '%s'", "readerSate.streamAPI");
        return false;
    }
    state->setLoadDelegate(operation);
    const bool read = !operation->isCancelled() && PFEIContentDocument::readWithState(state.get());
    // The operation is the state's delegate only during the read, and is detached before any of
    // the returns below.
    state->setLoadDelegate(nullptr);
    // Tested before the read's own outcome, so that a passed limit is reported by name even if the
    // read failed as well.
    if (!state->limitExceeded().empty()) {
        OB_REPORT(kMethod, "The content document %s passes %s.", operation->entryPath().c_str(),
                  state->limitExceeded().c_str());
        return false;
    }
    // Cancellation is asked again because it can arrive while the document is being read.
    if (!read || operation->isCancelled()) return false;
    PFQWDocOrientationState* flow = state->orientationState();
    result.bodies.emplace_back(Ref<HXPresentationType>(flow->presentationType()),
                               Ref<HXModelContentNodeBody>(flow->contentNodeBody()));
    hx_takeAnchorsFromState(state.get(), result);
    return true;
}

void hx_registerEpubContentLoad(OBRegistry&) { hx_installEpubContentLoad(&hx_loadEpubContentNode); }
