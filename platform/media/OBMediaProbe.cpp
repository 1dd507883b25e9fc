#include "OBMediaProbe.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSharedLibrary.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/GFImage.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/macros.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

OB_REGISTERS(OBMediaProbe);

namespace {

// libavformat, and the codecs it loads, only once a file is probed: a program that links the media
// layer for its types or its player but probes nothing loads none of them.
struct AVFunctions {
    decltype(&av_log_set_level) logSetLevel = nullptr;
    decltype(&avformat_alloc_context) allocContext = nullptr;
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_find_stream_info) findStreamInfo = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;
    decltype(&av_read_frame) readFrame = nullptr;
    decltype(&av_dict_set) dictSet = nullptr;
    decltype(&av_dict_get) dictGet = nullptr;
    decltype(&av_dict_free) dictFree = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    std::string failure;
};

const AVFunctions& av() {
    static const AVFunctions functions = [] {
        // The major version the headers describe: its structures are the ones read here.
        static OBSharedLibrary library("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
        AVFunctions f;
        std::string* why = &f.failure;
        if (!library.function("av_log_set_level", f.logSetLevel, why) ||
            !library.function("avformat_alloc_context", f.allocContext, why) ||
            !library.function("avformat_open_input", f.openInput, why) ||
            !library.function("avformat_find_stream_info", f.findStreamInfo, why) ||
            !library.function("avformat_close_input", f.closeInput, why) || !library.function("av_read_frame", f.readFrame, why) ||
            !library.function("av_dict_set", f.dictSet, why) || !library.function("av_dict_get", f.dictGet, why) ||
            !library.function("av_dict_free", f.dictFree, why) || !library.function("av_packet_alloc", f.packetAlloc, why) ||
            !library.function("av_packet_free", f.packetFree, why))
            f.logSetLevel = nullptr;
        return f;
    }();
    return functions;
}

struct Deadline {
    double until;
};

int interrupted(void* opaque) { return OBClock::shared().now() > static_cast<Deadline*>(opaque)->until ? 1 : 0; }

std::string tag(AVDictionary* metadata, const char* key) {
    const AVDictionaryEntry* e = av().dictGet(metadata, key, nullptr, 0);
    return e ? OBMediaProbe::cappedString(e->value) : std::string();
}

std::string mediaTypeOf(const AVStream* s) {
    switch (s->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO: return std::string(OBMediaTypeAudio);
    case AVMEDIA_TYPE_VIDEO: return std::string(OBMediaTypeVideo);
    case AVMEDIA_TYPE_SUBTITLE: return std::string(OBMediaTypeSubtitle);
    default: return {};
    }
}

// The picture as shown: the coded size stretched by the pixel aspect, when that is a sane ratio.
void pictureSizeOf(const AVStream* s, OBMediaTrackInfo* track) {
    const AVCodecParameters* p = s->codecpar;
    if (p->width <= 0 || p->height <= 0) return;
    AVRational aspect = p->sample_aspect_ratio.num > 0 ? p->sample_aspect_ratio : s->sample_aspect_ratio;
    const double stretch = aspect.num > 0 && aspect.den > 0 ? av_q2d(aspect) : 1;
    track->width = double(p->width) * (stretch >= 0.01 && stretch <= 100 ? stretch : 1);
    track->height = double(p->height);
}

bool fail(Ref<OBError>* error, int64_t code, const std::string& what) {
    if (error) *error = OBError::make(std::string(OBMediaErrorDomain), code, what);
    return false;
}

// The cover, kept only when it is an image the drawing layer will take.
OBData artworkOf(const AVStream* s) {
    const AVPacket& pic = s->attached_pic;
    if (!pic.data || pic.size <= 0 || size_t(pic.size) > OBMediaProbe::MaximumArtworkBytes) return {};
    OBData data(pic.data, size_t(pic.size));
    size_t w = 0, h = 0;
    if (!GFImage::pixelSizeOfData(data, &w, &h) || w == 0 || h == 0) return {};
    if (w > OBMediaProbe::MaximumArtworkPixels || h > OBMediaProbe::MaximumArtworkPixels) return {};
    return data;
}

// In order of their start, each ending where the next starts and none past the file's end: the file's
// own list may overlap, run out of order or reach far past the sound, and a book is its chapters laid
// end to end. One left without time (two starting together, one starting at the end) is dropped.
void readChapters(const AVFormatContext* f, OBMediaProbeResult* r) {
    const size_t count = std::min<size_t>(f->nb_chapters, OBMediaProbe::MaximumChapters);
    std::vector<std::pair<OBMediaChapterInfo, double>> read;  // with its end
    for (size_t i = 0; i < count; ++i) {
        const AVChapter* c = f->chapters[i];
        const double unit = av_q2d(c->time_base);
        double start = std::max(0.0, double(c->start) * unit), end = double(c->end) * unit;
        if (!std::isfinite(start)) continue;
        if (!std::isfinite(end) || end < start) end = start;
        read.push_back({{tag(c->metadata, "title"), start, 0}, end});
    }
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first.start < b.first.start; });
    for (size_t i = 0; i < read.size(); ++i) {
        double end = std::min(read[i].second, r->duration);
        if (i + 1 < read.size()) end = std::min(end, read[i + 1].first.start);
        if (!(end > read[i].first.start)) continue;
        read[i].first.duration = end - read[i].first.start;
        r->chapters.push_back(std::move(read[i].first));
    }
}

double durationOf(const AVFormatContext* f) {
    if (f->duration != AV_NOPTS_VALUE && f->duration > 0) return double(f->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* s = f->streams[i];
        if (s->duration != AV_NOPTS_VALUE) longest = std::max(longest, double(s->duration) * av_q2d(s->time_base));
    }
    return longest;
}

}  // namespace

std::string OBMediaProbe::cappedString(std::string_view text, size_t limit) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = text[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = len > 0 && i + len <= text.size();
        for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        if (!valid) len = 1;
        if (out.size() + (valid ? len : 1) > limit) break;
        if (valid) out.append(text.substr(i, len));
        else out += '?';
        i += len;
    }
    return out;
}

bool OBMediaProbe::probe(const std::string& location, OBMediaProbeResult* result, Ref<OBError>* error) {
    const AVFunctions& lib = av();
    if (!lib.logSetLevel) return fail(error, OBMediaErrorUnknown, "cannot probe " + location + ": " + lib.failure);
    lib.logSetLevel(AV_LOG_QUIET);
    Deadline deadline{OBClock::shared().now() + MaximumProbeSeconds * 3};
    AVFormatContext* raw = lib.allocContext();
    if (!raw) return fail(error, OBMediaErrorUnknown, "out of memory");
    raw->interrupt_callback = {interrupted, &deadline};
    raw->probesize = MaximumProbeBytes;
    raw->max_analyze_duration = int64_t(MaximumProbeSeconds * AV_TIME_BASE);
    AVDictionary* options = nullptr;
    // Only the protocols a media asset may name: no concat, subfile or pipe tricks from inside a file.
    lib.dictSet(&options, "protocol_whitelist", "file,http,https,tcp,tls,crypto", 0);
    const int opened = lib.openInput(&raw, location.c_str(), nullptr, &options);
    lib.dictFree(&options);
    if (opened < 0) {
        return fail(error, opened == AVERROR(ENOENT) ? OBMediaErrorFileNotFound : OBMediaErrorFileFormatNotRecognized,
                    "cannot open " + location);
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> f(raw, [](AVFormatContext* c) { av().closeInput(&c); });
    if (lib.findStreamInfo(f.get(), nullptr) < 0)
        return fail(error, OBMediaErrorFileFormatNotRecognized, "no streams in " + location);

    OBMediaProbeResult r;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* s = f->streams[i];
        if (s->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            if (r.artwork.empty()) r.artwork = artworkOf(s);
            continue;
        }
        std::string type = mediaTypeOf(s);
        if (type.empty()) continue;
        OBMediaTrackInfo track{int32_t(i + 1), type, tag(s->metadata, "language"), tag(s->metadata, "title")};
        if (type == OBMediaTypeVideo) pictureSizeOf(s, &track);
        r.tracks.push_back(std::move(track));
    }
    r.duration = durationOf(f.get());
    readChapters(f.get(), &r);
    r.title = tag(f->metadata, "title");
    r.album = tag(f->metadata, "album");
    r.artist = tag(f->metadata, "artist");
    r.genre = tag(f->metadata, "genre");
    r.comment = tag(f->metadata, "comment");
    // A cut file may still name its streams; one that holds no packet at all, or no time, is no media.
    AVPacket* packet = lib.packetAlloc();
    const bool hasPacket = packet && lib.readFrame(f.get(), packet) >= 0;
    lib.packetFree(&packet);
    if (r.tracks.empty() || !hasPacket || !(r.duration > 0))
        return fail(error, OBMediaErrorContentIsNotPlayable, "no playable media in " + location);
    *result = std::move(r);
    return true;
}

void OBMediaProbe::obRegister(OBRegistry& r) { r.def<OBMediaProbe, OBObject>("OBMediaProbe").factory(nullptr); }
