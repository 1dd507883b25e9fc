#pragma once
// The media library's import service: reads an import's track data and inserts or updates one track
// per track dictionary (by its persistent identifier, code 0x0A/14) in one transaction, answering the
// tracks' persistent identifiers in order. The code-to-column table is in README.md; unknown codes
// and values of the wrong type are ignored.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/OBError.h"
class VM3DatabaseImport;
class VM3MediaLibrary;

// Sources of an import: the store's downloads (their new tracks count as bought over the air) and
// the store's catalogue (added to the library, not bought here).
inline constexpr int64_t VM3ImportSourceStore = 6;
inline constexpr int64_t VM3ImportSourceCatalogue = 7;

// A track property code: the group in the high byte, the index in the low three.
constexpr int64_t VM3ImportPropertyCode(int64_t group, int64_t index) { return group * 16777216 + index; }
// The key of a code in a track dictionary (dictionaries here have text keys: the code in decimal).
std::string VM3ImportTrackKey(int64_t code);
inline constexpr std::string_view VM3ImportTrackItemsKey = "track_items";

class VM3ImportService : public OBObject {
public:
    static constexpr size_t MaximumTrackCount = 10000;
    static constexpr size_t MaximumArchiveBytes = size_t(64) << 20;
    static constexpr size_t MaximumChapterCount = 4096;

    using ProgressBlock = std::function<void(double fraction)>;
    // Success, the error, and the archived list of persistent identifiers.
    using CompletionHandler = std::function<void(bool success, Ref<OBError> error, const OBData& persistentIDs)>;

    static VM3ImportService* sharedService();

    // Runs the import on the calling thread; the completion is called before it returns.
    void performImport_fromSource_withProgressBlock_completionHandler(VM3DatabaseImport* import, int64_t source,
                                                                      const ProgressBlock& progress,
                                                                      const CompletionHandler& completion);
    // The persistent identifiers of a reply; nothing when it is not a list of numbers.
    static std::optional<std::vector<int64_t>> persistentIDsOfReply(const OBData& reply);

    static void obRegister(OBRegistry&);

private:
    std::optional<OBArray> decodeTracks(const OBData& data, Ref<OBError>* error) const;
    int64_t importTrack(VM3MediaLibrary* library, const OBDictionary& track, int64_t source) const;
    bool importChapters(VM3MediaLibrary* library, int64_t persistentID, const OBValue& data) const;
};
