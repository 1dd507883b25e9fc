#pragma once
// The script object "Folians" that every book page gets in its main frame:
// the app's version, the page count of a document laid out in columns
// ("paginate"), and log lines. One handler for the process; the script class is
// made for the first page and released when the app quits.
#include "app/reader/webutil/ScriptClassCache.h"
#include "platform/web/script/ScriptBase.h"

class FoliansJSObject {
public:
    virtual ~FoliansJSObject();

    // The one process-wide handler, made on first request.
    static FoliansJSObject* getJSObjHandler();
    // Sets the window's "Folians" to a new object of the class (read-only, not deletable).
    void scriptObjectAvailable(ScriptContextRef ctx, ScriptObjectRef windowObject);
    // The cached class; made when there is none and `create` is set.
    static ScriptClassRef getJSClassDefinition(bool create);
    // Releases the class, when there is one.
    static void FoliansIsQuittingJS();

    // (gutter + scrollWidth) / (pageWidth + gutter), the divisor in single precision; −1
    // without two numbers or a measurable root, 0 for a width that is zero, negative or
    // not finite (never a division fault).
    static double paginate(double pageWidth, double gutterWidth, double scrollWidth);

    // Each log line holds at most this many bytes; a page cannot fill the log with one call.
    static constexpr size_t kMaximumLogLineBytes = 4096;

private:
    FoliansJSObject() = default;
    static ScriptClassCache& FoliansJSObjectClass;  // lives for the process, never destroyed
};
