/*
 * Stores short reply texts per category and language in a property list on disk. Nothing is
 * cached: each read loads the file and filters it, and each change reads all languages, replaces
 * one and writes the whole file back. Both directions pass through the same filter, so what is
 * returned and what is saved obey the same limits. Reading can itself write, when the file carries
 * a newer version number.
 */
#include "BRCannedRepliesStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <filesystem>

OB_REGISTERS(BRCannedRepliesStore);

namespace {

// A reply as this version keeps it: its text, within the bounds; none for anything else.
std::optional<std::string> replyText(const OBValue& entry) {
    const OBValue& text = entry.isDictionary() ? entry[BRCannedRepliesStoreTextKey] : entry;
    // Length counts bytes, not characters: 1000 bytes are kept, while 1001 drop the whole reply
    // instead of cutting it, which could split a UTF-8 character.
    if (!text.isString() || text.string().empty() || text.string().size() > BRCannedRepliesStoreMaximumReplyLength)
        return std::nullopt;
    return text.string();
}

OBValue currentForm(const OBValue& list) {
    OBArray kept;
    for (const auto& entry : list.array()) {
        // The limit counts kept replies, so rejected entries do not use up a place. After 100 kept
        // ones the rest are ignored.
        if (kept.size() == BRCannedRepliesStoreMaximumReplies) break;
        if (auto text = replyText(entry)) kept.push_back(OBValue(*text));
    }
    return OBValue(kept);
}

}  // namespace

// Remembers only the category; the disk is not touched until replies are read or set.
Ref<BRCannedRepliesStore> BRCannedRepliesStore::makeWithCategory(int64_t category) {
    return adopt(new BRCannedRepliesStore(category));
}

std::string BRCannedRepliesStore::path() const {
    return OBDeviceRoot::hostPath("/var/mobile/Library/BandletReplies/CannedReplies-" + std::to_string(_category) + ".plist");
}

// The replies by language; a newer version's file is rewritten in the current one first.
OBDictionary BRCannedRepliesStore::readReplies() {
    OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(path(), 0, nullptr, nullptr);
    // Without a usable dictionary on disk, such as before the first save, the store counts as
    // empty.
    if (!stored.isDictionary()) return {};
    OBDictionary replies;
    for (const auto& [language, list] : stored[BRCannedRepliesStoreRepliesKey].dictionary())
        replies.set(language, currentForm(list));
    // Runs after filtering, so the file receives only the kept texts. The write's result is not
    // used here: the replies are returned even if saving fails.
    if (stored[BRCannedRepliesStoreVersionKey].longLongValue() > BRCannedRepliesStoreCurrentVersion) writeReplies(replies);
    return replies;
}

bool BRCannedRepliesStore::writeReplies(const OBDictionary& replies) const {
    OBDictionary file;
    file.set(std::string(BRCannedRepliesStoreVersionKey), BRCannedRepliesStoreCurrentVersion);
    file.set(std::string(BRCannedRepliesStoreRepliesKey), OBValue(replies));
    std::error_code ignored;
    // A failure to create the folder is not reported by itself; the return value comes from the
    // write alone.
    std::filesystem::create_directories(std::filesystem::path(path()).parent_path(), ignored);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(file), path(),
                                                                             OBPropertyListBinaryFormat_v1_0, nullptr);
}

std::vector<std::string> BRCannedRepliesStore::repliesForLanguage(const std::optional<std::string>& language) {
    std::vector<std::string> texts;
    const OBDictionary replies = readReplies();
    // Each entry is a string by now, since readReplies has filtered the lists. A missing language
    // and an empty one share the same key.
    for (const auto& text : replies[language.value_or("")].array()) texts.push_back(text.string());
    return texts;
}

bool BRCannedRepliesStore::setReplies_forLanguage(const std::vector<std::string>& replies,
                                                  const std::optional<std::string>& language) {
    OBArray list;
    for (const auto& text : replies) list.push_back(OBValue(text));
    // The write replaces the whole file, so the other languages must be loaded first or they would
    // be lost.
    OBDictionary all = readReplies();
    // Empty or overlong texts are dropped without affecting the return value, which tells only
    // whether the write succeeded.
    all.set(language.value_or(""), currentForm(OBValue(list)));
    return writeReplies(all);
}

void BRCannedRepliesStore::obRegister(OBRegistry& r) {
    r.def<BRCannedRepliesStore, OBObject>("BRCannedRepliesStore").ivar("_category", &BRCannedRepliesStore::_category);
}
