#pragma once
// What the open book tells the annotation share texts: the pages and chapter of an annotation.

#include "platform/core/OBRange.h"

#include <string>

class DXAnnotation;

class DXAnnotationPaginationDataSource {
public:
    virtual ~DXAnnotationPaginationDataSource() = default;
    // "pageRangeForAnnotation:": location OBNotFound when no page is known.
    virtual OBRange pageRangeForAnnotation(DXAnnotation* annotation) = 0;
    // "chapterTitleForAnnotation:": empty when none is known.
    virtual std::string chapterTitleForAnnotation(DXAnnotation* annotation) = 0;
};
