#pragma once
// A series' stack of covers as the cells observe it.

#include "platform/core/OBObject.h"
#include "platform/draw/GFImage.h"

#include <functional>
#include <string>
#include <vector>

class OBDispatchQueue;

class FLSeriesCoverSource {
public:
    using Handler = std::function<void()>;
    virtual ~FLSeriesCoverSource() = default;
    virtual Ref<OBObject> addSeriesImageObserverWithHandler_queue_notifyImmediately(Handler handler,
                                                                                    OBDispatchQueue* queue,
                                                                                    bool notifyImmediately) = 0;
    virtual void removeSeriesImageObserver(OBObject* token) = 0;
    // The stack's images in stack order (a book without artwork has its generic cover).
    virtual std::vector<Ref<GFImage>> coverImagesFlags(uint64_t flags) = 0;
    // Every book of the stack has its artwork, or none has.
    virtual bool coverImagesAllBlankOrAllNonBlank() = 0;
    virtual std::string identifier() = 0;
    virtual void prepareForReuse() = 0;
};
