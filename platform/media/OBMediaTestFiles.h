#pragma once
// Media files for tests, made by the real tools in the test: WAV, Ogg and WebM by gst-launch, M4B and MP3
// with chapters by ffmpeg. Each answers whether the tool succeeded.

#include "platform/testing/OBTestProcess.h"

#include <fstream>
#include <string>
#include <vector>

namespace OBMediaTestFiles {

inline bool ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/ffmpeg", "-loglevel", "error", "-y"});
    return OBTestProcess::run(args).status == 0;
}

inline bool gstLaunch(const std::string& pipeline) {
    return OBTestProcess::run({"/bin/sh", "-c", "/usr/bin/gst-launch-1.0 -q " + pipeline + " >/dev/null"}).status == 0;
}

inline bool sineWAV(const std::string& path, double seconds) {
    return ffmpeg({"-f", "lavfi", "-i", "sine=frequency=330:duration=" + std::to_string(seconds), path});
}

// Chapters of equal length, titled "Chapter 1" …, in an M4B (AAC) or MP3 (ID3 chapters), by the extension.
inline bool chapteredAudio(const std::string& path, double seconds, int chapters) {
    const std::string meta = path + ".meta";
    std::ofstream out(meta);
    out << ";FFMETADATA1\ntitle=Test Book\n";
    const int64_t each = int64_t(seconds * 1000 / chapters);
    for (int i = 0; i < chapters; ++i)
        out << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" << i * each << "\nEND=" << (i + 1) * each << "\ntitle=Chapter " << i + 1 << "\n";
    out.close();
    const bool mp3 = path.size() > 4 && path.substr(path.size() - 4) == ".mp3";
    std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(seconds), "-i", meta,
                                     "-map_metadata", "1", "-map_chapters", "1", "-c:a", mp3 ? "libmp3lame" : "aac"};
    if (mp3) args.insert(args.end(), {"-id3v2_version", "3"});
    args.push_back(path);
    return ffmpeg(args);
}

inline bool oggAudio(const std::string& path, double seconds) {
    return gstLaunch("audiotestsrc num-buffers=" + std::to_string(int(seconds * 44100 / 1024)) +
                     " samplesperbuffer=1024 ! audioconvert ! vorbisenc ! oggmux ! filesink location=" + path);
}

// A WebM of one colour (0xRRGGBB), 25 frames a second, with a sine sound.
inline bool solidWebM(const std::string& path, double seconds, const std::string& rgb) {
    const int frames = int(seconds * 25);
    return gstLaunch("webmmux name=m ! filesink location=" + path + " videotestsrc pattern=solid-color foreground-color=0xff" +
                     rgb + " num-buffers=" + std::to_string(frames) +
                     " ! video/x-raw,width=64,height=48,framerate=25/1 ! videoconvert ! vp8enc deadline=1 ! m. "
                     "audiotestsrc num-buffers=" + std::to_string(int(seconds * 44100 / 1024)) +
                     " samplesperbuffer=1024 ! audioconvert ! vorbisenc ! m.");
}

}  // namespace OBMediaTestFiles
