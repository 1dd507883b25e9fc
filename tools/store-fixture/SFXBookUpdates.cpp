// Book updates: "available-book-updates" takes the library's store books with
// their installed versions (a property list, sent in gzip) and answers the items
// that have a newer version; "view-book-update-params" takes one such book and
// answers, as JSON, the buy parameters of its update. The newer versions are the
// scenario's services "bookUpdates" {store id: {"version", "buyParams"}}. A body
// that is no property list with a "local-books" array answers 400.
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "tools/store-fixture/SFXStore.h"

#include <charconv>

namespace {

struct LocalBook {
    std::string storeID;
    std::optional<int64_t> version;
};

std::optional<int64_t> wholeNumber(const OBValue& value) {
    if (value.isInteger()) return value.longLongValue();
    if (!value.isString()) return std::nullopt;
    int64_t parsed = 0;
    const std::string& text = value.string();
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return parsed;
}

// The posted books; none when the body is not the list the app sends.
std::optional<std::vector<LocalBook>> localBooks(const OBTestHTTPRequest& request) {
    const OBValue body = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(request.body), 0,
                                                                                               nullptr, nullptr);
    if (!body.isDictionary() || !body["local-books"].isArray()) return std::nullopt;
    std::vector<LocalBook> books;
    for (const OBValue& entry : body["local-books"].array()) {
        std::optional<int64_t> id = wholeNumber(entry["davu-id"]);
        if (!id || *id <= 0) return std::nullopt;
        books.push_back({std::to_string(*id), wholeNumber(entry["installed-version-identifier"])});
    }
    return books;
}

OBTestHTTPResponse badBody() { return OBTestHTTPResponse::text("the body is no list of local books", 400); }

// The scenario's newer version of a book the request lists, when it is newer than the one installed.
const OBValue* newerVersion(const OBDictionary& updates, const LocalBook& book) {
    const OBValue& update = updates[book.storeID];
    if (!update.isDictionary()) return nullptr;
    const std::optional<int64_t> newest = wholeNumber(update["version"]);
    if (newest && book.version && *book.version >= *newest) return nullptr;
    return &update;
}

// The listed books with a newer version, each with the scenario's update; none for a body that is no list.
std::optional<std::vector<std::pair<LocalBook, const OBValue*>>> booksWithUpdates(const OBTestHTTPRequest& request,
                                                                                      const OBDictionary& updates) {
    std::optional<std::vector<LocalBook>> books = localBooks(request);
    if (!books) return std::nullopt;
    std::vector<std::pair<LocalBook, const OBValue*>> newer;
    for (const LocalBook& book : *books)
        if (const OBValue* update = newerVersion(updates, book)) newer.emplace_back(book, update);
    return newer;
}

}  // namespace

OBTestHTTPResponse SFXStore::availableBookUpdates(const OBTestHTTPRequest& request, const OBDictionary&, const SFXAccount*) {
    auto newer = booksWithUpdates(request, _scenario->services["bookUpdates"].dictionary());
    if (!newer) return badBody();
    OBArray items;
    for (const auto& [book, update] : *newer)
        items.emplace_back(OBDictionary{{"item-id", OBValue(std::stoll(book.storeID))}, {"version", (*update)["version"]}});
    return propertyListAnswer(OBValue(OBDictionary{{"items", OBValue(std::move(items))}}));
}

OBTestHTTPResponse SFXStore::bookUpdateParameters(const OBTestHTTPRequest& request, const OBDictionary&, const SFXAccount*) {
    auto newer = booksWithUpdates(request, _scenario->services["bookUpdates"].dictionary());
    if (!newer) return badBody();
    OBDictionary answer;
    for (const auto& [book, update] : *newer) answer.set(book.storeID, OBValue(OBDictionary{{"buyParams", (*update)["buyParams"]}}));
    std::optional<OBData> json =
        OBJSONSerialization::dataWithJSONObject_options_error(OBValue(OBDictionary{{"updates", OBValue(std::move(answer))}}), 0, nullptr);
    return OBTestHTTPResponse::json(json ? json->toString() : "{}");
}
