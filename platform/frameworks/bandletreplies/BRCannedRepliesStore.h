#pragma once
// The canned replies of one category, kept in one property list per category:
// "/var/mobile/Library/BandletReplies/CannedReplies-<category>.plist" holding
// {"Version": 1, "Replies": {language: [text, …]}}, where the language "" is
// the replies for no particular language. A store written by a newer version
// of the format is downgraded when read: its replies (text, or dictionaries
// whose "Text" is the text) are rewritten in the current version, dropping what
// this version does not know.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

inline constexpr int64_t BRCannedRepliesStoreCurrentVersion = 1;
inline constexpr std::string_view BRCannedRepliesStoreVersionKey = "Version";
inline constexpr std::string_view BRCannedRepliesStoreRepliesKey = "Replies";
inline constexpr std::string_view BRCannedRepliesStoreTextKey = "Text";
// What one store keeps at most: replies per language, and bytes per reply.
inline constexpr size_t BRCannedRepliesStoreMaximumReplies = 100;
inline constexpr size_t BRCannedRepliesStoreMaximumReplyLength = 1000;

class BRCannedRepliesStore : public OBObject {
public:
    // "initWithCategory:"
    static Ref<BRCannedRepliesStore> makeWithCategory(int64_t category);

    int64_t category() const noexcept { return _category; }
    std::string path() const;

    // "repliesForLanguage:": none (nullopt) for the replies of no particular language.
    std::vector<std::string> repliesForLanguage(const std::optional<std::string>& language);
    bool setReplies_forLanguage(const std::vector<std::string>& replies, const std::optional<std::string>& language);

    static void obRegister(OBRegistry&);

private:
    explicit BRCannedRepliesStore(int64_t category) : _category(category) {}
    OBDictionary readReplies();
    bool writeReplies(const OBDictionary& replies) const;

    int64_t _category;
};
