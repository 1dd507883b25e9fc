#pragma once
// What the book reader automation asks of the test driver that walks it: every
// action on the app and every question about it ("FLBookReaderDelegate").

#include "platform/core/OBObject.h"

class OBDispatchQueue;
class OBRegistry;

class FLBookReaderDelegate {
public:
    virtual ~FLBookReaderDelegate() = default;
    virtual void goToLibrary() = 0;        // a libraryDidAppear event follows
    virtual void openNextBook() = 0;
    virtual void goToNextPage() = 0;       // a newPageIsReady or pageTurnFailed event follows
    virtual void takeSnapshot() = 0;
    virtual void terminateBookTest() = 0;
    virtual void terminateTest() = 0;
    virtual void goToFirstPage() = 0;      // a firstPageRequested event follows
    virtual bool isInLibrary() = 0;
    virtual bool hasPendingBook() = 0;
    virtual bool paginationDidEnd() = 0;
    virtual bool bookDidAppear() = 0;
    virtual bool isLooping() = 0;
    // The delegate's serial queue, where the reader does all its work.
    virtual OBDispatchQueue* queue() = 0;
};

void obRegisterFLBookReaderDelegateProtocol(OBRegistry& r);
