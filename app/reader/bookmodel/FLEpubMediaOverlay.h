#pragma once
// The clips of an EPUB 3 media overlay (a SMIL document): which element of
// which document is read aloud by which stretch of audio, in reading order.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

class FLEpubBookFolder;
class OBError;

struct FLEpubMediaOverlayClip {
    std::string documentHref;  // the text document, from the book's root
    std::string elementId;     // the text fragment
    std::string audioHref;     // from the book's root, or the URL of remote audio
    double clipBegin = 0;      // seconds
    double clipEnd = 0;        // seconds; 0 when the clip runs to the audio's end
};

struct FLEpubMediaOverlay {
    std::vector<FLEpubMediaOverlayClip> clips;

    static std::optional<FLEpubMediaOverlay> parse(const FLEpubBookFolder& folder, const std::string& path,
                                                   Ref<OBError>* outError);
    // A SMIL clock value ("0:01:02.5", "02:03", "1.5s", "250ms", "2min", "1h", "12") in seconds; none
    // when it is no clock value.
    static std::optional<double> clockValue(std::string_view text);
};
