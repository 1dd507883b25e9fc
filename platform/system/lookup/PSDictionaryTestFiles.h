/*
 * Builds the files that PSDictionaryFile reads, from pairs of word and definition.
 * psWriteDictionary joins the definitions into one text, notes each place in the index through
 * psDictionaryNumber, and has psDictzip pack the text when the compressed form is wanted. Results
 * of the file and zlib calls are not checked, so a failure shows only in the test that reads the
 * files.
 */
#pragma once
// Dictionaries made in tests: an index and a data file, plain or in the random-access
// compressed form with chunks of the length asked for.
#include "platform/core/OBFileManager.h"

#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

inline std::string psDictionaryNumber(uint64_t v) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    // Runs at least once, so 0 becomes "A" and not an empty text, which the reader refuses. 64
    // becomes "BA".
    do {
        s.insert(s.begin(), digits[v % 64]);
        v /= 64;
    } while (v);
    return s;
}

inline std::string psDictzip(const std::string& text, uint16_t chunkLength) {
    std::vector<std::string> chunks;
    for (size_t at = 0; at < text.size(); at += chunkLength) {
        const std::string piece = text.substr(at, chunkLength);
        // Each piece gets a fresh stream, so it can be inflated without the ones before it.
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&z, uLong(piece.size())) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = uInt(piece.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        // A full flush ends on a byte boundary without a final block.
        deflate(&z, Z_FULL_FLUSH);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        chunks.push_back(out);
    }
    auto le16 = [](std::string& s, uint16_t v) { s += char(v & 0xff), s += char(v >> 8); };
    std::string ra;
    le16(ra, 1);
    le16(ra, chunkLength);
    // The count and the sizes are 16-bit, and the whole extra field, 10 bytes plus 2 per chunk,
    // must stay within 65535.
    le16(ra, uint16_t(chunks.size()));
    for (const auto& c : chunks) le16(ra, uint16_t(c.size()));
    std::string extra = "RA";
    le16(extra, uint16_t(ra.size()));
    extra += ra;
    std::string file = {'\x1f', '\x8b', '\x08', '\x04', 0, 0, 0, 0, 0, '\x03'};
    le16(file, uint16_t(extra.size()));
    file += extra;
    for (const auto& c : chunks) file += c;
    return file;  // the trailer is not read
}

// Writes "<folder>/<name>.index" and the data file for the entries.
inline void psWriteDictionary(const std::string& folder, const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& entries, bool compressed,
                              uint16_t chunkLength = 16) {
    std::string data, index;
    for (const auto& [word, definition] : entries) {
        // The offset is taken before the definition is appended. After a first definition of 19
        // bytes, a second of 8 is noted as "T" and "I".
        index += word + "\t" + psDictionaryNumber(data.size()) + "\t" + psDictionaryNumber(definition.size()) + "\n";
        data += definition;
    }
    OBFileManager* fm = OBFileManager::defaultManager();
    fm->createDirectoryAtPath(folder, true);
    fm->createFileAtPath(folder + "/" + name + ".index", OBData::fromString(index));
    fm->createFileAtPath(folder + "/" + name + (compressed ? ".dict.dz" : ".dict"),
                         OBData::fromString(compressed ? psDictzip(data, chunkLength) : data));
}
