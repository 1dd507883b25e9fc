/*
 * Finds a book's package document through its container file and turns it into metadata, a
 * manifest, a reading order and the paths of the contents and cover files.
 * packagePathFromContainer gives the path that parse takes. parse reads the sections in whatever
 * order they come, but handles the spine's items, the NCX and the cover after that loop, since
 * they are looked up in the manifest. The manifest is a vector with two indexes, by id and by
 * href, that hold positions in it. A finished package is handed to the folder, and parse asks
 * there first.
 */
#include "app/reader/bookmodel/FLEpubPackageDocument.h"

#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBError.h"

#include <cctype>
#include <sstream>
#include <unordered_set>

namespace {

using X = FLEpubXMLDocument;
namespace NS = FLEpubNamespace;

constexpr std::string_view kPackageMediaType = "application/oebps-package+xml";

// Compares whole words split at white space, so "nav" is found in "scripted nav" but not in
// "navigation".
bool containsWord(std::string_view words, std::string_view word) {
    std::istringstream in{std::string(words)};
    std::string w;
    while (in >> w)
        if (w == word) return true;
    return false;
}

// The refinements of EPUB 3 metadata: "#id" → property → value.
using Refinements = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

std::string refined(const Refinements& refinements, const std::string& id, const std::string& property) {
    // Without this an element with no id would be looked up as "#" and could pick up a refinement
    // that names nothing.
    if (id.empty()) return {};
    auto it = refinements.find("#" + id);
    if (it == refinements.end()) return {};
    auto p = it->second.find(property);
    return p == it->second.end() ? std::string() : p->second;
}

// The book's own identifier: the one the package names; when it names none that is there, a UUID
// URN before the first one (often a URL the book was once published at). The library reads a book's
// identifier the same way, and the two must agree.
class IdentifierChoice {
public:
    // Has to be called in document order, as each of the three slots keeps the first text that
    // fits it. One text may fill several slots.
    void note(const std::string& text, bool named) {
        if (named && _named.empty()) _named = text;
        if (_uuid.empty() && isUUIDURN(text)) _uuid = text;
        if (_first.empty()) _first = text;
    }
    const std::string& chosen() const { return !_named.empty() ? _named : !_uuid.empty() ? _uuid : _first; }

private:
    static bool isUUIDURN(std::string_view text) {
        constexpr std::string_view prefix = "urn:uuid:";
        // The prefix alone is not enough: at least one character has to follow. What follows is
        // not checked to be a well-formed UUID.
        if (text.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
        return true;
    }
    std::string _named, _uuid, _first;
};

// Writes straight into the package it refers to, which must outlive it. The cover's id is kept
// aside because the manifest that resolves it may not have been read yet.
struct MetadataReader {
    FLEpubPackageDocument& package;
    Refinements refinements;
    std::string coverId;

    void read(const X::Node* metadata, const std::string& uniqueIdentifierId) {
        const auto children = X::childElements(metadata);
        // Refinements first: they may follow the elements they refine.
        for (const X::Node* e : children) {
            if (!X::isElement(e, "meta")) continue;
            std::string refines = X::attribute(e, "refines"), property = X::attribute(e, "property");
            // The first value wins when an element is refined twice for the same property. The key
            // keeps the "#" of the refines attribute, which is why refined puts one before the id.
            if (!refines.empty() && !property.empty() && !refinements[refines].count(property))
                refinements[refines][property] = X::collapsedText(e);
        }
        std::string mainTitle, firstTitle, mainTitleId, firstTitleId;
        IdentifierChoice identifiers;
        for (const X::Node* e : children) {
            const std::string id = X::attribute(e, "id");
            if (X::isElement(e, "meta")) {
                readMeta(e);
            } else if (X::isElement(e, "title", NS::DC)) {
                std::string text = X::collapsedText(e);
                if (text.empty()) continue;
                if (firstTitle.empty()) firstTitle = text, firstTitleId = id;
                // A title counts as the main one only when a refinement says so. With "Part One"
                // first and "The Whole" marked main, the package gets "The Whole"; with no mark it
                // gets "Part One".
                if (mainTitle.empty() && refined(refinements, id, "title-type") == "main") mainTitle = text, mainTitleId = id;
            } else if (X::isElement(e, "creator", NS::DC)) {
                FLEpubCreator creator{X::collapsedText(e), X::attribute(e, "file-as", NS::OPF),
                                      X::attribute(e, "role", NS::OPF)};
                // The attributes on the element itself come first, and the refinements fill in
                // what they leave empty.
                if (creator.fileAs.empty()) creator.fileAs = refined(refinements, id, "file-as");
                if (creator.role.empty()) creator.role = refined(refinements, id, "role");
                if (!creator.name.empty()) package.creators.push_back(std::move(creator));
            } else if (X::isElement(e, "contributor", NS::DC)) {
                if (std::string text = X::collapsedText(e); !text.empty()) package.contributors.push_back(text);
            } else if (X::isElement(e, "identifier", NS::DC)) {
                if (std::string text = X::collapsedText(e); !text.empty()) identifiers.note(text, id == uniqueIdentifierId);
            } else if (X::isElement(e, "language", NS::DC)) {
                // Language, publisher and date are single values: the first that has text is kept,
                // and an empty element leaves room for a later one.
                if (package.language.empty()) package.language = X::collapsedText(e);
            } else if (X::isElement(e, "publisher", NS::DC)) {
                if (package.publisher.empty()) package.publisher = X::collapsedText(e);
            } else if (X::isElement(e, "date", NS::DC)) {
                if (package.date.empty()) package.date = X::collapsedText(e);
            } else if (X::isElement(e, "subject", NS::DC)) {
                if (std::string text = X::collapsedText(e); !text.empty()) package.subjects.push_back(text);
            }
        }
        package.uniqueIdentifier = identifiers.chosen();
        package.title = mainTitle.empty() ? firstTitle : mainTitle;
        // The id has to belong to the title that was chosen, or the sort title would be that of
        // another title.
        const std::string& titleId = mainTitle.empty() ? firstTitleId : mainTitleId;
        package.sortTitle = refined(refinements, titleId, "file-as");
        if (package.sortTitle.empty()) package.sortTitle = package.title;
    }

    void readMeta(const X::Node* e) {
        // Refining metas were gathered in the first pass. Letting them through here would take a
        // statement about one element for one about the whole book.
        if (!X::attribute(e, "refines").empty()) return;
        const std::string property = X::attribute(e, "property");
        const std::string text = X::collapsedText(e);
        // These are plain assignments, so a later meta with the same property replaces an earlier
        // one.
        if (property == "media:active-class") package.mediaActiveClass = text;
        else if (property == "rendition:layout") package.renditionLayout = text;
        else if (property == "rendition:spread") package.renditionSpread = text;
        else if (property == "folians:scroll-axis") package.scrollAxis = text;
        // EPUB 2 names the cover's manifest item.
        if (X::attribute(e, "name") == "cover") coverId = X::attribute(e, "content");
    }
};

}  // namespace

bool FLEpubManifestItem::hasProperty(std::string_view property) const { return containsWord(properties, property); }

std::vector<std::string> FLEpubPackageDocument::authors() const {
    std::vector<std::string> names;
    for (const auto& c : creators)
        if (c.role.empty() || c.role == "aut") names.push_back(c.name);
    return names;
}

const FLEpubManifestItem* FLEpubPackageDocument::itemWithId(const std::string& id) const {
    auto it = _byId.find(id);
    // The pointer goes into the manifest vector, so it holds only while the package lives and its
    // manifest doesn't grow. The index stores positions, which stay right when the package is
    // copied.
    return it == _byId.end() ? nullptr : &manifest[it->second];
}

const FLEpubManifestItem* FLEpubPackageDocument::itemWithHref(const std::string& href) const {
    auto it = _byHref.find(href);
    // For a file that several items name, this is the first of them.
    return it == _byHref.end() ? nullptr : &manifest[it->second];
}

std::optional<std::string> FLEpubPackageDocument::packagePathFromContainer(const FLEpubBookFolder& folder,
                                                                         Ref<OBError>* outError) {
    Ref<FLEpubXMLDocument> container = folder.readXMLDocument(kContainerPath, outError);
    if (!container) return std::nullopt;
    std::string first, package;
    for (const X::Node* rootfiles : X::childElements(container->root())) {
        if (!X::isElement(rootfiles, "rootfiles")) continue;
        for (const X::Node* rootfile : X::childElements(rootfiles)) {
            if (!X::isElement(rootfile, "rootfile")) continue;
            std::string fullPath = X::attribute(rootfile, "full-path");
            if (fullPath.empty()) continue;
            // Kept as a fallback for a container in which no rootfile has the expected media type.
            if (first.empty()) first = fullPath;
            if (package.empty() && X::attribute(rootfile, "media-type") == kPackageMediaType) package = fullPath;
        }
    }
    // The first rootfile of the right media type wins over an earlier one of another type.
    if (package.empty()) package = first;
    if (package.empty()) {
        obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorInvalidPackage,
                                                       std::string(kContainerPath) + " names no package document",
                                                       folder.fullPath(kContainerPath)));
        return std::nullopt;
    }
    // The rootfile's path is from the book's root, never above it.
    auto resolved = FLEpubBookFolder::resolveHref(package, "", outError);
    if (!resolved) return std::nullopt;
    // A path can resolve and still be of no use: a remote one, or one with no path left, has no
    // file in the book to open.
    if (resolved->remote || resolved->path.empty()) {
        obSetError(outError, FLEpubBookParserMakeError(FLEpubBookParserErrorUnsafePath,
                                                       "The package path \"" + package + "\" is not in the book",
                                                       folder.fullPath(kContainerPath)));
        return std::nullopt;
    }
    return resolved->path;
}

std::optional<FLEpubPackageDocument> FLEpubPackageDocument::parse(const FLEpubBookFolder& folder,
                                                                 const std::string& path, Ref<OBError>* outError) {
    // Returns a copy, so what the caller does to its package can't change the kept one.
    if (std::shared_ptr<const FLEpubPackageDocument> kept = folder.keptPackage(path)) return *kept;
    Ref<FLEpubXMLDocument> document = folder.readXMLDocument(path, outError);
    if (!document) return std::nullopt;
    const X::Node* root = document->root();
    // Sets the error and returns an empty optional, so that each failing check can be a single
    // return.
    auto invalid = [&](const std::string& why) -> std::optional<FLEpubPackageDocument> {
        obSetError(outError,
                   FLEpubBookParserMakeError(FLEpubBookParserErrorInvalidPackage, path + " " + why, folder.fullPath(path)));
        return std::nullopt;
    };
    if (!X::isElement(root, "package")) return invalid("is not a package document");

    FLEpubPackageDocument package;
    package.path = path;
    package.version = X::attribute(root, "version");
    // Built on the package being filled, and still needed after the loop for the cover's id.
    MetadataReader metadata{package, {}, {}};
    const X::Node* spine = nullptr;
    for (const X::Node* section : X::childElements(root)) {
        if (X::isElement(section, "metadata")) {
            metadata.read(section, X::attribute(root, "unique-identifier"));
        } else if (X::isElement(section, "manifest")) {
            for (const X::Node* item : X::childElements(section)) {
                if (!X::isElement(item, "item")) continue;
                FLEpubManifestItem entry{X::attribute(item, "id"), {}, false, X::attribute(item, "media-type"),
                                         X::attribute(item, "properties"), X::attribute(item, "media-overlay")};
                auto href = FLEpubBookFolder::resolveHref(X::attribute(item, "href"), path, outError);
                // An href that doesn't resolve fails the whole package, even for an item the next
                // check would have skipped.
                if (!href) return std::nullopt;
                entry.href = href->path;
                entry.remote = href->remote;
                // The first item with an id wins. Items without an id or a path are skipped, as
                // they couldn't be entered in both indexes.
                if (entry.id.empty() || entry.href.empty() || package._byId.count(entry.id)) continue;
                // An item naming a file an earlier one names (some makers list one item per
                // fragment of a file) is that document again, not another one.
                if (auto known = package._byHref.find(entry.href); known != package._byHref.end()) {
                    package._byId.emplace(entry.id, known->second);
                    // Just the id is added. With "a" and "b" both naming ch1.xhtml, both ids lead
                    // to the entry of "a", and the media type, properties and overlay given for
                    // "b" are not kept.
                    continue;
                }
                package._byId.emplace(entry.id, package.manifest.size());
                package._byHref.emplace(entry.href, package.manifest.size());
                package.manifest.push_back(std::move(entry));
            }
        } else if (X::isElement(section, "spine") && !spine) {
            // Only remembered here, because its idrefs may name items of a manifest that comes
            // later. A second spine is ignored.
            spine = section;
            package.spineStep = 2 * X::elementIndex(section);
        } else if (X::isElement(section, "guide")) {
            for (const X::Node* reference : X::childElements(section)) {
                if (!X::isElement(reference, "reference")) continue;
                auto href = FLEpubBookFolder::resolveHref(X::attribute(reference, "href"), path, outError);
                if (!href) return std::nullopt;
                // A guide entry that leads to no file in the book is dropped without failing the
                // package. The label is the element's text, or its title attribute when there is
                // none.
                if (!href->remote && !href->path.empty())
                    package.guide.push_back(
                        {X::attribute(reference, "type"), X::collapsedText(reference).empty()
                                                              ? X::attribute(reference, "title")
                                                              : X::collapsedText(reference),
                         href->full()});
            }
        }
    }
    // Comes after the metadata and guide texts were read and before anything is kept in the
    // folder.
    if (!document->checkTextReads(outError)) return std::nullopt;
    if (!spine) return invalid("has no spine");
    package.pageProgressionDirection = X::attribute(spine, "page-progression-direction");
    // Holds hrefs, not idrefs, since two ids can stand for one document: after "a", an itemref to
    // "b" with the same file adds nothing.
    std::unordered_set<std::string> inSpine;
    for (const X::Node* itemref : X::childElements(spine)) {
        if (!X::isElement(itemref, "itemref")) continue;
        // Linear unless the attribute is exactly "no".
        FLEpubSpineItem item{X::attribute(itemref, "idref"), X::attribute(itemref, "linear") != "no",
                             X::attribute(itemref, "properties")};
        const FLEpubManifestItem* target = package.itemWithId(item.idref);
        // A spine item that can't be found, or is remote, fails the package instead of being
        // skipped.
        if (!target || target->remote) return invalid("names the spine item \"" + item.idref + "\" its manifest lacks");
        // A document has one place in the reading order, so ordinals have no gaps.
        if (!inSpine.insert(target->href).second) continue;
        package.spine.push_back(std::move(item));
    }
    if (package.spine.empty()) return invalid("has an empty spine");

    // The NCX the spine names comes first; the search by media type below runs only if this finds
    // none.
    if (const FLEpubManifestItem* ncx = package.itemWithId(X::attribute(spine, "toc")); ncx && !ncx->remote)
        package.ncxHref = ncx->href;
    for (const auto& item : package.manifest) {
        if (item.remote) continue;
        if (package.ncxHref.empty() && item.mediaType == "application/x-dtbncx+xml") package.ncxHref = item.href;
        if (package.navHref.empty() && item.hasProperty("nav")) package.navHref = item.href;
        // The first item with the property is the cover. The id from the EPUB 2 metadata is tried
        // afterwards, and only when no item has it.
        if (package.coverHref.empty() && item.hasProperty("cover-image")) package.coverHref = item.href;
    }
    if (package.coverHref.empty())
        if (const FLEpubManifestItem* cover = package.itemWithId(metadata.coverId); cover && !cover->remote)
            package.coverHref = cover->href;
    // Reached only when every check has passed, so a failed parse is not kept, and the next call
    // reads the file again and reports its own error.
    folder.keepPackage(path, package);
    return package;
}
