#pragma once
// What the chapter browser asks of the book's top screen (every message takes
// the browser first): the document root and presentation type, tiles, page
// numbers, whether a page shows, preloading content nodes, transitions to a
// page, links, the intro media, and whether the width or height is compact or
// the document shows two pages. The browser sends each message by name and
// only when it is answered; an unanswered question reads as none, zero or NO.
// The protocol registers as "HXChapterBrowserControllerDelegate" with the
// browser.

#include "app/textbook/navigation/HXTOCViewControllerDelegate.h"

class HXChapterBrowserControllerDelegate : public HXTOCViewControllerDelegate {};
