#pragma once
// The book app's category over the platform's web accessibility object
// wrapper: each visible page of a book is one element, the root of its
// document, that reads the page's text as one passage (images, links and
// headings named in place, language changes marked); scrolls turn the book's
// pages and speak where the reader is; three rotors list the page's links,
// notes and headings; activating follows a link under the reading position
// through the reader's own link path or speaks the word there; picture books
// read both pages and zoom. Wrappers inside the store's web pages keep the
// platform's behaviour. The start-up installs it 6 seconds after it runs.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstddef>
#include <string_view>

class OBClass;

inline constexpr std::string_view BooksAccessibilityObjectWrapperName = "BooksAccessibilityObjectWrapper";

// Book pages are outside data: what one page costs the screen reader is bounded.
inline constexpr size_t kBooksAXMaximumDepth = 256;                   // levels of a DOM walk
inline constexpr size_t kBooksAXMaximumPageText = size_t(1) << 20;    // bytes of a page's passage
inline constexpr size_t kBooksAXMaximumAltText = 1024;                // characters of an image's description

// The category class, registered when the library loads.
OBClass* BooksAccessibilityObjectWrapperClass();

// The per-wrapper cache: facts computed once per wrapper, kept under the key
// string itself (two different keys never share a slot). None when unset.
OBValue _AXGetData(const OBObject* object, std::string_view key);
void _AXSetData(const OBObject* object, std::string_view key, const OBValue& value);

// The rectangle of the text range whose bounds the platform asked for last (any
// wrapper), in the paginated web view's coordinates.
GFRect BooksAccessibilityLastTextBounds();
