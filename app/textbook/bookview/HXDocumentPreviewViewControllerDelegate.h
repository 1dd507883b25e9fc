#pragma once
// What a document preview asks of the reading view it previews (the book view
// controller): the facts that belong to the main canvas.

#include "platform/draw/GFGeometry.h"

class HXDocumentPreviewViewController;
class HXPagePositionController;
class OBObject;

class HXDocumentPreviewViewControllerDelegate {
public:
    using P = HXDocumentPreviewViewController;
    virtual ~HXDocumentPreviewViewControllerDelegate() = default;

    // An object answering "contentInsets" (the reflowable configuration), or none.
    virtual OBObject* reflowableConfigurationForDocumentPreviewController(P*) = 0;
    virtual bool isTwoUpForDocumentPreviewController(P*) = 0;
    virtual GFSize pageSizeForDocumentPreviewController_pagePositionController(P*, HXPagePositionController*) = 0;
    virtual bool isCompactWidthForDocumentPreviewController(P*) = 0;
    virtual bool isCompactHeightForDocumentPreviewController(P*) = 0;
    virtual OBObject* documentNavigatorForDocumentPreviewController(P*) = 0;
};
