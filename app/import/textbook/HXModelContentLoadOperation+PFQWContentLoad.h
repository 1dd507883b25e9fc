#pragma once
// The importer's reading step of the model's content load: the node's content
// document is read once into a flow body and a paginated body, with the four
// anchor tables. Installed on HXModelContentLoadOperation by registration, with
// "operationShouldCancelLoad", through which the read polls its cancellation.
//
// No exception leaves the step: whatever a reader throws fails the load,
// reported. An EPUB document is read by the EPUB-variant reader, a library
// above this one that installs its load as it registers; a program without it,
// and a navigation page until its reader comes, fail their loads, reported.

#include "app/textbook/model/HXModelContentLoadOperation.h"

#include <exception>
#include <string>

class HXModelContentNodeBody;
class HXTOCTileModel;
class HXDocumentRoot;
class HXModelContentNode;
class PFQWContentState;
class PFXHtmlReaderState;
class PFQWDocOrientationState;
class OBRegistry;
class PFXArchive;

// The node's content document read into a content state (both bodies, hints processed); null when
// the read failed, reported. The tools read what the state recorded beside the bodies.
Ref<PFQWContentState> hx_readContentState(HXModelContentLoadOperation* operation);
// "loadContentNode": fills the result and answers whether the document read.
bool hx_loadContentNode(HXModelContentLoadOperation* operation, HXContentLoadResult& result);
// The step as the operation calls it, by document form.
bool hx_readContentDocument(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                            HXContentLoadResult& result);
// "loadEpubContentNode", installed by the EPUB-variant reader's library.
using HXEpubContentLoad = bool (*)(HXModelContentLoadOperation* operation, HXContentLoadResult& result);
void hx_installEpubContentLoad(HXEpubContentLoad load);
// The four anchor tables the reader state filled, into the result.
void hx_takeAnchorsFromState(const PFXHtmlReaderState* state, HXContentLoadResult& result);
// The operation's package as an archive with the book's asset; none (reported) when it does not open.
Ref<PFXArchive> hx_openArchiveForOperation(HXModelContentLoadOperation* operation);
// The reason an exception gives, for a report.
std::string hx_describeException(std::exception_ptr caught);
// "processHintsInOrientation:contentState:": every text box of the layout's pages the hints gave
// no lines gets an empty collection at the previous box's end.
void hx_processHintsInOrientation(PFQWDocOrientationState* layout, RVPObjectContext* context);
// "p_processHintsWithContentState:": the collected hints become line ranges after the read.
void hx_processHintsWithContentState(PFQWContentState* state);
// "newNodeBodyWithContext:isFlow:": an empty body with its stylesheet and body storage.
Ref<HXModelContentNodeBody> hx_newNodeBodyWithContext(RVPObjectContext* context, bool isFlow);
// A chapter tile's table-of-contents page: its one paginated body through the configuration document reader.
bool hx_loadNavigationPage(HXModelContentLoadOperation* operation, HXContentLoadResult& result);
// The tile whose browser page is the node; none when no tile's is.
HXTOCTileModel* hx_tocTileForBrowserPageNode(HXDocumentRoot* root, const HXModelContentNode* node);

void hx_registerContentLoad(OBRegistry& registry);
