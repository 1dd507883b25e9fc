#pragma once
// A maker of firm-press previews of a book: the books views ask the cover presenter first and the
// store presenter when it declines, keep the presenter that answered for the length of the preview,
// hand it the preview's presentation controller, forward the commit to it and then drop it. Each
// class answers `previewPresenterForBook:library:originatingViewController:` (a presenter or none).

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

class UXPreviewPresentationController;

class FLLibraryPreviewPresenting : public UXViewControllerPreviewingDelegate {
public:
    // "previewPresentationController": weak; set by the host while the preview shows.
    virtual UXPreviewPresentationController* previewPresentationController() const = 0;
    virtual void setPreviewPresentationController(UXPreviewPresentationController* controller) = 0;
};
