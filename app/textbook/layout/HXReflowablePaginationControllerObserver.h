#pragma once
// Who follows the background re-pagination of a book (the document view): each
// node's new results with the book's progress, and the book's completion state.
// Both are optional (they do nothing here) and arrive on the main queue.

#include <cstdint>

class HXModelContentNode;
class HXModelContentNodeReflowablePaginationResults;
class OBObject;

class HXReflowablePaginationControllerObserver {
public:
    virtual ~HXReflowablePaginationControllerObserver() = default;
    virtual void paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
        OBObject* controller, HXModelContentNodeReflowablePaginationResults* results, HXModelContentNode* node,
        double progress, bool complete) {
        (void)controller, (void)results, (void)node, (void)progress, (void)complete;
    }
    virtual void paginationController_paginationCompleteStateChangedTo(OBObject* controller, bool complete) {
        (void)controller, (void)complete;
    }
};
