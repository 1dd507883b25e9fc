#pragma once
// What the annotation provider asks its delegate.

#include "platform/core/OBValue.h"

#include <string>

class DXAnnotationProvider;

class DXAnnotationProviderDelegate {
public:
    virtual ~DXAnnotationProviderDelegate() = default;
    // "annotationProvider:acknowledgeMergingAnnotationsWithAssetVersionMismatch:assetID:": whether records
    // made in another version of the book may be merged into it.
    virtual bool annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(
        DXAnnotationProvider* provider, const OBValue& mismatch, const std::string& assetID) = 0;
};
