#pragma once
// Who hears that a content-pagination operation built a node's paginated body
// (the background re-pagination controller). Called on the operation's thread.

class HXModelContentNodeBody;
class HXPresentationType;
class HXReflowableContentPaginationOperation;

class HXReflowableContentPaginationOperationDelegate {
public:
    virtual ~HXReflowableContentPaginationOperationDelegate() = default;
    virtual void contentPaginationOperation_paginatedNodeBody_forPresentationType(
        HXReflowableContentPaginationOperation* operation, HXModelContentNodeBody* body, HXPresentationType* type) = 0;
};
