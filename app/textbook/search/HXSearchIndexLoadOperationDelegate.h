#pragma once

class HXSearchIndexLoadOperation;

class HXSearchIndexLoadOperationDelegate {
public:
    virtual ~HXSearchIndexLoadOperationDelegate() = default;
    // "searchIndexLoadOperationFailed:": the index document could not be read (the index may be partly filled).
    virtual void searchIndexLoadOperationFailed(HXSearchIndexLoadOperation* operation) = 0;
};
