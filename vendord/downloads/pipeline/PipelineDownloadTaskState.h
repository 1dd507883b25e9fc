#pragma once
// The pipeline's record of one running transfer: what preparation decided of
// the download and one progress for the whole of it. The transfer fills the
// first `transferProgressFraction` of the progress and the finishing steps the
// rest, so what clients see never moves back between the two. Equal (and
// hashed) by download id. Touched on the downloads database's queue only.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>

class DownloadHandle;
class OBRegistry;
class PrepareDownloadResponse;
class VSOperationProgress;

class PipelineDownloadTaskState : public OBObject {
public:
    static constexpr int64_t kOverallProgressMaxValue = 1000000;

    static Ref<PipelineDownloadTaskState> make();
    static Ref<PipelineDownloadTaskState> initWithPrepareDownloadResponse(const PrepareDownloadResponse* response);

    // Made on first use, with the maximum above.
    VSOperationProgress* overallProgress();
    // The value is fraction × p of the maximum, then (fraction + (1 − fraction) × p) once finishing; not clamped.
    void setTransferProgress(double progress);
    void setFinishProgress(double progress);
    // Keeps both counts; moves the progress only when a total is expected.
    void setTransferProgressWithBytesWritten_totalBytesExpected(int64_t written, int64_t expected);

    int64_t automaticType() const noexcept { return _automaticType; }
    void setAutomaticType(int64_t type) { _automaticType = type; }
    int64_t downloadIdentifier() const noexcept { return _downloadIdentifier; }
    void setDownloadIdentifier(int64_t identifier) { _downloadIdentifier = identifier; }
    const std::optional<std::string>& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    void setBundleIdentifier(std::optional<std::string> identifier) { _bundleIdentifier = std::move(identifier); }
    const std::string& kind() const noexcept { return _kind; }
    void setKind(std::string kind) { _kind = std::move(kind); }
    bool isLegacyClient() const noexcept { return _legacyClient; }
    void setLegacyClient(bool legacy) { _legacyClient = legacy; }
    int64_t mediaAssetIdentifier() const noexcept { return _mediaAssetIdentifier; }
    void setMediaAssetIdentifier(int64_t identifier) { _mediaAssetIdentifier = identifier; }
    bool requiresDownloadHandler() const noexcept { return _requiresDownloadHandler; }
    void setRequiresDownloadHandler(bool required) { _requiresDownloadHandler = required; }
    int64_t transferBytesExpected() const noexcept { return _transferBytesExpected; }
    void setTransferBytesExpected(int64_t bytes) { _transferBytesExpected = bytes; }
    int64_t transferBytesWritten() const noexcept { return _transferBytesWritten; }
    void setTransferBytesWritten(int64_t bytes) { _transferBytesWritten = bytes; }
    double transferProgressFraction() const noexcept { return _transferProgressFraction; }
    void setTransferProgressFraction(double fraction) { _transferProgressFraction = fraction; }
    DownloadHandle* downloadHandle() const noexcept { return _downloadHandle.get(); }
    void setDownloadHandle(Ref<DownloadHandle> handle);

    size_t hash() const override;
    bool isEqual(const OBObject* other) const override;
    // Every field; the progress as a copy of its own.
    Ref<PipelineDownloadTaskState> copy() const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    PipelineDownloadTaskState();
    ~PipelineDownloadTaskState() override;
    void setOverallValue(double share);

    int64_t _automaticType = 0;
    int64_t _downloadIdentifier = 0;
    std::optional<std::string> _bundleIdentifier;
    std::string _kind;
    bool _legacyClient = false;
    int64_t _mediaAssetIdentifier = 0;
    Ref<VSOperationProgress> _overallProgress;
    bool _requiresDownloadHandler = false;
    int64_t _transferBytesExpected = 0;
    int64_t _transferBytesWritten = 0;
    double _transferProgressFraction = 0;
    Ref<DownloadHandle> _downloadHandle;
};
