#pragma once
// What shows a long operation the reader waits on (a message, its progress and
// a cancel button) over the canvas. A host without a view refuses.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBRegistry;

inline constexpr const char* RVDModalOperationPresenterProtocol = "RVDModalOperationPresenter";

class RVDModalOperationPresenter {
public:
    virtual ~RVDModalOperationPresenter() = default;
    // "beginModalOperationWithLocalizedMessage:progress:cancelHandler:" (progress: an object answering
    // "progress", or none)
    virtual void beginModalOperationWithLocalizedMessage_progress_cancelHandler(const std::string& message,
                                                                                OBObject* progress,
                                                                                std::function<void()> cancel) = 0;
    virtual void endModalOperation() = 0;  // "endModalOperation"
};

void obRegisterModalOperationPresenterProtocol(OBRegistry& r);
