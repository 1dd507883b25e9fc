#pragma once
// What the background pagination controller (above the model) calls when it
// made a node's paginated body. Content nodes adopt it.

class HXModelContentNodeBody;
class HXPresentationType;
class OBObject;
class OBRegistry;

class HXReflowablePaginationControllerPaginationCompletionObserver {
public:
    virtual ~HXReflowablePaginationControllerPaginationCompletionObserver() = default;
    // "paginationController:paginatedBody:forPresentationType:"
    virtual void paginationController_paginatedBody_forPresentationType(OBObject* controller,
                                                                        HXModelContentNodeBody* body,
                                                                        HXPresentationType* type) = 0;
};

void obRegisterPaginationCompletionObserverProtocol(OBRegistry& r);
