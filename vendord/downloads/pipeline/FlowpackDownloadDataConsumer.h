#pragma once
// A download's bytes unzipped into a folder as they come (the platform's
// streaming extractor): the chunks checked against the options' digests before
// anything in them is unpacked, entries checked as for any archive. The
// extractor's own record in the folder says where a later transfer resumes.

#include "platform/core/OBValue.h"
#include "platform/frameworks/flowpack/FPExtractorDelegate.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class FPExtractor;

class FlowpackDownloadDataConsumer : public DownloadDataConsumer, public FPExtractorDelegate {
public:
    // Options under the extractor's keys (hash type, hashes, hashed chunk size), or none. Null when
    // no extractor can be made on the folder.
    static Ref<FlowpackDownloadDataConsumer> initWithPath_options(std::string path, OBDictionary options);
    ~FlowpackDownloadDataConsumer() override;

    const std::string& path() const noexcept { return _path; }
    const OBDictionary& options() const noexcept { return _options; }

    bool consumeData(const OBData& data, Ref<OBError>* error) override;
    uint64_t diskUsage() override;
    bool hasConsumedData() override;
    bool finish(Ref<OBError>* error) override;
    double percentComplete() override;
    void reset() override;
    uint64_t resumptionOffset() override;
    void suspend() override;
    void truncate() override;

    // "setExtractionProgress:", from the extractor's thread.
    void setExtractionProgress(double progress) override;

    // The space allocated on disk to every file below the path, a hard-linked file counted once.
    static uint64_t diskUsageForPath(const std::string& path);

    static void obRegister(OBRegistry&);

private:
    FlowpackDownloadDataConsumer(std::string path, OBDictionary options);
    bool makeExtractor();
    void suspendExtractor();
    static Ref<OBError> wait(const std::function<void(std::function<void(Ref<OBError>)>)>& step);

    std::mutex _lock;
    uint64_t _resumptionOffset = 0;
    Ref<FPExtractor> _extractor;
    OBDictionary _options;
    std::string _path;
    bool _hasConsumedData = false;
    std::atomic<double> _percentComplete{0};
};
