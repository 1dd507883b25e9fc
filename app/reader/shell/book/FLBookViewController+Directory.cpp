/*
 * Makes directory screens by class name and hands each one the reader's book, theme and page state
 * through selectors it may or may not answer, so a screen needs to take only the settings it uses.
 */
#include "FLBookViewController+Directory.h"

#include "FLBookViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "platform/core/OBRuntime.h"

Ref<OBObject> flDirectoryPage(FLBookViewController* reader, std::string_view className, int64_t contentType) {
    OBClass* cls = reader ? obClassNamed(className) : nullptr;
    // Null for a missing reader, an unregistered class or a failed instance, so callers must test
    // the result before using it.
    Ref<OBObject> page = cls ? cls->makeInstance() : nullptr;
    if (!page) return nullptr;
    flSendIfAnswered(page.get(), "setDirectoryDelegate:", {OBValue(static_cast<OBObject*>(reader))});
    flSendIfAnswered(page.get(), "setBook:", {OBValue(reader->book())});
    flSendIfAnswered(page.get(), "setTheme:", {OBValue(reader->theme())});
    flSendIfAnswered(page.get(), "setTocContentType:", {OBValue(contentType)});
    flSendIfAnswered(page.get(), "setPaginationController:", {OBValue(reader->paginationController())});
    flSendIfAnswered(page.get(), "setLayoutDirection:", {OBValue(int64_t(reader->layoutDirection()))});
    return page;
}

Ref<OBObject> flContentsDirectoryPage(FLBookViewController* reader) {
    DXBookInfo* book = reader ? reader->book() : nullptr;
    const OBValue vertical = book ? book->tocIsVertical() : OBValue();
    // A missing book or a null property counts as horizontal; the null test keeps an unset value
    // from being read as a bool.
    const bool isVertical = !vertical.isNull() && vertical.boolValue();
    // Vertical contents have a web page of their own where one is registered, else the list.
    const char* contentsClass = isVertical && obClassNamed("FLTOCWebViewController") ? "FLTOCWebViewController" : "FLTOCContentViewController";
    Ref<OBObject> contents = flDirectoryPage(reader, contentsClass, 0);
    // Sent to whichever screen was made, because the list also stands in for vertical contents.
    if (contents) flSendIfAnswered(contents.get(), "setVertical:", {OBValue(isVertical)});
    return contents;
}
