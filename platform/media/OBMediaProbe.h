#pragma once
// What a media file holds, read without decoding it: duration, tracks,
// chapters, a few tags and the cover. Bounded, since the files come from
// outside: probing stops after a fixed amount of input and time, chapters and
// strings are capped, and artwork must fit the drawing layer's limits.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class OBError;

// Platform media types and characteristics.
inline constexpr std::string_view OBMediaTypeAudio = "soun";
inline constexpr std::string_view OBMediaTypeVideo = "vide";
inline constexpr std::string_view OBMediaTypeSubtitle = "sbtl";
inline constexpr std::string_view OBMediaTypeText = "text";
inline constexpr std::string_view OBMediaCharacteristicAudible = "public.audible";
inline constexpr std::string_view OBMediaCharacteristicVisual = "public.visual";
inline constexpr std::string_view OBMediaCharacteristicLegible = "public.legible";

inline constexpr std::string_view OBMediaErrorDomain = "OBMediaErrorDomain";
enum OBMediaErrorCode : int64_t {
    OBMediaErrorUnknown = -11800,
    OBMediaErrorFileFormatNotRecognized = -11828,
    OBMediaErrorFileNotFound = -11829,
    OBMediaErrorUnsupportedURL = -11830,
    OBMediaErrorDecodeFailed = -11821,
    OBMediaErrorContentIsNotPlayable = -11838,
};

struct OBMediaTrackInfo {
    int32_t trackID = 0;
    std::string mediaType;  // OBMediaType…
    std::string language;   // ISO 639 code, "" when the file names none
    std::string title;
    // A video track's picture in pixels (its display size, with the pixel aspect); 0 for any other track.
    double width = 0, height = 0;
};

struct OBMediaChapterInfo {
    std::string title;
    double start = 0;
    double duration = 0;
    bool operator==(const OBMediaChapterInfo&) const = default;
};

struct OBMediaProbeResult {
    double duration = 0;
    std::vector<OBMediaTrackInfo> tracks;
    std::vector<OBMediaChapterInfo> chapters;
    std::string title, album, artist, genre, comment;
    OBData artwork;  // PNG or JPEG bytes, empty when none (or none within the limits)
};

class OBMediaProbe : public OBObject {
public:
    static constexpr size_t MaximumChapters = 4096;
    static constexpr size_t MaximumStringLength = 1024;          // bytes of a title or tag, cut at a character
    static constexpr int64_t MaximumProbeBytes = 8 << 20;        // read to find the streams
    static constexpr double MaximumProbeSeconds = 10;            // of the file's time, read to find the streams
    static constexpr size_t MaximumArtworkBytes = 16 << 20;
    static constexpr size_t MaximumArtworkPixels = 8192;         // on either side

    // A local file or an http(s) URL as libavformat names it; false with the error filled when the
    // file is missing, cut, empty or not media.
    static bool probe(const std::string& location, OBMediaProbeResult* result, Ref<OBError>* error);

    // A UTF-8 string cut to the cap, never inside a character; bytes that are not UTF-8 become "?".
    static std::string cappedString(std::string_view text, size_t limit = MaximumStringLength);

    static void obRegister(OBRegistry&);

private:
    OBMediaProbe() = default;
};
