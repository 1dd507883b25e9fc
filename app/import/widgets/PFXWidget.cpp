/*
 * Shared groundwork for the widget readers: it starts a widget element by creating its placement,
 * answers whether the widget is expanded-only, builds the frame for such widgets and turns bundle
 * paths into file URLs inside the package. Subclasses rely on the placement made at the start and
 * do their own work at the end of the element. Paths pass through one chain: decode, resolve to a
 * package path, then join to the package folder, with a null or empty result whenever a step
 * fails.
 */
#include "app/import/widgets/PFXWidget.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXEntryArchive.h"
#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWDualReader.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

#include <cmath>

OB_REGISTERS(PFXWidget);

namespace {

constexpr int64_t kModeInline = 2;
// From this version on the expanded-only flag is read from data-expanded-only; earlier packages
// use data-fullscreen-only.
constexpr double kExpandedOnlyVersion = 2.2;

// A widget inline in the paginated text takes the line start hinted where it stands.
void addLineHintAtWidget(PFXDrawablePlacement* placement, PFXHtmlReaderState* state) {
    // Only a content state carries line hints; with another kind of state the cast gives null and
    // nothing is done.
    auto* content = dynamic_cast<PFQWContentState*>(state);
    PFXHtmlDocMediaState* document = content ? content->currentHtmlDocMediaState() : nullptr;
    if (!placement || placement->mode() != kModeInline || !document || !document->hasHints() || content->inTable()) return;
    // A hint counts only if it stands exactly at the text read so far. One further on stays queued
    // for the text that reaches it.
    if (document->nextHintLocation() != content->totalTextRead()) return;
    PFQWDualReader::addLineBreakHintWithState(content);
    // Removed once used, so the next reader at this position does not add the same line break
    // again.
    document->popHint();
}

}  // namespace

// Replaces the caller's placement with a new one of the class the state asks for. With a state
// that is not an HTML reader's it returns false and leaves the placement as it was.
bool PFXWidget::startWidgetElement(PFXDrawablePlacementVendor* reader, Ref<PFXDrawablePlacement>& placement,
                                   PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    if (!state) return false;
    placement = PFXDrawablePlacement::makeWithClass_drawable(state->drawablePlacementClass(), reader);
    const bool answer = placement->mapStartElementWithState(state);
    // Runs after the placement has mapped the start of the element, because it asks the placement
    // for its mode. The placement's answer is kept and returned unchanged.
    addLineHintAtWidget(placement.get(), state);
    return answer;
}

bool PFXWidget::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    const bool answer = startWidgetElement(this, mPlacement, state);
    PFXHtmlStackEntry* entry = currentEntry(state);
    // An explicit data-geometry is applied after the placement has read the element, so it is the
    // geometry the subclasses find at the end. Without the attribute the placement is left alone.
    if (const char* geometry = entry && mPlacement ? entry->xmlValueForAttribute("data-geometry") : nullptr)
        mPlacement->setInfoGeometry(PFXGeometryFromAffineGeometryString(geometry));
    return answer;
}

// Concrete widgets override this. Reaching it is reported as a mistake, yet the element is still
// ended properly by the base class.
void PFXWidget::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    OB_REPORT("-[PFXWidget mapEndElementWithState:]", "Shouldn't ever be invoking PFXWidget Any More!");
    PFXDrawable::mapEndElementWithState(state);
}

bool PFXWidget::isWidgetExpandedOnly(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = currentEntry(state);
    if (!entry) return false;
    const double version = state->orivanePubVersion();
    // The tolerance takes in versions that fall just short through rounding: 2.199999 is 0.000001
    // below 2.2 and counts as newer, 2.19 does not.
    const bool newer = version >= kExpandedOnlyVersion || std::fabs(version - kExpandedOnlyVersion) < 0.00001;
    // Only the attribute that belongs to the package's version is looked at; the other is ignored
    // even if present.
    return entry->valueForAttribute(newer ? "data-expanded-only" : "data-fullscreen-only") == "yes";
}

Ref<HXWDrawablesWidgetInfo> PFXWidget::drawableWidgetWithContext_infoGeometry_widgetTitle_stageDrawable_widgetInfo(
    RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, const std::optional<std::string>& title, Ref<RVDInfo> stage,
    Ref<RVDInfo> widget) {
    // The stage is what the frame shows in the page and the widget is what it opens expanded. Both
    // are handed over by move, so the references passed in are used up.
    Ref<HXWDrawablesWidgetInfo> info = HXWDrawablesWidgetInfo::makeWithContext_geometry(context, std::move(geometry));
    if (title) info->setAccessibilityDescription_forKey(*title, "widgetTitle");
    info->setStageDrawable(std::move(stage));
    info->setExpandedStageDrawable(std::move(widget));
    info->setExpandedOnly(true);
    return info;
}

std::optional<std::string> PFXWidget::packagePathOfEncodedPath(PFXHtmlReaderState* state, std::string_view encodedPath,
                                                               const char* what) {
    if (!state) return std::nullopt;
    // Decoded first, so an escaped ".." is seen for what it is; a NUL names no file.
    std::optional<std::string> decoded = obStringByRemovingPercentEncoding(encodedPath);
    if (!decoded || decoded->find('\0') != std::string::npos) {
        // The path comes from the book and may be very long, so at most 256 characters of it are
        // logged.
        importLog()->error("%s '%s' not read: not a path", what, std::string(encodedPath.substr(0, 256)));
        return std::nullopt;
    }
    // The decoded text is passed on, so "%2E%2E/x" arrives as "../x" and is resolved as a step
    // upwards.
    return packagePathOfReference(state, *decoded, what);
}

Ref<OBURL> PFXWidget::fileURLInPackage(PFXHtmlReaderState* state, const std::string& path) {
    PFXEntryArchive* archive = state ? state->archive() : nullptr;
    const std::string folder = archive ? archive->packageFolder() : std::string();
    if (folder.empty()) return nullptr;
    // An empty path stands for the package folder itself and is not a failure; failure shows as a
    // null URL.
    return OBURL::fileURLWithPath(path.empty() ? folder : folder + "/" + path);
}

Ref<OBURL> PFXWidget::packageFileURL(PFXHtmlReaderState* state, std::string_view encodedPath, const char* what) {
    std::optional<std::string> path = packagePathOfEncodedPath(state, encodedPath, what);
    return path ? fileURLInPackage(state, *path) : nullptr;
}

// Gives the URL of the starting file if one is named, else that of the bundle. A starting file
// that is refused gives null, with no falling back to the bundle.
Ref<OBURL> PFXWidget::urlForDataBundleWithState(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = currentEntry(state);
    std::optional<std::string> bundle = entry ? entry->valueForAttribute("data-bundle-path") : std::nullopt;
    if (!bundle) return nullptr;
    std::optional<std::string> path = packagePathOfEncodedPath(state, *bundle, "Widget bundle");
    if (!path) return nullptr;
    std::optional<std::string> starting = entry->valueForAttribute("data-starting-file");
    if (starting && !starting->empty()) {
        // The starting file is read inside its bundle: one that climbs out of it opens nothing.
        const std::string folder = path->empty() ? std::string() : *path + "/";
        std::optional<std::string> file = PFXGraphicStyle::packagePathForBookReference(*starting, folder + "index", "Widget starting file");
        if (!file || file->compare(0, folder.size(), folder) != 0) {
            if (file) importLog()->error("Widget starting file '%s' not read: it leaves its bundle", starting->substr(0, 256));
            return nullptr;
        }
        return fileURLInPackage(state, *file);
    }
    return fileURLInPackage(state, *path);
}

// The plus before each lambda turns it into a plain function pointer, which works only while the
// lambdas capture nothing.
void PFXWidget::obRegister(OBRegistry& r) {
    r.def<PFXWidget, PFXDrawable>("PFXWidget")
        .classMethod("isWidgetExpandedOnly:", +[](PFXHtmlReaderState* state) { return isWidgetExpandedOnly(state); })
        .classMethod("urlForDataBundleWithState:", +[](PFXHtmlReaderState* state) { return urlForDataBundleWithState(state); })
        .factory([] { return Ref<OBObject>(make()); });
}
