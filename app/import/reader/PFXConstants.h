#pragma once
// The names every reader uses for the packages' vocabulary: namespaces, media
// types, package, navigation and display-option names, navigation keys. Compared
// by content, so a constant and an equal literal are interchangeable. The names
// of content documents and CSS come with their readers.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class PFXConstants : public OBObject {
public:
    // Namespaces.
    static constexpr const char* kXhtmlNamespace = "http://www.w3.org/1999/xhtml";
    static constexpr const char* kContainerNamespace = "urn:oasis:names:tc:opendocument:xmlns:container";
    static constexpr const char* kNcxNamespace = "http://www.daisy.org/z3986/2005/ncx/";
    static constexpr const char* kOpfNamespace = "http://www.idpf.org/2007/opf";
    static constexpr const char* kOpsNamespace = "http://www.idpf.org/2007/ops";
    static constexpr const char* kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
    static constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
    static constexpr const char* kTextbookNamespace = "http://www.orivane.com/2010/OrivanePub";
    static constexpr const char* kHintsNamespace = "http://www.orivane.com/2011/OrivanePub/hints";
    static constexpr const char* kMathMLNamespace = "http://www.w3.org/1998/Math/MathML";

    // Media types.
    static constexpr const char* kEpubMediaType = "application/epub+zip";
    static constexpr const char* kTextbookMediaType = "application/x-folians+zip";
    static constexpr const char* kPackageMediaType = "application/oebps-package+xml";
    static constexpr const char* kXhtmlMediaType = "application/xhtml+xml";
    static constexpr const char* kCssMediaType = "text/css";
    static constexpr const char* kLineHintsMediaType = "application/x-folians+linehints";

    // Package-document metadata names.
    static constexpr const char* kCreator = "creator";
    static constexpr const char* kPublisher = "publisher";
    static constexpr const char* kLanguage = "language";
    static constexpr const char* kContributor = "contributor";
    static constexpr const char* kIdentifier = "identifier";
    static constexpr const char* kDate = "date";
    static constexpr const char* kCover = "cover";
    static constexpr const char* kRequiredVersion = "folians:requiredVersion";
    static constexpr const char* kCurrentVersion = "folians:currentVersion";
    static constexpr const char* kThinningVersion = "folians:thinningversion";
    static constexpr const char* kIntroMedia = "folians:introMedia";
    static constexpr const char* kSearchIndex = "folians:searchIndex";
    static constexpr const char* kSearchReferenceText = "folians:searchReferenceText";
    static constexpr const char* kEquationEnvironment = "folians:equationEnvironment";
    static constexpr const char* kAutoHyphenate = "folians:autoHyphenate";
    static constexpr const char* kVersion = "folians:version";
    static constexpr const char* kPreview = "folians:preview";
    static constexpr const char* kModified = "dcterms:modified";

    // Navigation-document names and the navigation head marker.
    static constexpr const char* kNavLabel = "navLabel";
    static constexpr const char* kNavPoint = "navPoint";
    static constexpr const char* kNavMap = "navMap";
    static constexpr const char* kDocTitle = "docTitle";
    static constexpr const char* kNcx = "ncx";
    static constexpr const char* kNcxAdditions = "folians:ncxAdditions";

    // Display-option names.
    static constexpr const char* kPlatformSlabet = "slabet";
    static constexpr const char* kPlatformAny = "*";
    static constexpr const char* kOrientationLock = "orientation-lock";

    // Navigation property keys.
    static constexpr const char* kNumberOfPages = "numberOfPages";
    static constexpr const char* kDisplayNumberFormat = "displayNumberFormat";
    static constexpr const char* kDisplayStartPageNumber = "displayStartPageNumber";
    static constexpr const char* kIncludeInTOC = "includeInTOC";
    static constexpr const char* kSectionIdentifier = "sectionIdentifier";
    static constexpr const char* kTocConfig = "tocConfig";
    static constexpr const char* kTocThumb = "tocThumb";
    static constexpr const char* kNotesThumb = "notesThumb";
    static constexpr const char* kShowPageNumbers = "showPageNumbers";
    static constexpr const char* kGlossaryTermsExist = "glossaryTermsExist";
    static constexpr const char* kGlossaryTermLink = "glossaryTermLink";
    static constexpr const char* kFigureReference = "figureReference";

    // The platform strings made at start-up.
    static const std::string& doubleParenListFormat();
    static const std::string& rightParenListFormat();

    // "+initialize": the common import messages first, then the made strings; once per process.
    static void initialize();

    static void obRegister(OBRegistry&);

private:
    PFXConstants() = default;
};
