#pragma once
// What the chapter list asks and tells the now-playing screen. In the runtime
// the protocol is "DXAudiobookTOCViewControllerDelegate"; the choice of a
// chapter is optional and only sent when answered by name.

#include "platform/core/OBObject.h"

#include <cstdint>

class DXAudiobookTOCViewController;
class UXImage;

class DXAudiobookTOCViewControllerDelegate {
public:
    virtual ~DXAudiobookTOCViewControllerDelegate() = default;
    // "markerImageForTocViewController:"
    virtual Ref<UXImage> markerImageForTocViewController(DXAudiobookTOCViewController* list) = 0;
    // "tocViewController:didSelectChapter:"
    virtual void tocViewController_didSelectChapter(DXAudiobookTOCViewController*, int64_t) {}
};
