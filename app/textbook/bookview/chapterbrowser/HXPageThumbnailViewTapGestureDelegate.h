#pragma once
// What the thumbnail's tap recognizer tells its delegate besides the usual
// recognizer questions: each touch's start and each reset.

#include "platform/ui/UXGestureRecognizerDelegate.h"

class HXPageThumbnailViewTapGestureRecognizer;

class HXPageThumbnailViewTapGestureDelegate : public UXGestureRecognizerDelegate {
public:
    // "touchesBeganFromTap:"
    virtual void touchesBeganFromTap(HXPageThumbnailViewTapGestureRecognizer* recognizer) = 0;
    // "gestureReset:"
    virtual void gestureReset(HXPageThumbnailViewTapGestureRecognizer* recognizer) = 0;
};
