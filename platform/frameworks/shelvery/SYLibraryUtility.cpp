/*
 * Derives the key a book is filed under from the store id in its metadata plist, its package's
 * identifier or a hash of its path, tried in that order. For the package, the folder is first
 * walked for links and special files; then META-INF/container.xml leads to the package document,
 * whose metadata and manifest are read. Paths taken from the XML pass resolveHref before
 * readBookFile opens them. The helpers answer an empty optional or "" on trouble, and an
 * identifier still empty after the search becomes an error. No state is kept between calls.
 */
#include "SYLibraryUtility.h"

#include "VXLibraryPlist.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

OB_REGISTERS(SYLibraryUtility);

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDCNamespace = "http://purl.org/dc/elements/1.1/";
constexpr size_t kMaximumDocumentSize = size_t(64) << 20;
constexpr size_t kMaximumMetadataSize = size_t(16) << 20;
constexpr size_t kMaximumTextSize = size_t(1) << 20;
constexpr size_t kMaximumFolderEntries = 200000;

// A book holding a link or a special file is not read: a read could leave the folder or never end.
bool holdsOnlyFilesAndFolders(const std::string& root) {
    std::error_code ec;
    size_t seen = 0;
    // Without the option to skip unreadable folders, a folder that cannot be opened sets ec, ends
    // the loop and fails the book.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (++seen > kMaximumFolderEntries) return false;
        // symlink_status describes the link itself; status would follow it and report the target
        // as a plain file or folder.
        const fs::file_status status = it->symlink_status(ec);
        if (ec || !(fs::is_regular_file(status) || fs::is_directory(status))) return false;
    }
    return !ec;
}

// A file of the book (a path from its root, already checked), opened without following links.
std::optional<std::string> readBookFile(const std::string& root, const std::string& relative, size_t limit) {
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (dir < 0) return std::nullopt;
    std::vector<std::string> parts;
    for (const std::string& part : obPathComponents(relative))
        if (!part.empty() && part != "/") parts.push_back(part);
    // Opened one folder at a time because O_NOFOLLOW guards just the last component of a path:
    // "a/b/c.opf" in a single open would still follow a link at "a" or "b". A failed step leaves
    // dir at -1, which ends the loop.
    for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
        int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        ::close(dir);
        dir = next;
    }
    if (dir < 0 || parts.empty()) {
        if (dir >= 0) ::close(dir);
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the S_ISREG test on the
    // open descriptor then turns it away.
    int fd = ::openat(dir, parts.back().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    ::close(dir);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= limit) {
        std::string bytes(size_t(st.st_size), '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        // A file that shrank after fstat, or a read that failed, leaves got short and gives none
        // rather than a text padded with zero bytes.
        if (got == bytes.size()) text = std::move(bytes);
    }
    ::close(fd);
    return text;
}

bool hasScheme(std::string_view href) {
    const size_t colon = href.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha((unsigned char)href[0])) return false;
    return std::all_of(href.begin() + 1, href.begin() + long(colon),
                       [](char c) { return std::isalnum((unsigned char)c) || c == '+' || c == '-' || c == '.'; });
}

// An href resolved against the document that holds it, as a path from the
// book's root; none when it is absolute or climbs out. Remote hrefs answer "".
std::optional<std::string> resolveHref(std::string_view href, std::string_view documentPath) {
    // Fragment and query are cut before decoding, so an escaped "%23" or "%3F" stays part of the
    // file name.
    if (size_t hash = href.find('#'); hash != std::string_view::npos) href = href.substr(0, hash);
    if (hasScheme(href)) return std::string();
    if (size_t query = href.find('?'); query != std::string_view::npos) href = href.substr(0, query);
    // Decoded before the path is split, so "%2e%2e" meets the ".." rule below like a plain "..". A
    // malformed escape keeps the href as written.
    std::string path = obStringByRemovingPercentEncoding(href).value_or(std::string(href));
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return std::nullopt;
    // A decoded zero byte would cut the name short once it is passed to open as a C string.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    std::vector<std::string> parts;
    for (size_t start = 0, end; start <= documentPath.size(); start = end + 1) {
        end = documentPath.find('/', start);
        if (end == std::string_view::npos) end = documentPath.size();
        parts.emplace_back(documentPath.substr(start, end - start));
    }
    // Drops the document's own name to leave its folder. From "OEBPS/content.opf", "../img/a.png"
    // starts at [OEBPS], ".." empties it, and the result is "img/a.png"; a second ".." would find
    // nothing left and answer none. An empty path, as from "#top", keeps the name and means the
    // document itself.
    if (!path.empty()) parts.pop_back();
    for (size_t start = 0, end; start <= path.size(); start = end + 1) {
        end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string joined;
    for (const auto& part : parts) {
        // An empty document path splits into one empty part, which must not add a slash.
        if (part.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return joined;
}

// Owns the parsed tree and frees it on leaving scope. Nodes taken from root() are borrowed and
// must not outlive it, and it is passed by reference because a copy would free the same tree
// twice.
struct XMLDocument {
    xmlDocPtr doc = nullptr;
    ~XMLDocument() {
        if (doc) xmlFreeDoc(doc);
    }
    xmlNodePtr root() const { return doc ? xmlDocGetRootElement(doc) : nullptr; }
};

// Parsed without network, DTD or entity substitution; a document declaring
// any entity is refused, as the book model refuses the dangerous ones.
bool parseXML(const std::string& bytes, XMLDocument& out) {
    if (bytes.size() > kMaximumDocumentSize) return false;
    // The size limit above, 64 MiB, also keeps the cast to int in range. The tree is stored in out
    // before the entity check, so a refused document is still freed by its owner.
    out.doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!out.doc) return false;
    // A DOCTYPE alone is accepted; it is general or parameter entities declared in the internal
    // subset that refuse the document.
    const xmlDtdPtr subset = out.doc->intSubset;
    return !(subset && (subset->entities || subset->pentities));
}

std::string_view name(const xmlNode* node) { return node && node->name ? (const char*)node->name : ""; }

bool isElement(const xmlNode* node, std::string_view local, std::string_view ns = {}) {
    if (!node || node->type != XML_ELEMENT_NODE || name(node) != local) return false;
    // An empty ns accepts the element in whatever namespace. Otherwise the namespace URI is
    // compared, so the prefix the document picked does not matter.
    return ns.empty() || (node->ns && node->ns->href && std::string_view((const char*)node->ns->href) == ns);
}

// A missing attribute and an empty one both give "", so callers cannot tell them apart. The string
// from libxml2 is owned here and must be freed.
std::string attribute(const xmlNode* node, const char* attr) {
    xmlChar* value = xmlGetNoNsProp(node, BAD_CAST attr);
    std::string text = value ? (const char*)value : "";
    xmlFree(value);
    return text;
}

// The element's text with runs of blanks made one and the ends trimmed, as the book model reads it.
std::optional<std::string> collapsedText(const xmlNode* node) {
    std::string raw;
    std::function<bool(const xmlNode*)> gather = [&](const xmlNode* n) {
        for (const xmlNode* c = n->children; c; c = c->next) {
            if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
                raw += (const char*)c->content;
            else if (c->type == XML_ELEMENT_NODE && !gather(c))
                return false;
            if (raw.size() > kMaximumTextSize) return false;
        }
        return true;
    };
    // None means the text passed the size limit, which fails the whole package; an element without
    // text gives "" instead and is skipped by the caller.
    if (!gather(node)) return std::nullopt;
    return obStringByCollapsingXMLWhiteSpace(raw);
}

std::optional<std::string> packagePath(const std::string& root) {
    auto bytes = readBookFile(root, "META-INF/container.xml", kMaximumDocumentSize);
    XMLDocument container;
    if (!bytes || !parseXML(*bytes, container)) return std::nullopt;
    std::string first, package;
    for (xmlNodePtr rootfiles = container.root() ? container.root()->children : nullptr; rootfiles;
         rootfiles = rootfiles->next) {
        if (!isElement(rootfiles, "rootfiles")) continue;
        for (xmlNodePtr rootfile = rootfiles->children; rootfile; rootfile = rootfile->next) {
            if (!isElement(rootfile, "rootfile")) continue;
            std::string fullPath = attribute(rootfile, "full-path");
            if (fullPath.empty()) continue;
            // Remembered as a fallback: the first rootfile with the package media type wins, and
            // the first with a path serves when none has that type.
            if (first.empty()) first = fullPath;
            if (package.empty() && attribute(rootfile, "media-type") == "application/oebps-package+xml") package = fullPath;
        }
    }
    if (package.empty()) package = first;
    // full-path counts from the book's root, not from META-INF, hence the empty document path. A
    // remote path resolves to "" and is refused on the next line.
    auto resolved = package.empty() ? std::nullopt : resolveHref(package, "");
    if (!resolved || resolved->empty()) return std::nullopt;
    return resolved;
}

// The unique identifier of a package, or none when the package is not one the book model would read.
bool isUUIDURN(std::string_view text) {
    constexpr std::string_view prefix = "urn:uuid:";
    // A bare "urn:uuid:" is not enough; something must follow the prefix. What follows is not
    // checked for the shape of a UUID.
    if (text.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::optional<std::string> uniqueIdentifierOfPackage(const std::string& root, const std::string& path) {
    auto bytes = readBookFile(root, path, kMaximumDocumentSize);
    XMLDocument package;
    if (!bytes || !parseXML(*bytes, package) || !isElement(package.root(), "package")) return std::nullopt;
    const std::string wanted = attribute(package.root(), "unique-identifier");
    // The one the package names; when it names none that is there, a UUID URN before the first one
    // (often a URL the book was once published at). The reader chooses the same way.
    std::string named, uuid, first;
    // Runs over all sections even once an identifier is found, since a manifest further on can
    // still fail the book. Remote items pass, because resolveHref answers "" for them and not
    // none.
    for (xmlNodePtr section = package.root()->children; section; section = section->next) {
        if (isElement(section, "metadata")) {
            for (xmlNodePtr e = section->children; e; e = e->next) {
                if (!isElement(e, "identifier", kDCNamespace)) continue;
                auto text = collapsedText(e);
                if (!text) return std::nullopt;
                if (text->empty()) continue;
                if (named.empty() && attribute(e, "id") == wanted) named = *text;
                if (uuid.empty() && isUUIDURN(*text)) uuid = *text;
                if (first.empty()) first = *text;
            }
        } else if (isElement(section, "manifest")) {
            // A manifest that points outside the book fails the book in the reader too.
            for (xmlNodePtr item = section->children; item; item = item->next)
                if (isElement(item, "item") && !resolveHref(attribute(item, "href"), path)) return std::nullopt;
        }
    }
    return !named.empty() ? named : !uuid.empty() ? uuid : first;
}

bool isValidKey(std::string_view key) {
    // "." and ".." are made of allowed characters, so they need their own test.
    if (key.empty() || key.size() > 253 || key == "." || key == "..") return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

std::string md5Hex(const std::string& text) {
    return OBDigest::digest(OBDigest::Algorithm::MD5, text.data(), text.size()).hexadecimalString();
}

}  // namespace

std::string SYLibraryUtility::packageUniqueIdentifierAtPath(const std::string& path) {
    std::error_code ec;
    // The link itself is examined, so a path that is a link to a book folder is refused, as is a
    // single-file book. The walk comes before the first file is opened.
    if (!fs::is_directory(fs::symlink_status(path, ec)) || !holdsOnlyFilesAndFolders(path)) return {};
    auto package = packagePath(path);
    if (!package) return {};
    return uniqueIdentifierOfPackage(path, *package).value_or("");
}

std::string SYLibraryUtility::storeIDFromMetadataAtPath(const std::string& path) {
    std::error_code ec;
    const bool folder = fs::is_directory(fs::symlink_status(path, ec));
    // A folder "A.epub" is asked for the plist inside it; a file "Book.pdf" for "Book.plist" next
    // to it.
    const std::string metadata =
        folder ? obStringByAppendingPathComponent(path, kVXLibraryPlistMetadataName)
               : obStringByAppendingPathExtension(obStringByDeletingPathExtension(path), "plist");
    struct stat st {};
    // lstat refuses a plist that is a link, and the size is checked before the file is loaded into
    // memory.
    if (::lstat(metadata.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kMaximumMetadataSize) return {};
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(metadata, 0, nullptr, nullptr);
    const uint64_t identifier = VSGetItemIdentifierFromValue(plist[VSDownloadMetadataKeyItemIdentifier]);
    // Zero stands for no store id and gives "", which sends the caller on to the package.
    return identifier ? std::to_string(identifier) : std::string();
}

std::string SYLibraryUtility::databaseKeyFromUniqueIdentifier(const std::string& uniqueIdentifier) {
    std::string_view key = uniqueIdentifier;
    // "urn:uuid:…", "urn:isbn:…": the namespace says nothing the rest does not.
    if (key.size() > 4 && (key.substr(0, 4) == "urn:" || key.substr(0, 4) == "URN:"))
        if (size_t colon = key.find(':', 4); colon != std::string_view::npos) key = key.substr(colon + 1);
    if (key.empty() || isValidKey(key)) return std::string(key);
    // The digest covers the full identifier, namespace included, so "urn:a:x y" and "urn:b:x y"
    // get different keys although both leave "x y" after the cut.
    return "id-" + OBDigest::digest(OBDigest::Algorithm::SHA256, uniqueIdentifier.data(), uniqueIdentifier.size())
                       .hexadecimalString()
                       .substr(0, 32);
}

std::string SYLibraryUtility::identifierFromBookPath_allowHash_allowStoreID_error(const std::string& path,
                                                                                  bool allowHash, bool allowStoreID,
                                                                                  Ref<OBError>* outError) {
    if (path.empty()) {
        obSetError(outError, OBError::make(std::string(SYLibraryUtilityErrorDomain), SYLibraryUtilityErrorNoPath,
                                           "No book path"));
        return {};
    }
    // A store id is returned as it is: decimal digits already make a valid key, and the package is
    // not read at all.
    if (allowStoreID)
        if (std::string store = storeIDFromMetadataAtPath(path); !store.empty()) return store;
    std::string unique = packageUniqueIdentifierAtPath(path);
    // The hash is of the path and not of the contents, so a moved book gets another key. Its
    // hexadecimal digits pass databaseKeyFromUniqueIdentifier unchanged.
    if (unique.empty() && allowHash) unique = md5Hex(path);
    if (unique.empty()) {
        obSetError(outError, OBError::make(std::string(SYLibraryUtilityErrorDomain), SYLibraryUtilityErrorNoIdentifier,
                                           "The book at " + path + " names no identifier"));
        return {};
    }
    return databaseKeyFromUniqueIdentifier(unique);
}

std::string SYLibraryUtility::identifierFromBookPath_error(const std::string& path, Ref<OBError>* outError) {
    return identifierFromBookPath_allowHash_allowStoreID_error(path, false, true, outError);
}

void SYLibraryUtility::obRegister(OBRegistry& r) {
    r.def<SYLibraryUtility, OBObject>("SYLibraryUtility")
        .classMethod("identifierFromBookPath:allowHash:allowStoreID:error:",
                     &SYLibraryUtility::identifierFromBookPath_allowHash_allowStoreID_error)
        .classMethod("identifierFromBookPath:error:", &SYLibraryUtility::identifierFromBookPath_error);
}
