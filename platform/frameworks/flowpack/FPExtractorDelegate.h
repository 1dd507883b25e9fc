#pragma once
// What an extractor tells its delegate, on the extractor's own thread. Every
// message is optional: the extractor asks the runtime whether the delegate
// answers it.

#include <string>

class FPExtractorDelegate {
public:
    virtual ~FPExtractorDelegate() = default;
    // "setExtractionProgress:": the share of the hashed length checked so far (0…1).
    virtual void setExtractionProgress(double) {}
    // "extractionCompleteAtArchivePath:": the archive's last entry is in place.
    virtual void extractionCompleteAtArchivePath(const std::string&) {}
    // "extractionEnteredPassThroughMode": never sent here; kept for delegates that answer it.
    virtual void extractionEnteredPassThroughMode() {}
};
