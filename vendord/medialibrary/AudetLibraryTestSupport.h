#pragma once
// What the media library's tests share: store metadata of a song and a
// little real WAV file the media probe reads.

#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <cstdint>
#include <fstream>
#include <string>

inline Ref<StoreDownload> AudetTestSong(const std::string& title, int64_t itemID, std::string_view kind = VSDownloadKindMusic) {
    return StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyKind), std::string(kind)},
                                              {std::string(VSDownloadMetadataKeyTitle), title},
                                              {std::string(VSDownloadMetadataKeyArtistName), "Artist"},
                                              {std::string(VSDownloadMetadataKeyCollectionName), "Album"},
                                              {std::string(VSDownloadMetadataKeyItemIdentifier), itemID}});
}

// A mono 8 kHz 16-bit PCM file of the given length.
inline void AudetTestWriteWAV(const std::string& path, double seconds) {
    const uint32_t rate = 8000, samples = uint32_t(seconds * rate), bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4), u32(bytes);
    const std::string silence(bytes, '\0');
    out.write(silence.data(), std::streamsize(silence.size()));
}
