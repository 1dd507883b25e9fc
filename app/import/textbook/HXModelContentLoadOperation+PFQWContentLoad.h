#pragma once
// The importer's reading step of the model's content load: the node's content
// document is read once into a flow body and a paginated body, with the four
// anchor tables. Installed on HXModelContentLoadOperation by registration, with
// "operationShouldCancelLoad", through which the read polls its cancellation.
//
// No exception leaves the step: whatever a reader throws fails the load,
// reported. A navigation page and an EPUB document have no reader here yet;
// their loads fail, reported.

#include "app/textbook/model/HXModelContentLoadOperation.h"

class HXModelContentNodeBody;
class HXTOCTileModel;
class HXDocumentRoot;
class HXModelContentNode;
class PFQWContentState;
class PFQWDocOrientationState;
class OBRegistry;

// The node's content document read into a content state (both bodies, hints processed); null when
// the read failed, reported. The tools read what the state recorded beside the bodies.
Ref<PFQWContentState> hx_readContentState(HXModelContentLoadOperation* operation);
// "loadContentNode": fills the result and answers whether the document read.
bool hx_loadContentNode(HXModelContentLoadOperation* operation, HXContentLoadResult& result);
// The step as the operation calls it, by document form.
bool hx_readContentDocument(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form,
                            HXContentLoadResult& result);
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
