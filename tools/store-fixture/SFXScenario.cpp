/*
 * Turns a scenario document into the accounts, items, preorders and scripted answers that the
 * fixture store works from. A file is checked for size, parsed as JSON and handed to
 * makeWithJSON(), which runs small converters over each list; makeDefault() feeds built-in values
 * through the same converters, so both ways share their defaults. Failures come back as a null or
 * false result, with an error for callers that pass a place for one. Separately, it zips a folder
 * into a book file.
 */
#include "tools/store-fixture/SFXScenario.h"
#include "tools/store-fixture/SFXApplicationPackage.h"

#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

OB_REGISTERS(SFXScenario);

namespace {

// 65536 bytes, used when an item names no positive chunk size.
constexpr int64_t kDefaultChunkSize = 64 * 1024;
// A scenario is a small document; a larger one is a mistake, not a scenario.
constexpr uintmax_t kMaximumScenarioBytes = 4 << 20;

Ref<OBError> scenarioError(const std::string& message) {
    return OBError::make("SFXScenarioErrorDomain", 1, std::string_view(message));
}

// Numbers are accepted as text, so a title of 1984 need not be quoted. An empty string counts as
// given and does not bring in the fallback.
std::string text(const OBValue& dict, std::string_view key, std::string fallback = {}) {
    const OBValue& v = dict[key];
    return v.isString() ? v.string() : v.isNumber() ? v.stringValue() : fallback;
}

// Accepts a number or decimal digits in a string. Reading stops at the first other character, so
// "12ab" gives 12 and "ab" gives 0, the same as a missing key.
uint64_t identifier(const OBValue& dict, std::string_view key) {
    const OBValue& v = dict[key];
    if (v.isNumber()) return v.unsignedLongLongValue();
    return v.isString() ? std::strtoull(v.string().c_str(), nullptr, 10) : 0;
}

SFXAccount account(const OBValue& a) {
    SFXAccount out{identifier(a, "dsid"), text(a, "orivaneId"), text(a, "password"), text(a, "token")};
    // Derived from the account's id alone, so the token is the same on every run and a test can
    // compute it.
    if (out.token.empty()) out.token = OBData::fromString("token-" + std::to_string(out.dsid)).base64EncodedString();
    return out;
}

SFXItem item(const OBValue& i) {
    SFXItem out;
    out.itemId = identifier(i, "itemId");
    out.title = text(i, "title");
    out.artist = text(i, "artist");
    out.kind = text(i, "kind", std::string(VSDownloadKindEBook));
    out.file = text(i, "file");
    out.artwork = text(i, "artwork");
    // The braces stay in the name as they are: item 1001 gets "1001-{w}x{h}.png".
    if (out.artwork.empty()) out.artwork = std::to_string(out.itemId) + "-{w}x{h}.png";
    // Taken from the file name without its dot, so "book.epub" gives "epub". With no file named
    // the offset is 0 and the extension stays empty.
    out.extension = text(i, "extension", std::filesystem::path(out.file).extension().string().substr(out.file.empty() ? 0 : 1));
    // Zero and negative sizes also give the default, so the chunk size is always positive.
    out.chunkSize = i["chunkSize"].isNumber() && i["chunkSize"].longLongValue() > 0 ? i["chunkSize"].longLongValue() : kDefaultChunkSize;
    if (i["metadata"].isDictionary()) out.metadata = i["metadata"].dictionary();
    if (i["buyAnswers"].isArray()) out.buyAnswers = i["buyAnswers"].array();
    if (i["series"].isDictionary()) out.series = i["series"].dictionary();
    return out;
}

SFXPreorder preorder(const OBValue& p) {
    // The values are positional and must follow the order in which SFXPreorder declares its
    // members.
    return {identifier(p, "dsid"), identifier(p, "itemId"), identifier(p, "preorderId"), text(p, "title"), text(p, "cancelFailureType")};
}

// Entries that are not dictionaries are dropped, so a position in the result can differ from the
// one in the document. makeWithJSON() counts the same way when it goes over the items again.
template <class T, class F>
std::vector<T> each(const OBValue& list, F&& make) {
    std::vector<T> out;
    for (const auto& element : list.array())
        if (element.isDictionary()) out.push_back(make(element));
    return out;
}

// Adds a file, then its folder's entries, to the zip; false on the first failure.
bool addTree(SFUZipOutputStream* zip, const std::filesystem::path& root, const std::filesystem::path& entry) {
    // Names are relative to the root with forward slashes on every platform, as zip entries need.
    std::string name = std::filesystem::relative(entry, root).generic_string();
    if (std::filesystem::is_directory(entry)) {
        std::vector<std::filesystem::path> children;
        for (const auto& child : std::filesystem::directory_iterator(entry)) children.push_back(child.path());
        // A directory iterator gives no fixed order; sorting makes the entries come out alike on
        // each run.
        std::sort(children.begin(), children.end());
        // The caller has already added the mimetype, so it is skipped here to avoid a second
        // entry.
        for (const auto& child : children)
            if (child.filename() != "mimetype" && !addTree(zip, root, child)) return false;
        // A folder gets no entry of its own, so an empty one leaves no trace in the zip.
        return true;
    }
    // The file is read whole because its size must be given before its bytes are written.
    std::ifstream in(entry, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    return zip->beginEntryWithName_isCompressed_uncompressedSize(name, name != "mimetype", bytes.size()) &&
           zip->writeBuffer_size(bytes.data(), bytes.size());
}

}  // namespace

// One account and one item, enough to sign in and buy. It neither writes nor checks bookPath;
// writeFixtureBook() can create the file.
Ref<SFXScenario> SFXScenario::makeDefault(const std::string& bookPath) {
    Ref<SFXScenario> s = adopt(new SFXScenario());
    s->accounts.push_back(account(OBValue::dictionary({{"dsid", OBValue(uint64_t(1234567890))},
                                                        {"orivaneId", OBValue("reader@example.com")},
                                                        {"password", OBValue("fixture-password")}})));
    s->items.push_back(item(OBValue::dictionary({{"itemId", OBValue(uint64_t(1001))},
                                                  {"title", OBValue("The Reflowable Fixture")},
                                                  {"artist", OBValue("Vyn Fixtures")},
                                                  {"file", OBValue("book.epub")}})));
    // The key must equal the item's "file" value above, which names the book only by this short
    // name.
    s->files["book.epub"] = bookPath;
    // The same three keys are the default in makeWithJSON(); change both together.
    s->signInRequired = {"buyProduct", "p2-pre-order-queue", "p2-cancel-pre-order"};
    return s;
}

bool SFXScenario::writeFixtureBook(const std::string& path, Ref<OBError>* outError) {
    return writeBookOfFolder_toPath_error(VYN_FIXTURE_BOOK_DIR, path, outError);
}

bool SFXScenario::writeBookOfFolder_toPath_error(const std::string& folder, const std::string& path, Ref<OBError>* outError) {
    const std::filesystem::path root = std::filesystem::path(folder);
    Ref<SFUZipOutputStream> zip = SFUZipOutputStream::makeWithPath(path, outError);
    if (!zip) return false;
    // The mimetype comes first and stored, as a reading system looks for it.
    bool written = addTree(zip.get(), root, root / "mimetype") && addTree(zip.get(), root, root);
    // close() stands first so that it runs even after a failed write. With the operands swapped, a
    // failure would skip it.
    if (!zip->close(outError) || !written) {
        // An error already reported by close() is kept, and the general message fills in only when
        // there is none.
        if (outError && !*outError) *outError = scenarioError("the book of " + folder + " could not be zipped");
        return false;
    }
    return true;
}

Ref<SFXScenario> SFXScenario::makeWithJSON(const OBValue& d, Ref<OBError>* outError) {
    if (!d.isDictionary()) {
        if (outError) *outError = scenarioError("a scenario is a JSON object");
        return nullptr;
    }
    Ref<SFXScenario> s = adopt(new SFXScenario());
    s->storefront = text(d, "storefront", s->storefront);
    // A negative page size becomes 0, the same as a missing one.
    s->pageSize = d["pageSize"].isNumber() ? std::max<int64_t>(0, d["pageSize"].longLongValue()) : 0;
    s->accounts = each<SFXAccount>(d["accounts"], account);
    s->items = each<SFXItem>(d["items"], item);
    // Advances only for dictionaries, to match what each() kept. For the list [item, 5, item] the
    // third entry belongs to items[1], not items[2].
    size_t index = 0;
    for (const auto& entry : d["items"].array())
        if (entry.isDictionary()) SFXApplicationPackage::prepareItem(entry, s->items[index++], s->files);
    s->queued = each<SFXQueued>(d["queued"], [](const OBValue& q) { return SFXQueued{identifier(q, "dsid"), identifier(q, "itemId")}; });
    s->preorders = each<SFXPreorder>(d["preorders"], preorder);
    for (const auto& id : d["automatic"].array()) s->automatic.push_back(id.unsignedLongLongValue());
    for (const auto& [key, answer] : d["scripted"].dictionary())
        if (answer.isDictionary()) s->scripted[key] = answer;
    // An empty array is respected and means that no key requires sign-in; only a missing or
    // non-array value brings in the defaults.
    if (d["signInRequired"].isArray()) {
        for (const auto& key : d["signInRequired"].array()) s->signInRequired.insert(key.stringValue());
    } else {
        s->signInRequired = {"buyProduct", "p2-pre-order-queue", "p2-cancel-pre-order"};
    }
    // Runs after prepareItem() has been given the same map, so a path listed here replaces one
    // already entered under that name.
    for (const auto& [name, path] : d["files"].dictionary()) s->files[name] = path.stringValue();
    if (d["services"].isDictionary()) s->services = d["services"].dictionary();
    if (d["purchaseHistory"].isDictionary()) s->purchaseHistory = d["purchaseHistory"].dictionary();
    return s;
}

Ref<SFXScenario> SFXScenario::makeWithContentsOfFile(const std::string& path, Ref<OBError>* outError) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // The size is checked before reading, so an oversized file is not loaded; exactly 4194304
    // bytes still passes. A missing, oversized or unreadable file gives the same error.
    std::optional<OBData> data = !ec && size <= kMaximumScenarioBytes ? OBData::dataWithContentsOfFile(path) : std::nullopt;
    if (!data) {
        if (outError) *outError = scenarioError("cannot read the scenario " + path);
        return nullptr;
    }
    OBValue document = OBJSONSerialization::JSONObjectWithData_options_error(*data, 0, outError);
    return document.isNull() ? nullptr : makeWithJSON(document, outError);
}

// With duplicate ids the first item wins. The pointer refers into the items vector and is valid
// only until that vector changes.
const SFXItem* SFXScenario::itemWithId(uint64_t itemId) const {
    for (const auto& i : items)
        if (i.itemId == itemId) return &i;
    return nullptr;
}

// Returns null for an unknown id, and its pointer has the same limited life as that of
// itemWithId().
const SFXAccount* SFXScenario::accountWithDSID(uint64_t dsid) const {
    for (const auto& a : accounts)
        if (a.dsid == dsid) return &a;
    return nullptr;
}

void SFXScenario::obRegister(OBRegistry& r) { r.def<SFXScenario, OBObject>("SFXScenario").factory(nullptr); }
