#pragma once
// The base of the slide-show, web and 3-D scene widget readers, and what every
// widget reader shares: the widget element's start (its placement, a line hint
// where the paginated text has one), whether a widget is expanded-only, the
// wrapper an expanded-only widget is shown through, and its data bundle's URL.

#include "app/import/drawables/PFXDrawable.h"

#include <optional>
#include <string>

class HXWDrawablesWidgetInfo;
class OBURL;
class RVDInfo;
class RVPObjectContext;

class PFXWidget : public PFXDrawable {
public:
    static Ref<PFXWidget> make() { return adopt(new PFXWidget()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    // Reached only by a bare widget reader, which no map makes: reported, then read as a drawable.
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // The common start of a widget element for a reader that owns `placement` (made here).
    static bool startWidgetElement(PFXDrawablePlacementVendor* reader, Ref<PFXDrawablePlacement>& placement,
                                   PFXXmlStreamReaderState* state);
    // "isWidgetExpandedOnly:": "data-expanded-only" from format 2.2 on, "data-fullscreen-only" before.
    static bool isWidgetExpandedOnly(PFXHtmlReaderState* state);
    // "drawableWidgetWithContext:infoGeometry:widgetTitle:stageDrawable:widgetInfo:": an expanded-only frame
    // showing the stage drawable on the page and the widget info when opened.
    static Ref<HXWDrawablesWidgetInfo> drawableWidgetWithContext_infoGeometry_widgetTitle_stageDrawable_widgetInfo(
        RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, const std::optional<std::string>& title, Ref<RVDInfo> stage,
        Ref<RVDInfo> widget);
    // "urlForDataBundleWithState:": the bundle folder (or its starting file) of the current element; none
    // without "data-bundle-path", for a package that is no folder, and (logged) for a path that leaves it.
    static Ref<OBURL> urlForDataBundleWithState(PFXHtmlReaderState* state);
    // A package file the widget names by a percent-encoded path relative to the document, as a file URL; none
    // (logged, naming `what`) for one that leaves the package, and for a package that is no folder.
    static Ref<OBURL> packageFileURL(PFXHtmlReaderState* state, std::string_view encodedPath, const char* what);
    // The package folder's file of a package path, as a file URL; none for a package that is no folder.
    static Ref<OBURL> fileURLInPackage(PFXHtmlReaderState* state, const std::string& path);
    // The package path of that file, decoded and resolved; none (logged) for one that leaves the package.
    static std::optional<std::string> packagePathOfEncodedPath(PFXHtmlReaderState* state, std::string_view encodedPath,
                                                               const char* what);

    static void obRegister(OBRegistry&);

protected:
    PFXWidget() = default;
};
