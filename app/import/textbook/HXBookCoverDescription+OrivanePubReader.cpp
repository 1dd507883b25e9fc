/*
 * Pulls a book's cover path, identifier, contributor and thinning version out of its package
 * document in one forward pass, without building the model. The URL entry point opens the archive
 * and turns exceptions into an error; the archive entry point finds the package document and runs
 * CoverReader over it, which writes straight into the caller's dictionary. The metadata names the
 * cover by id and the manifest turns that id into an href, so the pass depends on the metadata
 * coming first. The href is then resolved to a path within the package, and the same functions are
 * registered as class methods callable by name.
 */
#include "app/import/textbook/HXBookCoverDescription+OrivanePubReader.h"

#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXStreamNode.h"
#include "app/import/reader/QCMessageException.h"
#include "app/import/textbook/HXBookDescription+OrivanePubReading.h"
#include "app/import/textbook/PFQXPackage.h"
#include "app/import/textbook/PFXArchive.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <libxml/xmlreader.h>

#include <map>
#include <memory>
#include <vector>

OB_REGISTERS_FN(hx_registerBookCoverReading);

namespace {

using Reader = std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)>;

const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

// Compares the namespace URI, so the prefix a package binds to it does not matter.
bool isDublinCore(xmlTextReaderPtr reader) {
    return xmlStrEqual(xmlTextReaderConstNamespaceUri(reader), BAD_CAST PFXConstants::kDublinCoreNamespace);
}

// Walks forward once and can't go back: what the metadata gives must be held in fields until the
// manifest comes. The reader and the dictionary are borrowed and must outlive it.
class CoverReader {
public:
    CoverReader(xmlTextReaderPtr reader, bool epub, bool folder, std::string opf, OBDictionary& out)
        : _reader(reader), _epub(epub), _folder(folder), _opf(std::move(opf)), _out(out) {}

    // The package element's children up to the manifest, which ends the read.
    void read() {
        while (xmlTextReaderRead(_reader) == 1) {
            // The package element is at depth 0, so depth 1 is its direct children.
            if (!pfxStreamIsElement(_reader) || xmlTextReaderDepth(_reader) != 1) continue;
            // An empty element has no end node. Reading inside `<metadata/>` would run on to the
            // next end at depth 1 and swallow the manifest on the way.
            const bool empty = xmlTextReaderIsEmptyElement(_reader);
            if (pfxStreamIsNamed(_reader, "metadata")) {
                if (!empty) readMetadata();
                // Written once the metadata is over, so the last of several thinning metas wins.
                writeThinningVersion();
            } else if (pfxStreamIsNamed(_reader, "manifest")) {
                // Without a cover id there is nothing to look up, and the manifest's items are
                // left unread.
                if (!empty && _coverId) readManifest();
                return;
            }
        }
    }

private:
    void readMetadata() {
        while (xmlTextReaderRead(_reader) == 1 && !pfxStreamIsEndAt(_reader, 1)) {
            // Depth 2 is a direct child of the metadata; anything nested deeper is passed over.
            // Dublin Core elements are read until both an identifier and a contributor have been
            // seen. Until then a later one of the same kind overwrites: two contributors ahead of
            // the identifier leave the second.
            if (!pfxStreamIsElement(_reader) || xmlTextReaderDepth(_reader) != 2) continue;
            if (pfxStreamIsNamed(_reader, "meta")) readMeta();
            else if (isDublinCore(_reader) && !(_sawIdentifier && _sawContributor)) readDublinCore();
        }
    }

    void readMeta() {
        const PFXStreamMeta meta = pfxStreamMeta(_reader);
        if (!meta.name || !meta.content) return;
        if (*meta.name == "cover") _coverId = *meta.content;
        else if (*meta.name == "folians:thinningversion") _thinningVersion = *meta.content;
    }

    void readDublinCore() {
        if (pfxStreamIsNamed(_reader, PFXConstants::kIdentifier)) {
            // EPUB marks the book's identifier with id="uid", the other packages with
            // scheme="UUID". Any other identifier is skipped without counting as seen, so the
            // search goes on.
            if (pfxStreamFirstAttribute(_reader, _epub ? "id" : "scheme") != (_epub ? "uid" : "UUID")) return;
            _sawIdentifier = true;
            setText("book-info-uuid");
        } else if (pfxStreamIsNamed(_reader, "contributor")) {
            // Set before the text is read, so an element with no text counts as seen too.
            _sawContributor = true;
            setText("book-info-contributor");
        }
    }

    void setText(const char* key) {
        if (xmlTextReaderIsEmptyElement(_reader)) return;
        // Empty text leaves the key as it was, absent or holding an earlier value.
        if (const std::string text = pfxStreamElementText(_reader); !text.empty()) _out.set(key, OBValue(text));
    }

    void writeThinningVersion() {
        if (_thinningVersion) _out.set("book-info-thinningversion", OBValue(*_thinningVersion));
    }

    void readManifest() {
        std::optional<std::string> href;
        // Does not stop at the first match: if two items share the cover's id, the later one
        // decides.
        while (xmlTextReaderRead(_reader) == 1 && !pfxStreamIsEndAt(_reader, 1)) {
            if (!pfxStreamIsElement(_reader) || xmlTextReaderDepth(_reader) != 2 || !pfxStreamIsNamed(_reader, "item")) continue;
            if (pfxStreamAttribute(_reader, "id") == _coverId) href = pfxStreamAttribute(_reader, "href");
        }
        // A zipped package's cover has no path a picture could be read from.
        if (!href || !_folder) return;
        // A refused href costs the book just its cover; the keys already written stay.
        if (std::optional<std::string> path = hx_coverPathForHref(*href, _opf))
            _out.set("book-info-cover-image", OBValue(*path));
        else
            importLog().error("The cover '%s' is outside the package; the book has no cover", href->c_str());
    }

    // Owned by the caller, which frees it after the read.
    xmlTextReaderPtr _reader;
    bool _epub, _folder;
    std::string _opf;
    OBDictionary& _out;
    std::optional<std::string> _coverId, _thinningVersion;
    bool _sawIdentifier = false, _sawContributor = false;
};

}  // namespace

// Keeps a stack of folder names: the package document's folder first, then the href's steps on
// top, with ".." popping one. From "/OPS/content.opf", "../art/cover.png" pushes OPS, pops it,
// then pushes art and cover.png, giving "art/cover.png".
std::optional<std::string> hx_coverPathForHref(std::string_view href, std::string_view packageDocument) {
    // Cut before decoding, so an encoded "%23" remains part of the file name while a bare "#frag"
    // goes.
    href = href.substr(0, href.find_first_of("#?"));
    const size_t colon = href.find(':');
    if (colon != std::string_view::npos && href.find('/') > colon) return std::nullopt;  // a scheme: not in the package
    // Decoded first, so "%2e%2e" climbs as ".." does and is refused as it is.
    const std::optional<std::string> decoded = obStringByRemovingPercentEncoding(href);
    // An embedded NUL would end the path early wherever it is used as a C string. The empty case
    // must go too, as front() below needs a character.
    if (!decoded || decoded->empty() || decoded->find('\0') != std::string::npos) return std::nullopt;
    std::vector<std::string> steps;
    // Answers false as soon as ".." finds the stack empty, even if later steps would lead back in.
    // With lastIsFile the final step is dropped, so "/OPS/content.opf" leaves OPS.
    const auto walk = [&steps](std::string_view path, bool lastIsFile) {
        size_t start = 0;
        while (start <= path.size()) {
            // With no slash left, find gives npos and min makes it the length; start then passes
            // the end and the loop finishes.
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string_view step = path.substr(start, slash - start);
            start = slash + 1;
            if (lastIsFile && slash == path.size()) break;
            if (step.empty() || step == ".") continue;
            if (step == "..") {
                if (steps.empty()) return false;
                steps.pop_back();
            } else {
                steps.emplace_back(step);
            }
        }
        return true;
    };
    // A leading "/" means the package root, so the document's folder is not pushed.
    if (decoded->front() != '/') walk(packageDocument, true);
    // An empty stack names no file: ".." from OPS ends at the root itself.
    if (!walk(*decoded, false) || steps.empty()) return std::nullopt;
    std::string out;
    for (const std::string& step : steps) out += (out.empty() ? "" : "/") + step;
    return out;
}

bool hx_readEmbeddedArtURLWithArchive_toProperties(const PFXEntryArchive* archive, OBDictionary* properties) {
    RVUPerformanceTest::Scoped timed("RarozAro:BookDescriptionEmbeddedArt");
    const std::optional<std::string> opf = PFQXPackage::opfXmlUriFromPackage(archive);
    if (!opf || !properties) return false;
    // One spelling serves both the stored key and the entry lookup: "OPS/content.opf" becomes
    // "/OPS/content.opf".
    const std::string path = opf->starts_with('/') ? *opf : "/" + *opf;
    properties->set("book-info-opf", OBValue(path));
    // An archive of another class counts as neither EPUB nor folder: its identifier goes by scheme
    // and it gets no cover path.
    const auto* package = dynamic_cast<const PFXArchive*>(archive);
    Ref<SFUDataRepresentation> entry = archive->entryWithName(path);
    Reader reader(entry ? entry->xmlReader() : nullptr, &xmlFreeTextReader);
    // With no entry or no reader the answer is still true, with just the package document's key
    // set.
    if (reader)
        CoverReader(reader.get(), package && package->isEPUB(), package && package->isDirectory(), path, *properties).read();
    return true;
}

OBValue hx_readEmbeddedArtPropertiesFromURL(const std::string& path, Ref<OBError>* error) {
    OBDictionary properties;
    Ref<OBError> failed;
    // As the description's read: a throw is the import's error, and no half-read summary.
    try {
        Ref<PFXArchive> archive = PFXArchive::makeWithPath(path, true);
        if (!archive || !archive->isValid()) {
            RVU_ASSERT_FAILURE("+[HXBookCoverDescription(OrivanePubReader) readEmbeddedArtPropertiesFromURL:error:]",
                               "Failed to load valid archive");
            // Answers an empty dictionary with the error untouched, which callers can tell from
            // the null value of a failed read.
            return OBValue(properties);
        }
        hx_readEmbeddedArtURLWithArchive_toProperties(archive.get(), &properties);
    } catch (...) {
        // Has to be called inside the handler, where the current exception is still available.
        failed = QCMessageException::nsError_domain(std::current_exception(), HXBookDescriptionImportDomain);
    }
    if (failed && error) *error = failed;
    // A null value is returned even when the caller passed no place for the error. An error
    // already set on entry has the same effect, so callers should start with an empty one.
    if (failed || (error && *error)) return {};
    return OBValue(properties);
}

void hx_registerBookCoverReading(OBRegistry& r) {
    // The cover description belongs to the textbook plug-in, which programs of the importer need not link, nor
    // register first: the readers go on the book description too (always there before the importer), where the
    // cover description asks when its own class lacks them.
    for (const char* name : {"HXBookCoverDescription", "HXBookDescription"}) {
        // Extends just the classes registered by now.
        if (!obClassNamed(name)) continue;
        r.extend(name)
            .classFunction("readEmbeddedArtURLWithArchive:toProperties:",
                           +[](OBObject*, OBSel, Ref<OBObject> archive, OBDictionary* properties) {
                               return hx_readEmbeddedArtURLWithArchive_toProperties(
                                   dynamic_cast<PFXEntryArchive*>(archive.get()), properties);
                           })
            .classFunction("readEmbeddedArtPropertiesFromURL:error:", +[](OBObject*, OBSel, Ref<OBURL> url, Ref<OBError>* error) {
                // A missing URL becomes the empty path and takes the same route as any other.
                return hx_readEmbeddedArtPropertiesFromURL(url ? url->path() : std::string(), error);
            });
    }
}
