#pragma once
// The EPUB reading-system object, "navigator.epubReadingSystem", that book
// scripts ask what reads them: its name, version and features. Made once per
// process; each window gets an object that knows whether its frame is the main one.
#include "app/reader/webutil/ScriptClassCache.h"
#include "platform/web/script/ScriptBase.h"

class WebFrame;

class EpubReadingSystemJS {
public:
    // Sets the window's navigator "epubReadingSystem" (read-only, not deletable); nothing
    // when the window has no navigator.
    static void installIntoContext(ScriptContextRef ctx, ScriptObjectRef windowObject, bool isMainFrame);
    // The same for a frame whose window object was just cleared: its main-frame flag
    // is whether the frame has no parent. Nothing for a frame without a script world.
    static void installIntoFrame(WebFrame* frame);
    // Releases the class, when there is one.
    static void FoliansIsQuittingJS();
    // The cached class, made on first use.
    static ScriptClassRef classDefinition(bool create);

private:
    EpubReadingSystemJS() = delete;
    static ScriptClassCache& s_Class;  // lives for the process, never destroyed
};

// Whether the object was made for a main frame.
bool EpubReadingSystemIsMainFrame(ScriptObjectRef object);
