#pragma once
// The screens a ux-render "textbook" can show, one entry each: a name, the
// function that brings the screen up over the open book from the "textbook"
// dictionary's own keys, and the one that prints what it shows. Adding a screen is
// one function pair and one row of the table (ux-render-textbook-screens.cpp).
//
// "chapterBrowser" (ux-render-textbook-chapter-browser.cpp): the chapter browser as the
// book view's contents button shows it, on "chapter" (from 1, the first when absent).
// "flowTOC" (ux-render-textbook-flow-toc.cpp): a flow book's table of contents.
// "bookmarks" (ux-render-textbook-bookmarks.cpp): the bookmark popover over the pages, listing "bookmarks".
// "overlay" (ux-render-textbook-overlay.cpp): the pages after a jump, with the navigation overlay.
// "notes" (ux-render-textbook-notes.cpp): the notes screen over the book after making the tree's
// "annotations" ([{"chapter", "text", "style", "note"}…]) through the annotation controller.
// "study" (ux-render-textbook-study.cpp): study mode over "chapter", after "annotations"
// ([{"chapter", "text", "style", "note"}…]) are made through the book's annotation controller.
// "search" (ux-render-textbook-search.cpp): the search pop-over with "query" typed or searched ("mode").
// "tocMenu" (ux-render-textbook-toc-menu.cpp): the contents-or-glossary menu from the contents button.
// "glossary" (ux-render-textbook-glossary.cpp): the glossary screen at the term "entry", with "search" typed.
// "glossaryPopover" (ux-render-textbook-glossary-popover.cpp): the definition pop-over of "term".

#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HXBookViewController;
class OBDictionary;
class OBValue;
class UXView;
class UXWindow;

// The open book a screen works on.
struct UXRenderTextbookBook {
    HXBookViewController* bookView = nullptr;
    UXWindow* window = nullptr;
};

struct UXRenderTextbookScreen {
    const char* name;
    // False, with one line on standard error, for a key it cannot use or a screen the book cannot show.
    bool (*show)(const OBValue& textbook, const UXRenderTextbookBook& book);
    // One JSON line on standard output.
    void (*print)(const UXRenderTextbookBook& book);
};

const std::vector<UXRenderTextbookScreen>& uxRenderTextbookScreens();
// The screen of that name, or none.
const UXRenderTextbookScreen* uxRenderTextbookScreenNamed(const std::string& name);
// "a, b or c": the screens' names, for a message.
std::string uxRenderTextbookScreenNames();

// For the screens: one line on standard error, answering false.
bool uxRenderTextbookFail(const std::string& message);
// Runs the main thread, its queues and the workers, moving the manual clock on while nothing else can
// progress, until `done` holds (true) or `seconds` of manual time have gone by (false).
bool uxRenderTextbookRunUntil(const std::function<bool()>& done, double seconds);
// Lets everything under way finish, moving the manual clock on by `seconds` in small steps.
void uxRenderTextbookSettle(UXWindow* window, double seconds);
// The pages in front on the absolute page (from 0), through the book view's page jump; false, with one line on
// standard error, for a page the book does not have or a jump that does not land.
bool uxRenderTextbookShowPage(const UXRenderTextbookBook& book, uint64_t page);
// A screen's list of pages (from 1, each within the book), "key": [page, …], as indexes from 0; false, with one
// line on standard error naming the list as `what`, otherwise.
bool uxRenderTextbookReadPages(const OBValue& textbook, const char* key, const std::string& what, const UXRenderTextbookBook& book,
                               std::vector<uint64_t>& pages);

// [x, y, width, height], rounded: a frame in window points, and a view's bounds there.
OBValue uxRenderTextbookFrame(GFRect frame);
OBValue uxRenderTextbookFrameOf(UXView* view, UXWindow* window);
// The screen's JSON line on standard output.
void uxRenderTextbookPrintLine(OBDictionary line);
