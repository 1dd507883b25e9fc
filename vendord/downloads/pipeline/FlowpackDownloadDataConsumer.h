#pragma once
// A download's bytes unzipped into a folder as they come (the platform's
// streaming extractor): the chunks checked against the options' digests before
// anything in them is unpacked, entries checked as for any archive. The
// extractor's own record in the folder says where a later transfer resumes.

#include "platform/core/OBValue.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

#include <functional>
#include <mutex>
#include <string>

class FPExtractor;

class FlowpackDownloadDataConsumer : public DownloadDataConsumer {
public:
    // Options under the extractor's keys (hash type, hashes, hashed chunk size), or none.
    static Ref<FlowpackDownloadDataConsumer> initWithPath_options(std::string path, OBDictionary options);
    ~FlowpackDownloadDataConsumer() override;

    const std::string& path() const noexcept { return _path; }
    const OBDictionary& options() const noexcept { return _options; }

    bool consumeData(const OBData& data, Ref<OBError>* error) override;
    bool finish(Ref<OBError>* error) override;
    uint64_t diskUsage() override;
    void suspend() override;

    static void obRegister(OBRegistry&);

private:
    FlowpackDownloadDataConsumer(std::string path, OBDictionary options);
    bool startLocked(Ref<OBError>* error);
    static Ref<OBError> wait(const std::function<void(std::function<void(Ref<OBError>)>)>& step);

    std::mutex _lock;
    std::string _path;
    OBDictionary _options;
    Ref<FPExtractor> _extractor;
    uint64_t _resumptionOffset = 0;
};
