#pragma once
// An object that shows a file or folder to the user and wants to hear when others change it through
// coordinated file access. In the runtime the protocol is "OBFilePresenter".

#include "platform/core/OBObject.h"

#include <functional>

class OBDispatchQueue;
class OBError;
class OBURL;

class OBFilePresenter {
public:
    virtual ~OBFilePresenter() = default;
    // "presentedItemURL": the item presented (none: nothing).
    virtual Ref<OBURL> presentedItemURL() = 0;
    // "presentedItemOperationQueue": where the presenter hears of changes.
    virtual OBDispatchQueue* presentedItemOperationQueue() = 0;
    // "accommodatePresentedItemDeletionWithCompletionHandler:": the item is about to be deleted; the
    // presenter lets go of it and then calls the handler (an error holds the deletion back).
    virtual void accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(Ref<OBError>)> handler) = 0;

    static OBFilePresenter* of(OBObject* object) { return dynamic_cast<OBFilePresenter*>(object); }
};
