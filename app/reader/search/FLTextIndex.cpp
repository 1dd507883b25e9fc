/*
 * Keeps one text index per book name, in memory and in a cache file, and answers which documents
 * may hold a query. bookIndexWithName is the way in: under one class-wide lock it returns the
 * registered index, else the one loadFromFile accepts, else a new empty one, which it registers.
 * Indexing then sets a dirty mark that save clears once the file is written, and queries wrap the
 * base class's candidates in an FLTextIndexQueryResult. The base class holds the text itself; this
 * code adds the name, the version and the file.
 */
#include "app/reader/search/FLTextIndex.h"

#include "app/reader/search/FLTextIndexQueryResult.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include <sys/stat.h>

OB_REGISTERS(FLTextIndex);

namespace {

// The class's own lock: loading and the existence check one at a time.
std::mutex& classLock() {
    // Allocated once and never destroyed, so the mutex stays usable by code that still runs while
    // the process's static objects are torn down.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// An index file larger than this is not read (a book's documents make a few megabytes at most).
constexpr off_t kLargestFile = 256ll << 20;

// A name becomes a file name in the index folder: nothing that could leave it.
bool isUsableName(const std::string& name) {
    // The 6 is the length of ".index", which is appended later: a name of up to 249 bytes keeps
    // the file name within 255. A NUL is refused because C calls such as stat would end the path
    // there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() <= 255 - 6;
}

// Shorter queries name most documents and match everywhere: the search starts from three characters.
constexpr uint64_t kShortestQuery = 3;

// Chinese, Japanese and Korean writing, whose common words are one or two characters long.
bool isIdeographKanaOrHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||    // hangul jamo
           (c >= 0x3005 && c <= 0x3007) ||    // the iteration mark, closing mark and ideographic zero
           (c >= 0x3040 && c <= 0x30FF) ||    // hiragana, katakana
           (c >= 0x3130 && c <= 0x318F) ||    // hangul compatibility jamo
           (c >= 0x31F0 && c <= 0x31FF) ||    // katakana phonetic extensions
           (c >= 0x3400 && c <= 0x4DBF) ||    // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||    // unified ideographs
           (c >= 0xA960 && c <= 0xA97F) ||    // hangul jamo extended A
           (c >= 0xAC00 && c <= 0xD7FF) ||    // hangul syllables, jamo extended B
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFF66 && c <= 0xFFDC) ||    // halfwidth katakana and hangul
           (c >= 0x20000 && c <= 0x3FFFF);    // the supplementary ideographs
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000 || c == 0xA0; }

// Every character that is not a blank is an ideograph, kana or hangul, and there is one.
bool isAllIdeographsKanaOrHangul(std::string_view query) {
    const std::u16string units = obUTF16String(query);
    bool any = false;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Joins a surrogate pair into one code point, since the table above is in code points.
        // D842 DFB7 gives 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7, inside the supplementary
        // range. A lone surrogate is left as it is, matches no range and makes the answer false.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (isBlank(c)) continue;
        if (!isIdeographKanaOrHangul(c)) return false;
        any = true;
    }
    // Stays false for an empty or all-blank query, which then falls to the length rule and fails
    // there too.
    return any;
}

}  // namespace

bool FLTextIndex::isSearchableQuery(std::string_view query) {
    // The script test comes first because it accepts what the length rule would refuse. The length
    // is taken after trimming and in UTF-16 units: " ab " counts 2 and is refused, "abc" counts 3
    // and passes.
    return isAllIdeographsKanaOrHangul(query) ||
           obUTF16Length(obStringByTrimmingCharactersInSet(std::string(query), *OBCharacterSet::whitespaceAndNewlineCharacterSet())) >= kShortestQuery;
}

// loadFromFile accepts only files whose caseRule() is likewise 1, so the two values have to change
// together.
FLTextIndex::FLTextIndex(std::string name) : VXTextIndex(1), _name(std::move(name)) {}

Ref<FLTextIndex> FLTextIndex::makeWithName(const std::string& name) { return adopt(new FLTextIndex(name)); }

// Does not check the name itself; the methods here that call it test isUsableName beforehand. Even
// a plain lookup creates the folder, so callers must be ready for the exception.
std::string FLTextIndex::_cachedIndexFileNameForName(const std::string& name) {
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string folder = files->pathForDirectory(OBCachesDirectory) + "/searchIndices";
    bool isFolder = false;
    if (!files->fileExistsAtPath(folder, &isFolder)) {
        Ref<OBError> error;
        if (!files->createDirectoryAtPath(folder, true, nullptr, &error))
            throw OBException("BTTextIndexException", "Directory '" + folder + "' could not be created (" +
                                                          (error ? error->localizedDescription() : std::string("(null)")) + ").");
    } else if (!isFolder) {
        throw OBException("BTTextIndexException", "'" + folder + "' is not a directory.");
    }
    return folder + "/" + name + ".index";
}

// Returns null for whatever keeps the file from being used, so that bookIndexWithName can start an
// empty index instead. Runs with the class lock held by its caller.
Ref<FLTextIndex> FLTextIndex::loadFromFile(const std::string& name) {
    std::string path;
    try {
        // A folder that cannot be made is logged and treated like a missing file: the book still
        // gets an index in memory.
        path = _cachedIndexFileNameForName(name);
    } catch (const OBException& e) {
        VX_LOG("%@", e.reason());
        return nullptr;
    }
    struct stat about {};
    // Checked before reading, so that a directory or other special file is turned away and the
    // size is known before the contents are brought into memory.
    if (::stat(path.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) return nullptr;
    if (about.st_size > kLargestFile) {
        VX_LOG("Ignoring the text index '%@': %lld bytes", path, static_cast<long long>(about.st_size));
        return nullptr;
    }
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    if (!data) return nullptr;
    Ref<OBError> error;
    // _version and _name now hold what the file said, not the constructor's values, which is what
    // gives the comparison below its meaning. Raising kVersion therefore makes every older file
    // count as absent, and its book is indexed anew.
    Ref<FLTextIndex> index = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<FLTextIndex>(*data, &error);
    // A file of another book (renamed or copied) or of another format is not this book's index.
    if (!index || index->_version != kVersion || index->_name != name || index->caseRule() != 1) return nullptr;
    return index;
}

Ref<FLTextIndex> FLTextIndex::bookIndexWithName(const std::string& name) {
    if (name.empty()) {
        VX_LOG("Warning : Missing index name in %s", "+[FLTextIndex bookIndexWithName:]");
        return nullptr;
    }
    if (!isUsableName(name)) {
        VX_LOG("Warning : Unusable index name in %s", "+[FLTextIndex bookIndexWithName:]");
        return nullptr;
    }
    // Held over lookup, loading and registration together. Were it released in between, two
    // threads asking for the same name could each build an index and fill different ones.
    std::lock_guard guard(classLock());
    // The cast gives null both when nothing is registered and when the registered index is of
    // another class; either way the file is tried next.
    if (Ref<FLTextIndex> loaded(dynamic_cast<FLTextIndex*>(textIndexWithName(name).get())); loaded) return loaded;
    Ref<FLTextIndex> index = loadFromFile(name);
    if (!index) index = makeWithName(name);
    addTextIndex_withName(index.get(), name);
    return index;
}

bool FLTextIndex::doesBookIndexWithNameExist_isLoaded(const std::string& name, bool* isLoaded) {
    // Set before any return, so the caller's flag is defined on every path.
    if (isLoaded) *isLoaded = false;
    if (!isUsableName(name)) return false;
    std::lock_guard guard(classLock());
    if (dynamic_cast<FLTextIndex*>(textIndexWithName(name).get())) {
        if (isLoaded) *isLoaded = true;
        return true;
    }
    try {
        // Looks only for the file and does not read it: a true answer does not promise that
        // bookIndexWithName will accept the contents.
        return OBFileManager::defaultManager()->fileExistsAtPath(_cachedIndexFileNameForName(name));
    } catch (const OBException& e) {
        VX_LOG("%@", e.reason());
        return false;
    }
}

bool FLTextIndex::isDirty() const {
    std::lock_guard guard(_lock);
    return _dirty;
}

// The ordinal becomes the decimal identifier the base class stores, 12 as "12"; lookups and query
// results must use the same form. The index is marked dirty even when the text is still waiting to
// be indexed in the background.
void FLTextIndex::indexTextUnit_withOrdinal_indexSynchronously(const std::string& text, uint64_t ordinal, bool synchronously) {
    indexTextUnit_withIdentifier_indexSynchronously(text, std::to_string(ordinal), synchronously);
    std::lock_guard guard(_lock);
    _dirty = true;
}

bool FLTextIndex::containsTextUnitWithOrdinal(uint64_t ordinal) const {
    return containsTextUnitWithIdentifier(std::to_string(ordinal));
}

Ref<FLTextIndexQueryResult> FLTextIndex::queryForString_maxOrdinal(const std::string& query, int64_t maxOrdinal) {
    std::lock_guard guard(_lock);
    std::set<std::string> candidates = candidateIdentifiersForStringQuery(query);
    std::vector<std::string> all = allIdentifiers();
    // Decided by count alone, so it relies on the held ordinals being the book's own. With 0, 1
    // and 2 held, a maxOrdinal of 3 means the whole book and 4 does not; a negative one never
    // does.
    const bool holdsWholeBook = maxOrdinal >= 0 && all.size() == uint64_t(maxOrdinal);
    if (holdsWholeBook && candidates.empty()) return nullptr;
    std::optional<std::set<std::string>> held;
    // Passed on only for a partial index, where the result needs it to tell "cannot hold the
    // query" from "not indexed yet".
    if (!holdsWholeBook) held = std::set<std::string>(all.begin(), all.end());
    return FLTextIndexQueryResult::makeWithOrdinals_allOrdinals(std::move(candidates), std::move(held));
}

bool FLTextIndex::save() {
    // Done before _lock is taken, so the wait for pending indexing does not block isDirty or
    // queries on other threads.
    closeIndex();
    std::lock_guard guard(_lock);
    // Comes before the name check: an unchanged index reports success even when its name could not
    // be a file name.
    if (!_dirty) return true;
    if (!isUsableName(_name)) return false;
    try {
        const std::string path = _cachedIndexFileNameForName(_name);
        Ref<OBError> error;
        // Archiving calls encodeWithCoder on this object, which takes _lock again while it is held
        // here. That is why the mutex is recursive; a plain one would deadlock.
        std::optional<OBData> data =
            OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(Ref<FLTextIndex>(this)), true, &error);
        if (!data || !data->writeToFile_atomically(path, true)) {
            VX_LOG("The text index '%@' could not be saved", path);
            return false;
        }
    } catch (const OBException& e) {
        VX_LOG("%@", e.reason());
        return false;
    }
    // Reached only after a successful write. Each failure above leaves the mark set, so a later
    // save tries again.
    _dirty = false;
    return true;
}

void FLTextIndex::encodeWithCoder(OBCoder* coder) {
    std::lock_guard guard(_lock);
    VXTextIndex::encodeWithCoder(coder);
    coder->encodeObject_forKey(OBValue(_name), "name");
    coder->encodeInt64_forKey(int64_t(_version), "version");
}

// The keys and the base-class-first order mirror encodeWithCoder; a change to one needs the same
// change in the other.
bool FLTextIndex::initWithCoder(OBCoder* coder) {
    if (!VXTextIndex::initWithCoder(coder)) return false;
    OBValue name = coder->decodeObjectOfClasses_forKey({"OBString"}, "name");
    // A missing or non-string name becomes empty rather than failing the decoding; loadFromFile
    // then rejects the index because the names differ.
    _name = name.isString() ? name.stringValue() : std::string();
    _version = uint64_t(coder->decodeInt64ForKey("version"));
    _dirty = false;
    return true;
}

// Callers can reach these methods by selector string, as in obSel("save"), so renaming a string
// breaks them without a compile error. The coding entries are what the archiver and unarchiver
// work through.
void FLTextIndex::obRegister(OBRegistry& r) {
    r.def<FLTextIndex, VXTextIndex>("FLTextIndex")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &FLTextIndex::encodeWithCoder)
        .exposed("initWithCoder:", &FLTextIndex::initWithCoder)
        .classMethod("supportsSecureCoding", &FLTextIndex::supportsSecureCoding)
        .classMethod("bookIndexWithName:", &FLTextIndex::bookIndexWithName)
        .classMethod("_cachedIndexFileNameForName:", &FLTextIndex::_cachedIndexFileNameForName)
        .exposed("name", &FLTextIndex::name)
        .exposed("isDirty", &FLTextIndex::isDirty)
        .exposed("version", &FLTextIndex::version)
        .exposed("indexTextUnit:withOrdinal:indexSynchronously:", &FLTextIndex::indexTextUnit_withOrdinal_indexSynchronously)
        .exposed("indexTextUnit:withOrdinal:", &FLTextIndex::indexTextUnit_withOrdinal)
        .exposed("containsTextUnitWithOrdinal:", &FLTextIndex::containsTextUnitWithOrdinal)
        .exposed("queryForString:maxOrdinal:", &FLTextIndex::queryForString_maxOrdinal)
        .exposed("save", &FLTextIndex::save);
}
