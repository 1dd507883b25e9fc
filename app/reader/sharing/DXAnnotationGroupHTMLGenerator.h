#pragma once
// The mail (or print) document of several annotations: a head with the book's
// title and author, one entry per annotation (chapter, date, note, quoted text,
// marker colour) and a tail with the book's information or its citation.

#include "app/reader/sharing/DXSingleAnnotationHTMLGenerator.h"

class DXAnnotationGroupHTMLGenerator : public DXSingleAnnotationHTMLGenerator {
public:
    static Ref<DXAnnotationGroupHTMLGenerator> make() { return adopt(new DXAnnotationGroupHTMLGenerator()); }

    std::string documentString() const override;
    std::string headBody() const;
    // Empty when there are no entries.
    std::string annotationsBody() const;
    std::string tailBody() const;
    // The title, escaped.
    std::string bookTitleSection() const;
    // The chapter (the record's, else the open book's) and the page, as plain text.
    std::string chapterTitleForAnnotation(DXAnnotation* annotation) const;
    // "CSSClassForStyle:"
    static std::string CSSClassForStyle(int32_t style);
    // The plain text, escaped, in the highlight's colour or underline.
    static std::string htmlHighlightForString_style_isUnderline(std::string_view text, int32_t style, bool underline);
    // The annotation's passage with its highlighted run marked, linked to its place in the store page.
    std::string htmlAnnotatedStringForAnnotation(DXAnnotation* annotation) const;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationGroupHTMLGenerator() = default;
};
