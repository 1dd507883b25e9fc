/*
 * Builds the infos of a canvas view from a tree's dictionaries and gets them on screen. Reader
 * turns each entry into an info, calling itself for the children of groups, widgets and controls,
 * and the first entry it refuses ends the whole read. Plain infos then go straight to the canvas
 * view. A textbook canvas, a running screen reader or a selected info instead queues an
 * interactive controller in a shared list, and showInteractiveCanvases later puts its view in the
 * canvas view's place. That call has to wait until the views are in their window, as it passes
 * over entries that are not.
 */
#include "tools/ux-render/ux-render-canvas.h"
#include "tools/ux-render/ux-render-widget-actions.h"
#include "tools/ux-render/ux-render-textbook-document.h"
#include "tools/ux-render/ux-render-gallery.h"
#include "tools/ux-render/ux-render-media.h"
#include "tools/ux-render/ux-render-review.h"
#include "tools/ux-render/ux-render-showdeck.h"
#include "tools/ux-render/ux-render-web.h"
#include "tools/ux-render/ux-render-scene.h"
#include "tools/ux-render/ux-render-viewport.h"
#include "tools/ux-render/ux-render-gutter.h"
#include "tools/ux-render/ux-render-table.h"
#include "tools/ux-render/ux-render-equation.h"
#include "tools/ux-render/ux-render-canvas-controls.h"
#include "tools/ux-render/ux-render-interactive-image.h"
#include "tools/ux-render/ux-render-widgets.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditor.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDMovieInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/UXWindow.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cstdio>

namespace {

// A text box's column count, as the column style's "columns" property takes it.
// Books nest groups a few levels; a tree file deeper than this is refused.
constexpr int kMaxGroupDepth = 64;
// 64 MiB, the limit for movie and sound files as well as images.
constexpr size_t kMaxImageBytes = 64u << 20;
constexpr size_t kMaxLinks = 1000;

// A canvas shown through an interactive controller of its own (for the screen reader, or for a selection):
// the controller's view takes the canvas view's place once the window is built.
struct InteractiveCanvas {
    // Weak, so the list does not keep a view alive that its tree has dropped; such an entry is
    // skipped when the canvases are shown.
    Weak<RVDCanvasView> canvasView;
    Ref<RVDVynCanvasViewController> host;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDCanvasEditor> editor;
    // Both lists wait here from the reading of the tree until the window shows, when the
    // controller gets the infos and the editor the selection.
    std::vector<Ref<RVDInfo>> infos, selected;
    Ref<OBObject> owner;  // a textbook canvas's book
};

std::vector<InteractiveCanvas>& interactiveCanvases() {
    static std::vector<InteractiveCanvas>* all = new std::vector<InteractiveCanvas>();  // they live until the picture is written
    return *all;
}

// Reads one canvas's entries. The context, the sheet and the folder are borrowed from
// applyCanvasKeys, so a Reader must not outlive that call. Its methods answer false once a line is
// printed, and callers pass the false on without printing again.
struct Reader {
    RVPObjectContext* context;
    RVSStylesheet* sheet;
    const std::string& folder;
    std::vector<Ref<RVDInfo>> selected;

    bool fail(const std::string& message) {
        std::fprintf(stderr, "ux-render: %s\n", message.c_str());
        return false;
    }

    // The frame must be four numbers, while a rotation that is missing or not a number counts as
    // 0.
    bool geometry(const OBValue& d, Ref<RVDInfoGeometry>& out) {
        const OBValue& f = d["frame"];
        if (!f.isArray() || f.array().size() != 4) return fail("an info needs a frame [x, y, width, height]");
        double n[4];
        for (int i = 0; i < 4; ++i) {
            if (!f.array()[i].isNumber()) return fail("an info's frame holds numbers only");
            n[i] = f.array()[i].doubleValue();
        }
        const double angle = d["rotation"].isNumber() ? d["rotation"].doubleValue() : 0;
        out = RVDInfoGeometry::makeWithPosition_size_angle({n[0], n[1]}, {n[2], n[3]}, angle);
        return true;
    }

    // A value that is not a string, or not a colour, leaves the property unset instead of failing,
    // so a caller that wants to refuse it has to check first, as shape does.
    Ref<RVDShapeStyle> fill(const OBValue& v) {
        Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
        if (Ref<GFColor> c = v.isString() ? GFColor::makeWithHexString(v.string()) : nullptr)
            style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(c)), 516);
        return style;
    }

    bool shape(const OBValue& d, Ref<RVDInfo>& out) {
        Ref<RVDInfoGeometry> g;
        if (!geometry(d, g)) return false;
        const std::string kind = d["shape"].string();
        if (kind != "rect" && kind != "oval") return fail("a shape is rect or oval, not " + kind);
        // A missing fill is allowed; only one that is there and cannot be read is refused. The
        // check is needed here because fill itself reports nothing.
        if (d.dictionary().contains("fill") && !(d["fill"].isString() && GFColor::makeWithHexString(d["fill"].string())))
            return fail("fill is not #RRGGBB or #RRGGBBAA");
        if (d.dictionary().contains("expandable") && !d["expandable"].isBool()) return fail("expandable is true or false");
        // The natural size is the frame's own size, so the path fills the info without being
        // scaled.
        Ref<RVDPathSource> path = RVDPathSource::pathSourceForShapeType_naturalSize(kind == "oval" ? 1 : 0, g->size());
        out = d["expandable"].boolValue() ? makeExpandableShapeInfo(context, g, fill(d["fill"]), path)
                                          : RVDShapeInfo::makeWithContext_geometry_style_pathSource(context, g, fill(d["fill"]), path);
        return true;
    }

    // A movie's or a sound's file (relative to the tree's, only a regular file) and its title.
    bool media(const OBValue& d, Ref<RVDInfo>& out) {
        Ref<RVDInfoGeometry> g;
        if (!geometry(d, g)) return false;
        // When an entry has both dictionaries, the audio one is used and the movie one is ignored.
        const bool audio = d["audio"].isDictionary();
        const OBValue& m = audio ? d["audio"] : d["movie"];
        if (!m["file"].isString()) return fail("a movie or audio needs a \"file\"");
        std::string path = m["file"].string();
        // Relative paths start from the tree's folder: with folder "/books/a", "clip.m4v" becomes
        // "/books/a/clip.m4v", while a path with a leading slash stays as it is.
        if (!path.empty() && path[0] != '/') path = folder + "/" + path;
        std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxImageBytes);
        if (!data) return fail("cannot read the media file " + path);
        // Only the part after the last slash becomes the data's file name, so "/books/a/clip.m4v"
        // is stored as "clip.m4v".
        const size_t slash = path.rfind('/');
        Ref<RVDMovieInfo> movie = RVDMovieInfo::makeWithContext_geometry_movieData(
            context, g, RVPData::makeWithData_filename_context(*data, slash == std::string::npos ? path : path.substr(slash + 1), context));
        if (m["title"].isString()) movie->setTitle(m["title"].string());
        movie->setAudioOnly(audio);
        out = movie;
        return true;
    }

    // Hyperlinks over ranges of a text's characters, each cut to the text.
    bool links(const OBValue& d, RVWPStorage* storage) {
        if (!d.dictionary().contains("links")) return true;
        if (!d["links"].isArray() || d["links"].array().size() > kMaxLinks) return fail("links is a list of {\"range\", \"url\"}");
        const uint64_t length = storage->length();
        for (const OBValue& link : d["links"].array()) {
            const OBValue& r = link["range"];
            if (!r.isArray() || r.array().size() != 2 || !r.array()[0].isNumber() || !r.array()[1].isNumber() || !link["url"].isString())
                return fail("a link is {\"range\": [location, length], \"url\"}");
            const double at = r.array()[0].doubleValue(), n = r.array()[1].doubleValue();
            // The test is written as a negated "all hold", so a NaN is refused too. The start must
            // lie on a character of the text, which means an empty text takes no link.
            if (!(at >= 0 && n >= 1 && at < double(length))) return fail("a link's range lies outside its text");
            Ref<OBURL> url = OBURL::URLWithString(link["url"].string());
            if (!url) return fail("a link's url cannot be read");
            // Fractions are cut off, then the count is cut to the text: in a text of 10
            // characters, [8, 5] covers min(5, 10 - 8) = 2 characters from 8.
            const uint64_t location = uint64_t(at), count = std::min(uint64_t(n), length - location);
            storage->addSmartField_toRange(RVWPHyperlinkField::makeWithContext_url(context, url).get(), {location, count});
        }
        return true;
    }

    // What every drawable may say: its author's description, a lock, being selected.
    bool drawableKeys(const OBValue& d, RVDInfo* info) {
        // Infos that are not drawables pass with these keys ignored, rather than failing.
        auto* drawable = dynamic_cast<RVDDrawableInfo*>(info);
        if (!drawable) return true;
        if (d.dictionary().contains("description")) {
            if (!d["description"].isString()) return fail("description is a string");
            drawable->setAccessibilityDescription(d["description"].string());
        }
        if (d["locked"].boolValue()) obSend<void>(drawable, obSel("setLocked:"), true);
        // A group's children are read in full before the group gets here, so selected children
        // come before their selected parent in the list.
        if (d["selected"].boolValue()) selected.emplace_back(info);
        return true;
    }

    bool image(const OBValue& d, Ref<RVDInfo>& out) {
        Ref<RVDInfoGeometry> g;
        if (!geometry(d, g)) return false;
        std::string path = d["image"].string();
        if (!path.empty() && path[0] != '/') path = folder + "/" + path;
        std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxImageBytes);
        if (!data) return fail("cannot read the image " + path);
        out = RVDImageInfo::makeWithContext_geometry_imageData(context, g, RVPData::makeWithData_filename_context(*data, path, context));
        return true;
    }

    // "text" is a shape holding text; "textBox" is a text box (a text shape of a text box's style).
    bool text(const OBValue& d, Ref<RVDInfo>& out, bool textBox = false) {
        Ref<RVDInfoGeometry> g;
        if (!geometry(d, g)) return false;
        Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Text", nullptr, false);
        // The font size is 14 unless the entry gives a number.
        paragraph->setValue_forProperty(OBValue(d["fontSize"].isNumber() ? d["fontSize"].doubleValue() : 14.0), 17);
        if (d["textColor"].isString()) {
            Ref<GFColor> c = GFColor::makeWithHexString(d["textColor"].string());
            if (!c) return fail("textColor is not #RRGGBB or #RRGGBBAA");
            paragraph->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(c)), 18);
        }
        Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context, d[textBox ? "textBox" : "text"].string(), RVWPStorageKindTextBox, sheet, paragraph.get());
        // Links go on while the storage holds only the entry's own string, so their ranges count
        // its characters alone. The attachments that follow are put at the end and so do not shift
        // them.
        if (!links(d, storage.get())) return false;
        if (hasAnchoredWidget(d)) {
            Ref<RVDInfo> anchored;
            if (!readAnchoredWidget(d, context, [this](const OBValue& c, Ref<RVDInfo>& o) { return info(c, 1, o); }, anchored))
                return false;
            // The length is read at the moment of insertion, which places the widget after the
            // last character; a gutter item then lands after the widget.
            storage->insertAttachment_atCharIndex(
                RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context, anchored, false).get(), storage->length());
        }
        if (hasGutterInfo(d) && !attachGutter(d, storage.get())) return false;
        Ref<RVDShapeStyle> style = textBox ? textBoxStyle(d["fill"]) : fill(d["fill"]);
        const double columns = d["columns"].isNumber() ? d["columns"].doubleValue() : 1;
        // Checked before the conversion below, which cuts fractions off: 2.5 gives 2 columns,
        // while 0.5 and 10.5 are refused.
        if (!(columns >= 1 && columns <= 10)) return fail("columns is a number from 1 to 10");
        style->setValue_forProperty(OBValue(RVWPColumns::makeWithColumnCount(uint64_t(columns))), 148);
        // The padding is 6 on the left and right and none above or below, for text shapes and text
        // boxes alike.
        style->setValue_forProperty(OBValue(RVWPPadding::makeWithTop_left_bottom_right(0, 6, 0, 6)), 145);
        out = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(context, g, style, storage);
        return true;
    }

    // Differs from fill in the class of the style it makes; a missing or unreadable colour is left
    // unset here too.
    Ref<RVDShapeStyle> textBoxStyle(const OBValue& v) {
        Ref<RVDShapeStyle> style = RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Text Box", nullptr, false);
        if (Ref<GFColor> c = v.isString() ? GFColor::makeWithHexString(v.string()) : nullptr)
            style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(c)), 516);
        return style;
    }

    // A gutter item inline at the end of the text.
    bool attachGutter(const OBValue& d, RVWPStorage* storage) {
        Ref<RVDInfo> gutter;
        if (!readGutterInfo(d, context, [this](const OBValue& c, Ref<RVDInfo>& o) { return info(c, 1, o); }, gutter)) return false;
        storage->insertAttachment_atCharIndex(
            RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context, gutter, false).get(), storage->length());
        return true;
    }

    // The way in for top-level entries and nested ones alike, so a child gets the same checks and
    // keys as a top-level info. The dictionary check has to come first, as the later steps call
    // dictionary() on the value, and drawableKeys runs only once kind has set out.
    bool info(const OBValue& d, int depth, Ref<RVDInfo>& out) {
        if (!d.isDictionary()) return fail("an info must be a dictionary");
        return kind(d, depth, out) && drawableKeys(d, out.get());
    }

    // The first key that matches decides, so the order of the tests is part of the format: an
    // entry with both "shape" and "text" strings is read as a shape and its text is ignored. A new
    // kind whose keys overlap an older one's must be placed with that in mind.
    bool kind(const OBValue& d, int depth, Ref<RVDInfo>& out) {
        if (d["shape"].isString()) return shape(d, out);
        if (d["image"].isString()) return image(d, out);
        if (d["text"].isString()) return text(d, out);
        if (d["textBox"].isString()) return text(d, out, true);
        if (isEquationInfo(d)) {
            Ref<RVDInfoGeometry> g;
            // The frame is read first, so an equation without a valid one fails before its own
            // reader runs.
            return geometry(d, g) && readEquationInfo(d, context, folder, g, out);
        }
        if (isTextbookMediaInfo(d)) return readTextbookMediaInfo(d, context, folder, out);
        if (d["movie"].isDictionary() || d["audio"].isDictionary()) return media(d, out);
        if (isTableInfo(d)) {
            Ref<RVDInfoGeometry> g;
            return geometry(d, g) && readTableInfo(d, context, sheet, g, out);
        }
        if (isCanvasControlInfo(d)) {
            // Depth is 0 for a top-level entry and grows by one for each container around it,
            // whatever its kind: a group in a control in a widget is at 2. Containers at depths 0
            // to 63 are read and one at 64 is refused, which bounds the recursion.
            if (depth >= kMaxGroupDepth) return fail("controls nest too deep");
            return readCanvasControlInfo(d, context, [this, depth](const OBValue& c, Ref<RVDInfo>& o) { return info(c, depth + 1, o); }, out);
        }
        if (isGalleryInfo(d)) return readGalleryInfo(d, context, folder, out);
        if (isReviewInfo(d)) return readReviewInfo(d, context, folder, out);
        if (isWebInfo(d)) return readWebInfo(d, context, folder, out);
        if (isShowdeckInfo(d)) return readShowdeckInfo(d, context, folder, out);
        if (isSceneInfo(d)) return readSceneInfo(d, context, folder, out);
        if (isViewportInfo(d)) {
            if (depth >= kMaxGroupDepth) return fail("viewports nest too deep");
            return readViewportInfo(d, context, [this, depth](const OBValue& c, Ref<RVDInfo>& o) { return info(c, depth + 1, o); }, out);
        }
        if (isInteractiveImageInfo(d)) return readInteractiveImageInfo(d, context, [this, depth](const OBValue& c, Ref<RVDInfo>& o) { return info(c, depth + 1, o); }, out);
        if (isWidgetInfo(d)) {
            if (depth >= kMaxGroupDepth) return fail("widgets nest too deep");
            return readWidgetInfo(d, context, [this, depth](const OBValue& c, Ref<RVDInfo>& o) { return info(c, depth + 1, o); }, out);
        }
        if (d["group"].isArray()) {
            if (depth >= kMaxGroupDepth) return fail("groups nest too deep");
            Ref<RVDInfoGeometry> g;
            if (!geometry(d, g)) return false;
            Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(context, g);
            for (const OBValue& child : d["group"].array()) {
                Ref<RVDInfo> c;
                // One bad child fails the whole group, and with it the canvas, so a picture is not
                // drawn with parts left out.
                if (!info(child, depth + 1, c)) return false;
                // A group holds drawables only; a child of another class is read and checked but
                // not added.
                if (auto* drawable = dynamic_cast<RVDDrawableInfo*>(c.get())) group->addChildInfo(Ref<RVDDrawableInfo>(drawable));
            }
            out = group;
            return true;
        }
        return fail("an info is a shape, image, text, text box, equation, movie, audio, table, group, widget, web widget, slide show, viewport, scene or control");
    }
};

}  // namespace

// Answers true, having done nothing, for a view that is not a canvas view or has no list of infos,
// so it can be called for views of other classes. False means a line was printed. The canvas view
// is changed only after every entry has been read, so a failed read leaves it as it was.
bool applyCanvasKeys(UXView* view, const OBValue& d, const std::string& folder) {
    auto* canvasView = dynamic_cast<RVDCanvasView*>(view);
    if (!canvasView || !d["infos"].isArray()) return true;
    const bool hasTextbook = d.dictionary().contains("textbookCanvas");
    if (hasTextbook && !d["textbookCanvas"].isBool()) {
        std::fprintf(stderr, "ux-render: textbookCanvas is true or false\n");
        return false;
    }
    // Made before the infos because they must be created in the book's own context when there is
    // one; the fallback is a new, empty context.
    UXRenderTextbookCanvas textbook = hasTextbook && d["textbookCanvas"].boolValue() ? makeTextbookCanvas(folder) : UXRenderTextbookCanvas{};
    // The infos hold their context (a textbook canvas's is its book's root's); the canvas view holds the infos.
    Ref<RVPObjectContext> context = textbook.context ? Ref<RVPObjectContext>(textbook.context) : RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Reader reader{context.get(), sheet.get(), folder, {}};
    std::vector<Ref<RVDInfo>> infos;
    for (const OBValue& entry : d["infos"].array()) {
        Ref<RVDInfo> info;
        if (!reader.info(entry, 0, info)) return false;
        infos.push_back(info);
    }
    // A textbook canvas brings its own controller, so it takes this way even with nothing selected
    // and no screen reader running.
    if (textbook.icc) {
        InteractiveCanvas c{Weak<RVDCanvasView>(canvasView), RVDVynCanvasViewController::make(), textbook.icc, nullptr,
                            std::move(infos), std::move(reader.selected), textbook.owner};
        // The editor is made from the controller and then handed back to it, so the controller
        // must exist first. Both are joined to the host before the entry is queued; the infos are
        // set later, when the canvas is shown.
        c.editor = RVDCanvasEditor::makeWithInteractiveCanvasController(c.icc.get());
        c.icc->setCanvasEditor(c.editor.get());
        c.host->setInteractiveCanvasController(c.icc.get());
        interactiveCanvases().push_back(std::move(c));
        return true;
    }
    if (UXAccessibilityStatus::isScreenReaderRunning() || !reader.selected.empty()) {
        // The text canvas controller, as a document's: its text boxes are edited and read as text.
        InteractiveCanvas c{Weak<RVDCanvasView>(canvasView), RVDVynCanvasViewController::make(), RVWPInteractiveCanvasController::make(),
                            nullptr, std::move(infos), std::move(reader.selected), nullptr};
        c.editor = RVDCanvasEditor::makeWithInteractiveCanvasController(c.icc.get());
        c.icc->setCanvasEditor(c.editor.get());
        c.host->setInteractiveCanvasController(c.icc.get());
        interactiveCanvases().push_back(std::move(c));
        return true;
    }
    // With no controller needed, the canvas view shows the infos itself and is laid out at once;
    // nothing is queued.
    canvasView->canvas()->setInfosToDisplay(std::move(infos));
    canvasView->canvas()->layoutIfNeeded();
    return true;
}

// Entries stay in the list after they are shown, and each call works only on those whose canvas
// view is in the given window.
void showInteractiveCanvases(UXWindow* window) {
    for (InteractiveCanvas& c : interactiveCanvases()) {
        Ref<RVDCanvasView> view = c.canvasView.lock();
        // Skips a view that is gone, one in another window, and one without a superview, which
        // would leave nowhere to insert the controller's view.
        if (!view || view->window() != window || !view->superview()) continue;
        // The two views become siblings, so the canvas view's frame can be used unchanged.
        c.host->view()->setFrame(view->frame());
        view->superview()->insertSubview_aboveSubview(c.host->view(), view.get());
        view->setHidden(true);  // the controller's canvas view shows the infos in its place
        c.host->view()->layoutIfNeeded();
        c.icc->setInfosToDisplay(c.infos);
        // Laid out before the selections are made, and again after each step below, so that each
        // step works on the result of the one before it.
        c.icc->layoutIfNeeded();
        // With nothing selected, the editor keeps the selection it already has instead of being
        // given an empty one.
        if (!c.selected.empty()) c.editor->setCanvasSelection(c.editor->canvasSelectionWithInfos(c.selected).get());
        applyTableSelections(c.icc.get(), c.infos);
        c.icc->layoutIfNeeded();
        showReviewPages(c.icc.get());
        c.icc->layoutIfNeeded();
    }
}
