#pragma once
// What every book web view shares about style sheets: the templates read from
// the application's resources ("base", "flowable", "picturebook"), the page
// themes offered to them, the picture-book sheet, and whether the web view
// paginates by itself.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class DXMinimalTemplateSet;
class VXTheme;

class ContentViewStyleManager : public OBObject {
public:
    // Our web engine lays pages out in columns by itself.
    static bool useEnginePagination() { return true; }
    // Made once, safely for concurrent first callers; a template missing from the resources or
    // one that does not parse is reported and left out.
    static DXMinimalTemplateSet* templateSet();
    // "getPictureBookUserStyleSheetWithLegacyBook:": "" (and a log line) when evaluation fails.
    static std::string getPictureBookUserStyleSheetWithLegacyBook(bool legacyBook);
    // Themes are registered and read on the main thread; the set only grows.
    static void registerTheme(VXTheme* theme);
    static std::vector<Ref<VXTheme>> registeredThemes();

    static void obRegister(OBRegistry&);

private:
    ContentViewStyleManager() = default;
};
