// The words the drawables behind the reps give: an author's description, a
// comment, an image's readable file name, a movie's title, a shape's kind and
// style. Text from a book is bounded before it is spoken.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"

namespace {

// Reads a text value by key and bounds it at once, so callers need not do so again.
std::string boundedString(OBObject* self, const char* key) { return rvaxBoundedSpokenText(rvaxValueForKey(self, key).stringValue()); }

// Asks the data object under key for a text by selector. Missing data and data that does not
// answer the selector both give an empty string, which callers take as the sign to fall back or
// report.
std::string dataLabel(OBObject* self, const char* key, const char* selector) {
    Ref<OBObject> data = rvaxReadAs(self, key, "RVPDataAccessibility");
    return data && obRespondsToSelector(data.get(), obSel(selector)) ? rvaxBoundedSpokenText(obSend<std::string>(data.get(), obSel(selector)))
                                                                      : std::string();
}

std::string imageDescription(OBObject* self, OBSel) {
    // The description is asked for by selector and not read directly, so a category that overrides
    // the method is respected.
    const std::string own = obSend<std::string>(self, obSel("rvaxUserProvidedDescription"));
    if (!own.empty()) return own;
    const std::string file = dataLabel(self, "imageData", "rvaxFriendlyFilename");
    // With neither a description nor a file name the lack is reported, and the empty string is
    // still returned.
    if (file.empty()) rvaxCanvasReport("No usable image description was generated.");
    return file;
}

// The title a book gave the movie, else its readable file name.
std::string movieLabel(OBObject* self, OBSel) {
    const std::string title = boundedString(self, "title");
    // A movie titled "Waves" is spoken as "Waves"; with an empty title its data object is asked
    // for rvaxLabel instead.
    return title.empty() ? dataLabel(self, "mMovieData", "rvaxLabel") : title;
}

// Gives the path source's own label, or an empty string when there is no source or it has no label
// to give.
std::string shapeTypeDescription(OBObject* self, OBSel) {
    Ref<OBObject> source = rvaxReadAs(self, "pathSource", "RVDPathSourceAccessibility");
    return source && obRespondsToSelector(source.get(), obSel("rvaxLabel")) ? obSend<std::string>(source.get(), obSel("rvaxLabel"))
                                                                            : std::string();
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDDrawableInfoAccessibility);

void obRegisterRVDDrawableInfoAccessibility(OBRegistry&) {
    // Registration can be asked for more than once, by a derived category's file as well as by the
    // registry. The flag makes each later call return at once, so the categories are not defined
    // twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The base comes first, because the three definitions after it name it as their parent. Its
    // rvaxTypeDescription is the general word, which the movie and shape categories replace and
    // the image category keeps.
    RVAccessibilitySafeCategoryDefinition("RVDDrawableInfoAccessibility", "RVDDrawableInfo")
        .method("rvaxUserProvidedDescription", +[](OBObject* self, OBSel) { return boundedString(self, "accessibilityDescription"); })
        .method("rvaxComment", +[](OBObject* self, OBSel) { return boundedString(self, "comment"); })
        .method("rvaxTypeDescription", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("object"); })
        .method("rvaxGeometry", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "geometry", "RVDInfoGeometryAccessibility"); });

    // The two file name routes differ: rvaxDescription prefers the author's words, while
    // _rvaxFriendlyFilename gives the file name even when a description exists.
    RVAccessibilitySafeCategoryDefinition("RVDImageInfoAccessibility", "RVDImageInfo", "RVDDrawableInfoAccessibility")
        .method("rvaxDescription", &imageDescription)
        .method("_rvaxFriendlyFilename", +[](OBObject* self, OBSel) { return dataLabel(self, "imageData", "rvaxFriendlyFilename"); })
        .method("_rvaxImageData", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "imageData", "RVPDataAccessibility"); });

    RVAccessibilitySafeCategoryDefinition("RVDMovieInfoAccessibility", "RVDMovieInfo", "RVDDrawableInfoAccessibility")
        .method("rvaxMovieLabel", &movieLabel)
        .method("rvaxTypeDescription", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("movie"); })
        .method("_rvaxMovieData", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "mMovieData", "RVPDataAccessibility"); });

    // One function answers both rvaxShapeTypeDescription and rvaxTypeDescription, so a shape is
    // named by its kind, not by the general word of the base.
    RVAccessibilitySafeCategoryDefinition("RVDShapeInfoAccessibility", "RVDShapeInfo", "RVDDrawableInfoAccessibility")
        .method("_rvaxShapeStyle", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "shapeStyle", "RVDShapeStyleAccessibility"); })
        .method("rvaxShapeStyleName",
                +[](OBObject* self, OBSel) {
                    Ref<OBObject> style = rvaxReadAs(self, "shapeStyle", "RVDShapeStyleAccessibility");
                    if (!style) return std::string();
                    // A style that answers rvaxName is taken at its word; otherwise its raw name
                    // is read and bounded here. No style gives an empty name.
                    if (obRespondsToSelector(style.get(), obSel("rvaxName"))) return obSend<std::string>(style.get(), obSel("rvaxName"));
                    return rvaxBoundedSpokenText(rvaxValueForKey(style.get(), "name").stringValue());
                })
        .method("rvaxPathSource", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "pathSource", "RVDPathSourceAccessibility"); })
        .method("rvaxShapeTypeDescription", &shapeTypeDescription)
        .method("rvaxTypeDescription", &shapeTypeDescription);
}
