#pragma once
// What the store front asks of the library's download queue: the queue's
// generation (it grows with every change of the queue) and a reload from the
// store's servers. In the runtime the protocol is "FLLibraryDownloadQueueManager".

#include <cstdint>
#include <functional>

class FLLibraryDownloadQueueManager {
public:
    using GenerationChangeHandler = std::function<void(uint64_t generation)>;

    virtual ~FLLibraryDownloadQueueManager() = default;
    virtual uint64_t downloadQueueGeneration() = 0;
    virtual void reloadDownloadQueue() = 0;
    virtual GenerationChangeHandler generationChangeHandler() = 0;
    virtual void setGenerationChangeHandler(GenerationChangeHandler handler) = 0;
};
