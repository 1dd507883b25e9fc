/*
 * Receives the outcome of an annotation index build. Taking the note texts is the one duty an
 * implementer must fulfil; the failure callback does nothing by default, and the page label
 * callback answers an empty label.
 */
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class HXAnnotationSearchIndexBuildOperation;

class HXAnnotationSearchIndexBuildOperationDelegate {
public:
    virtual ~HXAnnotationSearchIndexBuildOperationDelegate() = default;
    // "setAnnotationSearchRefText:": annotation UUID -> note text, the notes' search contexts.
    virtual void setAnnotationSearchRefText(std::unordered_map<std::string, std::string> texts) = 0;
    // "annotationSearchIndexBuildOperationFailed:".
    virtual void annotationSearchIndexBuildOperationFailed(HXAnnotationSearchIndexBuildOperation*) {}
    // "displayPageNumberForAbsolutePageIndex:".
    virtual std::string displayPageNumberForAbsolutePageIndex(uint64_t) { return {}; }
};
