/*
 * Fills a dictionary with a book's title, author, identifiers, language and version details, read
 * from the package document's metadata without building the model. The URL entry point opens the
 * archive, runs the metadata read and then adds the display options to the same dictionary,
 * turning exceptions into an error. MetadataReader goes forward through the XML once, sending
 * `meta` elements and Dublin Core elements to separate handlers. Declared content versions are
 * compared with a small table of supported ones, and the entry points are registered as class
 * methods on the book description.
 */
#include "app/import/textbook/HXBookDescription+OrivanePubReading.h"

#include "app/import/css/PFSConstants.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXStreamNode.h"
#include "app/import/reader/QCMessageException.h"
#include "app/import/textbook/PFQWDisplayOptions.h"
#include "app/import/textbook/PFQXPackage.h"
#include "app/import/textbook/PFXArchive.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <libxml/xmlreader.h>

#include <map>
#include <memory>

OB_REGISTERS_FN(hx_registerBookDescriptionReading);

namespace {

using Reader = std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)>;

// What this reader supports of each content feature a package may declare.
const std::map<std::string, int64_t, std::less<>>& supportedContentVersions() {
    // The transparent comparison lets find take a string_view without building a string for each
    // lookup.
    static const std::map<std::string, int64_t, std::less<>> table = {{"web", 1}, {"link", 1}};
    return table;
}

// Borrows the reader and the dictionary, which must both outlive it. Values are written as they
// are met, so a read that throws midway leaves some keys set; the URL entry point then discards
// the dictionary.
class MetadataReader {
public:
    MetadataReader(xmlTextReaderPtr reader, bool epub, OBDictionary& out) : _reader(reader), _epub(epub), _out(out) {}

    // The first `metadata` child of the package element, then the reading stops.
    void read() {
        while (xmlTextReaderRead(_reader) == 1) {
            // Other children of the package element are passed over, so the metadata is found even
            // after the manifest. A second metadata element is not read.
            if (!pfxStreamIsElement(_reader) || xmlTextReaderDepth(_reader) != 1 || !pfxStreamIsNamed(_reader, "metadata")) continue;
            // An empty element has no end node, and reading inside it would carry on into the
            // elements that follow.
            if (!xmlTextReaderIsEmptyElement(_reader)) readMetadata();
            return;
        }
    }

private:
    void readMetadata() {
        while (xmlTextReaderRead(_reader) == 1 && !pfxStreamIsEndAt(_reader, 1)) {
            // Depth 2 is a direct child of the metadata; deeper elements are ignored.
            if (!pfxStreamIsElement(_reader) || xmlTextReaderDepth(_reader) != 2) continue;
            if (pfxStreamIsNamed(_reader, "meta")) readMeta();
            else if (xmlStrEqual(xmlTextReaderConstNamespaceUri(_reader), BAD_CAST PFXConstants::kDublinCoreNamespace)) readDublinCore();
        }
    }

    void set(const char* key, const std::string& value) { _out.set(key, OBValue(value)); }

    void readMeta() {
        const PFXStreamMeta meta = pfxStreamMeta(_reader);
        // The name and content form is tried first. A meta with an unknown name falls through to
        // the property form, whose value is the element's content instead of an attribute.
        if (meta.name && meta.content && metaByName(*meta.name, *meta.content)) return;
        // The inner XML is taken, so markup within the element stays in the value. Unlike setText,
        // this has no check for an empty value.
        if (pfxStreamAttribute(_reader, "property") == PFXConstants::kVersion)
            set("book-info-book-version", pfxStreamOwned(xmlTextReaderReadInnerXml(_reader)));
    }

    // True means the name was recognised, even if nothing was written, and it stops readMeta from
    // trying the property form.
    bool metaByName(const std::string& name, const std::string& content) {
        if (name == "folians:subtitle") set("book-info-subtitle", content);
        else if (name == PFXConstants::kCurrentVersion) set("book-info-version", content);
        else if (name == PFXConstants::kRequiredVersion) set("book-info-required-version", content);
        else if (name == "folians:contentVersions") {
            // The key is written just when something is unsupported; its absence covers both a
            // fully supported list and no list at all.
            if (hx_containsUnknownContentVersions(content)) _out.set("book-info-content-versions", OBValue(true));
        } else if (name == PFXConstants::kAutoHyphenate) _out.set("book-info-auto-hyphenate", OBValue(content == "yes"));
        else return false;
        return true;
    }

    // Elements are matched by local name here, the namespace having been checked by the caller.
    void readDublinCore() {
        if (pfxStreamIsNamed(_reader, "title")) setText("book-info-title");
        else if (pfxStreamIsNamed(_reader, PFXConstants::kCreator)) {
            // Creators with any other role, or with none, are left out of the summary.
            if (pfxStreamFirstAttribute(_reader, "role") == "aut") setText("book-info-author");
        } else if (pfxStreamIsNamed(_reader, PFXConstants::kPublisher)) setText("book-info-publisher");
        else if (pfxStreamIsNamed(_reader, PFXConstants::kIdentifier)) readIdentifier();
        else if (pfxStreamIsNamed(_reader, PFXConstants::kDate)) setText("book-info-timestamp");
        else if (pfxStreamIsNamed(_reader, PFXConstants::kLanguage)) {
            // The text is read once and stored twice, as written and as the language it maps to.
            // An empty element leaves both keys alone, so they stay in step.
            const std::string text = xmlTextReaderIsEmptyElement(_reader) ? std::string() : pfxStreamElementText(_reader);
            if (text.empty()) return;
            set("book-info-raw-language", text);
            set("book-info-language", PFSConstants::languageForString(text));
        }
    }

    void readIdentifier() {
        // EPUB tells identifiers apart by id, the other packages by scheme, with different
        // spellings: "isbn" and "uid" against "ISBN" and "UUID". An identifier of any other kind,
        // or without the attribute, is ignored.
        const std::optional<std::string> kind = pfxStreamFirstAttribute(_reader, _epub ? "id" : "scheme");
        if (kind == (_epub ? "isbn" : "ISBN")) setText("book-info-isbn");
        else if (kind == (_epub ? "uid" : "UUID")) setText("book-info-uuid");
    }

    // An empty element writes nothing; a later one of the same kind overwrites.
    void setText(const char* key) {
        if (xmlTextReaderIsEmptyElement(_reader)) return;
        if (const std::string text = pfxStreamElementText(_reader); !text.empty()) set(key, text);
    }

    xmlTextReaderPtr _reader;
    bool _epub;
    OBDictionary& _out;
};

}  // namespace

// Expects a list such as "{web=1;link=1}" and answers true at the first feature that is not in the
// table or asks for a higher version than the table has. Names are compared exactly, so a space
// after a semicolon makes the next name unknown.
bool hx_containsUnknownContentVersions(std::string_view text) {
    // The length is tested first because front and back need a character. Text without the braces
    // declares nothing and gives false.
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
    std::string_view inside = text.substr(1, text.size() - 2);
    while (!inside.empty()) {
        const size_t semicolon = inside.find(';');
        const std::string_view part = inside.substr(0, semicolon);
        // When no semicolon is left the rest becomes empty, which ends the loop; a trailing
        // semicolon does the same.
        inside = semicolon == std::string_view::npos ? std::string_view() : inside.substr(semicolon + 1);
        const size_t eq = part.find('=');
        // A part needs exactly one "=". Both "web" and "web=1=2" are skipped and don't count as
        // unknown.
        if (eq == std::string_view::npos || part.find('=', eq + 1) != std::string_view::npos) continue;
        const auto known = supportedContentVersions().find(part.substr(0, eq));
        if (known == supportedContentVersions().end()) return true;
        // strtoll needs a terminated string, and the view ends in the middle of a longer text. A
        // version that isn't a number reads as 0 and so counts as supported.
        const std::string version(part.substr(eq + 1));
        // For "web=2" the table's 1 is below 2, so the answer is true; "web=1" passes and the loop
        // goes on.
        if (known->second < std::strtoll(version.c_str(), nullptr, 10)) return true;
    }
    return false;
}

bool hx_readOpfMetadataWithArchive_toProperties(const PFXEntryArchive* archive, OBDictionary* properties) {
    RVUPerformanceTest::Scoped timed("RarozAro:BookDescriptionOPF");
    const std::optional<std::string> opf = PFQXPackage::opfXmlUriFromPackage(archive);
    // False means that nothing was written to the dictionary.
    if (!opf || !properties) return false;
    // The path gets its leading "/" here, so the stored key and the entry lookup agree.
    const std::string path = opf->starts_with('/') ? *opf : "/" + *opf;
    properties->set("book-info-opf", OBValue(path));
    const auto* folder = dynamic_cast<const PFXArchive*>(archive);
    // Held in a variable declared before the reader, so the entry is released after the reader has
    // been freed.
    Ref<SFUDataRepresentation> entry = archive->entryWithName(path);
    Reader reader(entry ? entry->xmlReader() : nullptr, &xmlFreeTextReader);
    if (reader) MetadataReader(reader.get(), folder && folder->isEPUB(), *properties).read();
    // True even when the document could not be opened: the summary then has its path and no
    // metadata.
    return true;
}

OBValue hx_readBookPropertiesFromURL(const std::string& path, Ref<OBError>* error) {
    RVUPerformanceTest::Scoped timed("RarozAro:BookDescription");
    OBDictionary properties;
    Ref<OBError> failed;
    // Whatever the read throws (a hostile package's limit, a lack of memory) is the import's error, and the
    // half-read summary is not answered.
    try {
        Ref<PFXArchive> archive = PFXArchive::makeWithPath(path);
        if (!archive || !archive->isValid()) {
            RVU_ASSERT_FAILURE("+[HXBookDescription(OrivanePubReading) readBookPropertiesFromURL:error:]", "Failed to load valid archive");
            // A path that is no package gives an empty dictionary and no error, unlike a read that
            // throws.
            return OBValue(properties);
        }
        hx_readOpfMetadataWithArchive_toProperties(archive.get(), &properties);
        // Runs whatever the metadata read answered, and comes second, so it writes into a
        // dictionary that already holds the metadata's keys.
        PFQWDisplayOptions::readWithArchive_toProperties(archive.get(), &properties);
    } catch (...) {
        failed = QCMessageException::nsError_domain(std::current_exception(), HXBookDescriptionImportDomain);
    }
    if (failed && error) *error = failed;
    // An error already present on entry also gives a null value, so callers should pass an empty
    // one.
    if (failed || (error && *error)) return {};
    return OBValue(properties);
}

void hx_registerBookDescriptionReading(OBRegistry& r) {
    // Adds to a class that is already registered. The unary plus turns each lambda, which captures
    // nothing, into a plain function pointer.
    r.extend("HXBookDescription")
        .classFunction("containsUnknownContentVersions:",
                       +[](OBObject*, OBSel, std::string text) { return hx_containsUnknownContentVersions(text); })
        .classFunction("readOpfMetadataWithArchive:toProperties:",
                       +[](OBObject*, OBSel, Ref<OBObject> archive, OBDictionary* properties) {
                           return hx_readOpfMetadataWithArchive_toProperties(dynamic_cast<PFXEntryArchive*>(archive.get()), properties);
                       })
        .classFunction("readBookPropertiesFromURL:error:", +[](OBObject*, OBSel, Ref<OBURL> url, Ref<OBError>* error) {
            // A null URL is read as the empty path, so it needs no separate branch.
            return hx_readBookPropertiesFromURL(url ? url->path() : std::string(), error);
        });
}
