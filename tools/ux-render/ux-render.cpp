// ux-render: lays out a window's view tree on the headless toolkit and writes
// the screen as PNG, so a person can look at what the toolkit renders. The
// tree comes from a property list or JSON file, or is a built-in sample.
//
//     ux-render [--device phone|tablet] [--landscape] [--scale N] [--describe]
//               [--accessibility [--swipe N] [--activate] [--action NAME] [--increment N] [--decrement N] [--json]]
//               OUTPUT.png [TREE]
//
// --accessibility prints the screen reader's elements in reading order, one a line: label, traits in
// hexadecimal, frame (the swipe, activation and JSON lines: ux-render-accessibility.h).
//
// A view of the tree is a dictionary: "class" (a registered view class, UXView when absent),
// "frame" [x, y, width, height], "backgroundColor" and "borderColor" ("#RRGGBB" or
// "#RRGGBBAA"), "alpha", "hidden", "clipsToBounds", "cornerRadius", "borderWidth",
// "autoresizingMask", "contentMode", "transform" [a, b, c, d, tx, ty], "image" (a PNG or JPEG
// file, relative to the tree's file; only a regular file is read), "text" with "textColor" and
// "fontSize" (drawn text),
// and "subviews", an array of views. Layer effects: "shadowColor", "shadowOpacity", "shadowRadius",
// "shadowOffset" [width, height], "perspective" (the m34 of the sublayer transform, e.g. -0.002),
// "rotationY" (degrees about y), "doubleSided", "compositingFilter" (a blend-mode name), "dimmed"
// (a multiply filter of that grey level). "backdropStyle" (a private style number, with "graphicsQuality")
// makes a backdrop view and "blurEffect" (0 extra light, 1 light, 2 dark) a visual effect view.
// Bars and tables: a "UXNavigationBar" shows "title" (with the back button of
// "back", and above them the "prompt") and "items" as its right buttons, a "UXToolbar" its "items" spread by
// flexible spaces, a "UXTabBar" its "items" (the first selected), a "UXTableView"
// its "sections", each with a "header" and "rows" of titles, in its "style" ("plain",
// "grouped" or "insetGrouped"). The media-core kit: a "VXSegmentedControl" shows "segments" (titles) with
// "selectedSegment" (over "segmentColor" and "selectedSegmentColor"), a "VXRadialProgressButton" its
// "progress", a "VXToolbar" "leftItems", "rightItems" and a centred "title", a "VXPopoverView" its
// "arrowDirection" (up, down, left, right) at "arrowPosition" in the art of "templateName", a
// "VXCalloutBar" buttons titled by "controls" with its arrow. The document canvas: an "RVDCanvasView" lays
// out and draws its "infos" (see ux-render-canvas.h), with the edit menu or the loupe over them
// (ux-render-canvas-editing.h); any view with "textbookPage" shows one textbook page through the textbook's reps
// (ux-render-textbook.h). The library grid: a "VXGridView" shows "grid" covers
// (see ux-render-grid.h); a top-level "bookshelf" shows books on the real bookshelf (see ux-render-bookshelf.h), a
// "booklist" on the real book list and a "bookcover" the large cover view (see ux-render-booklist.h), a
// "library" the library screen around them (see ux-render-library.h). "cloudWelcome" and "badgedButtons": the cloud
// welcome page and badged toolbar buttons (ux-render-cloud.h).
// The reader shell's scrubber, callout, search results, toolbar button and hairline
// take the keys ux-render-shell.h lists, its page curls and page scroller those ux-render-pages.h lists, the annotation
// views (highlights, margin notes, editors, menus) those of ux-render-annotations.h, a view's "glLayer" a frame drawn with GL, "showdeckEffect" one frame of a slide-show effect
// (ux-render-showdeck-effect.h),
// (ux-render-gl.h); a top-level "share" presents the share sheet over the root controller (ux-render-share.h),
// a top-level "appearancePopover" the reader's appearance, brightness or audio popover (ux-render-appearance.h),
// a top-level "popover" the textbook engine's pop-over (ux-render-popover.h).
// A top-level "theme" (a theme identifier)
// styles the window's root and the popovers, toolbars, tables, switches and sliders below it. The top level is the
// window's root view, sized to the window when it has no frame.
//
// A top level with "rootViewController" makes the window's root controller instead: a
// dictionary with "class" (a registered controller class, UXViewController when absent),
// "title", "prompt" (its navigation item's), "viewControllers" (the children of tab bar controllers, the stack of
// navigation controllers and the segments of a "VXSegmentedViewController", which shows "selectedSegment"),
// "sections" (the table of a table view controller) and "view" (a view tree as above, for a plain controller).
// A controller with "book" is the reader's book view controller (see ux-render-reader.h); a top-level
// "thumbnailBook" the fixed-layout reader over a PDF (see ux-render-thumbnails.h); a top-level "textbookDocument" a
// textbook's document view over a book of coloured pages, printing where it is (see ux-render-textbook-document.h); a
// top-level "textbook" a textbook package opened in the app's book view on one of its screens (see ux-render-textbook-book.h).
// A top-level "gestures" list is replayed on the window before it is drawn (see ux-render-gestures.h).
//
//     ux-render --art FOLDER   writes the toolkit's drawn art as PNG (1x and @2x).
//
// A tree, image or colour it cannot read is one line on standard error and status 1.

#include "tools/ux-render/ux-render-accessibility.h"
#include "tools/ux-render/ux-render-audiobooks.h"
#include "tools/ux-render/ux-render-annotations.h"
#include "tools/ux-render/ux-render-booklist.h"
#include "tools/ux-render/ux-render-bookshelf.h"
#include "tools/ux-render/ux-render-cloud.h"
#include "tools/ux-render/ux-render-popover.h"
#include "tools/ux-render/ux-render-library.h"
#include "tools/ux-render/ux-render-appearance.h"
#include "tools/ux-render/ux-render-share.h"
#include "tools/ux-render/ux-render-canvas.h"
#include "tools/ux-render/ux-render-canvas-editing.h"
#include "tools/ux-render/ux-render-gl.h"
#include "tools/ux-render/ux-render-showdeck-effect.h"
#include "tools/ux-render/ux-render-grid.h"
#include "tools/ux-render/ux-render-reader.h"
#include "tools/ux-render/ux-render-thumbnails.h"
#include "tools/ux-render/ux-render-textbook.h"
#include "tools/ux-render/ux-render-textbook-document.h"
#include "tools/ux-render/ux-render-textbook-book.h"
#include "tools/ux-render/ux-render-widget-actions.h"
#include "tools/ux-render/ux-render-gestures.h"
#include "tools/ux-render/ux-render-shell.h"
#include "tools/ux-render/ux-render-kit.h"
#include "tools/ux-render/ux-render-pages.h"

#include "app/mediacore/controllers/VXSegmentedViewController.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFGradient.h"
#include "platform/draw/GFLine.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTableViewController.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXToolkitArt.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXVisualEffectView.h"
#include "platform/ui/UXWindow.h"
#include "tools/support/ToolArguments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

void obRegisterAllLibraries(OBRegistry& r);

// The rows of a table the tree describes: sections with a header and row titles.
class UXRenderTableSource : public OBObject, public UXTableViewDataSource {
public:
    UXRenderTableSource() = default;
    struct Section {
        std::string header;
        std::vector<std::string> rows;
    };
    std::vector<Section> sections;

    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(sections.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t s) override { return int64_t(sections[size_t(s)].rows.size()); }
    std::string tableView_titleForHeaderInSection(UXTableView*, int64_t s) override { return sections[size_t(s)].header; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* t, OBIndexPath* p) override {
        Ref<UXTableViewCell> cell = t->dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "row");
        cell->textLabel()->setText(sections[size_t(p->section())].rows[size_t(p->row())]);
        return cell;
    }
    static void obRegister(OBRegistry& r) {
        r.def<UXRenderTableSource, OBObject>("UXRenderTableSource")
            .adopts("UXTableViewDataSource")
            .exposed("numberOfSectionsInTableView:", &UXRenderTableSource::numberOfSectionsInTableView)
            .exposed("tableView:numberOfRowsInSection:", &UXRenderTableSource::tableView_numberOfRowsInSection)
            .exposed("tableView:titleForHeaderInSection:", &UXRenderTableSource::tableView_titleForHeaderInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &UXRenderTableSource::tableView_cellForRowAtIndexPath);
    }
};

namespace {

// A tree is a file a person wrote; nothing larger is read.
constexpr size_t kMaximumTreeBytes = size_t(16) << 20;

struct Options {
    std::string device = "phone";
    bool landscape = false;
    GFFloat scale = 0;
    bool describe = false;
    UXRenderAccessibilityOptions accessibility;
    std::string art;
    std::string output;
    std::string tree;
};

Options parse(ToolArguments& args) {
    Options o;
    while (!args.atEnd()) {
        if (args.take("--device")) o.device = args.takeWord("--device");
        else if (args.take("--landscape")) o.landscape = true;
        else if (args.take("--scale")) o.scale = args.takeNumber("--scale", 1, 4);
        else if (args.take("--describe")) o.describe = true;
        else if (args.take("--accessibility")) o.accessibility.enabled = true;
        else if (args.take("--swipe")) o.accessibility.swipes = int(args.takeNumber("--swipe", 0, 10000));
        else if (args.take("--activate")) o.accessibility.activate = true;
        else if (args.take("--action")) o.accessibility.action = args.takeName("--action NAME");
        else if (args.take("--increment")) o.accessibility.increments = int(args.takeNumber("--increment", 0, 1000));
        else if (args.take("--decrement")) o.accessibility.decrements = int(args.takeNumber("--decrement", 0, 1000));
        else if (args.take("--json")) o.accessibility.json = true;
        else if (args.take("--art")) o.art = args.takeWord("--art");
        else if (args.nextIsOption() || !o.tree.empty()) args.failUnexpected();
        else (o.output.empty() ? o.output : o.tree) = args.takeWord("OUTPUT.png");
    }
    if (o.output.empty() && o.art.empty()) ToolArguments::fail("OUTPUT.png is missing");
    if (!o.accessibility.enabled && (o.accessibility.swipes || o.accessibility.activate || o.accessibility.json ||
                                     o.accessibility.increments || o.accessibility.decrements || o.accessibility.action))
        ToolArguments::fail("--swipe, --activate, --action, --increment, --decrement and --json go with --accessibility");
    if (o.device != "phone" && o.device != "tablet") ToolArguments::fail("--device needs phone or tablet, not '" + o.device + "'");
    return o;
}

Ref<UXColor> color(const OBValue& v) {
    Ref<GFColor> c = v.isString() ? GFColor::makeWithHexString(v.string()) : nullptr;
    return c ? UXColor::colorWithGFColor(c) : nullptr;
}

Ref<UXColor> hex(uint32_t rgb, GFFloat alpha = 1) { return UXColor::colorWithGFColor(GFColor::makeWithHexValue(rgb, alpha)); }

bool numbers(const OBValue& v, size_t count, std::vector<double>& out) {
    if (!v.isArray() || v.array().size() != count) return false;
    out.clear();
    for (const auto& n : v.array()) {
        if (!n.isNumber()) return false;
        out.push_back(n.doubleValue());
    }
    return true;
}

Ref<UXLabel> textView(GFRect frame, std::string text, GFFloat size, Ref<GFColor> c, bool bold = false) {
    Ref<UXLabel> v = UXLabel::make(frame);
    v->setText(std::move(text));
    v->setFont(bold ? UXFont::boldSystemFontOfSize(size) : UXFont::systemFontOfSize(size));
    v->setTextColor(UXColor::colorWithGFColor(c));
    return v;
}

std::vector<std::string> strings(const OBValue& v) {
    std::vector<std::string> out;
    for (const auto& e : v.array())
        if (e.isString()) out.push_back(e.string());
    return out;
}

// Tables keep their data source weakly; the tool keeps the sources for its run.
std::vector<Ref<UXRenderTableSource>>& tableSources() {
    static auto* s = new std::vector<Ref<UXRenderTableSource>>;
    return *s;
}

// A table's "sections": a "header" and "rows" of titles each.
void fillTable(UXTableView* table, const OBValue& d) {
    if (!d["sections"].isArray()) return;
    Ref<UXRenderTableSource> source = adopt(new UXRenderTableSource());
    for (const auto& s : d["sections"].array())
        source->sections.push_back({s["header"].isString() ? s["header"].string() : "", strings(s["rows"])});
    tableSources().push_back(source);
    table->setDataSource(source.get());
}

// The bar and table keys: "title", "back" and "items" of bars, "sections" of tables.
void applyBarsAndTables(UXView* view, const OBValue& d) {
    std::vector<std::string> items = strings(d["items"]);
    if (auto* nav = dynamic_cast<UXNavigationBar*>(view)) {
        std::vector<Ref<UXNavigationItem>> stack;
        if (d["back"].isString()) stack.push_back(UXNavigationItem::makeWithTitle(d["back"].string()));
        Ref<UXNavigationItem> top = UXNavigationItem::makeWithTitle(d["title"].isString() ? d["title"].string() : "");
        if (d["prompt"].isString()) top->setPrompt(d["prompt"].string());
        std::vector<Ref<UXBarButtonItem>> buttons;
        for (const auto& t : items)
            buttons.push_back(UXBarButtonItem::makeWithTitle_style_target_action(t, UXBarButtonItemStylePlain, nullptr, {}));
        top->setRightBarButtonItems_animated(buttons, false);
        stack.push_back(top);
        nav->setItems_animated(stack, false);
    } else if (auto* toolbar = dynamic_cast<UXToolbar*>(view)) {
        std::vector<Ref<UXBarButtonItem>> buttons;
        for (const auto& t : items) {
            if (!buttons.empty()) buttons.push_back(UXBarButtonItem::flexibleSpace());
            buttons.push_back(UXBarButtonItem::makeWithTitle_style_target_action(t, UXBarButtonItemStylePlain, nullptr, {}));
        }
        toolbar->setItems(buttons);
    } else if (auto* tabs = dynamic_cast<UXTabBar*>(view)) {
        std::vector<Ref<UXTabBarItem>> tabItems;
        for (const auto& t : items) tabItems.push_back(UXTabBarItem::makeWithTitle_image_tag(t, nullptr, int64_t(tabItems.size())));
        tabs->setItems(tabItems);
        if (!tabItems.empty()) tabs->setSelectedItem(tabItems.front().get());
    } else if (auto* table = dynamic_cast<UXTableView*>(view)) {
        fillTable(table, d);
    }
}

// "text" with "textColor", "fontSize", "lines" (0 for any) and "alignment" ("left", "center", "right").
Ref<UXView> textLabel(const OBValue& d) {
    Ref<UXLabel> label = textView(GFRectZero, d["text"].string(), d["fontSize"].isNumber() ? d["fontSize"].doubleValue() : 17,
                                  color(d["textColor"]) ? color(d["textColor"])->gfColor() : GFColor::black());
    if (d["lines"].isNumber()) label->setNumberOfLines(d["lines"].longLongValue());
    std::string a = d["alignment"].isString() ? d["alignment"].string() : "";
    label->setTextAlignment(a == "center" ? UXTextAlignmentCenter : a == "right" ? UXTextAlignmentRight : UXTextAlignmentLeft);
    return label;
}

// The layer-effect keys of a view's dictionary.
void applyLayerEffects(UXLayer* layer, const OBValue& d) {
    std::vector<double> n;
    if (Ref<UXColor> c = color(d["shadowColor"])) layer->setShadowColor(c->gfColor());
    if (d["shadowOpacity"].isNumber()) layer->setShadowOpacity(float(d["shadowOpacity"].doubleValue()));
    if (d["shadowRadius"].isNumber()) layer->setShadowRadius(d["shadowRadius"].doubleValue());
    if (numbers(d["shadowOffset"], 2, n)) layer->setShadowOffset({n[0], n[1]});
    if (d["perspective"].isNumber()) {
        UXTransform3D eye = UXTransform3DIdentity;
        eye.m34 = d["perspective"].doubleValue();
        layer->setSublayerTransform(eye);
    }
    if (d["rotationY"].isNumber())
        layer->setTransform(UXTransform3DMakeRotation(d["rotationY"].doubleValue() * std::numbers::pi / 180, 0, 1, 0));
    if (d["doubleSided"].isBool()) layer->setDoubleSided(d["doubleSided"].boolValue());
    if (d["compositingFilter"].isString()) layer->setCompositingFilter(d["compositingFilter"]);
    if (d["dimmed"].isNumber()) {
        Ref<UXLayerFilter> dim = UXLayerFilter::filterWithType(std::string(UXFilterMultiplyColor));
        dim->setInput_forKey(OBValue(UXColor::colorWithWhite_alpha(d["dimmed"].doubleValue(), 1)), "inputColor");
        layer->setFilters(OBValue(OBArray{OBValue(dim)}));
    }
}

// Builds the view a dictionary describes; null with a message on stderr when it cannot.
Ref<UXView> build(const OBValue& d, const std::string& folder, GFRect fallbackFrame) {
    if (!d.isDictionary()) {
        std::fprintf(stderr, "ux-render: a view must be a dictionary\n");
        return nullptr;
    }
    for (const char* key : {"backgroundColor", "borderColor", "textColor", "shadowColor"}) {
        if (d.dictionary().contains(key) && !color(d[key])) {
            std::fprintf(stderr, "ux-render: %s is not #RRGGBB or #RRGGBBAA\n", key);
            return nullptr;
        }
    }
    Ref<UXView> view;
    if (d["text"].isString()) {
        view = textLabel(d);
    } else if (d["class"].isString() && d["class"].string() == "UXTableView" && d["style"].isString()) {
        const std::string style = d["style"].string();
        if (style != "plain" && style != "grouped" && style != "insetGrouped") {
            std::fprintf(stderr, "ux-render: a table's style is plain, grouped or insetGrouped, not %s\n", style.c_str());
            return nullptr;
        }
        view = UXTableView::makeWithFrame_style(GFRectZero, style == "plain"     ? UXTableViewStylePlain
                                                            : style == "grouped" ? UXTableViewStyleGrouped
                                                                                 : UXTableViewStyleInsetGrouped);
    } else if (d["class"].isString()) {
        OBClass* cls = obClassNamed(d["class"].string());
        view = cls && cls->isSubclassOf(obClassOf<UXView>()) ? obCast<UXView>(cls->makeInstance()) : nullptr;
        if (view) view->initWithFrame(GFRectZero);
        if (!view) {
            std::fprintf(stderr, "ux-render: no view class named %s\n", d["class"].string().c_str());
            return nullptr;
        }
    } else if (d["backdropStyle"].isNumber()) {
        int64_t quality = d["graphicsQuality"].isNumber() ? d["graphicsQuality"].longLongValue()
                                                          : UXBackdropViewSettings::defaultGraphicsQuality;
        view = UXBackdropView::makeWithFrame_settings(
            GFRectZero,
            UXBackdropViewSettings::settingsForPrivateStyle_graphicsQuality(d["backdropStyle"].longLongValue(), quality).get());
    } else if (d["blurEffect"].isNumber()) {
        view = UXVisualEffectView::makeWithEffect(UXBlurEffect::effectWithStyle(d["blurEffect"].longLongValue()).get());
    } else {
        view = UXView::make();
    }
    std::vector<double> n;
    if (numbers(d["frame"], 4, n)) view->setFrame(GFRectMake(n[0], n[1], n[2], n[3]));
    else view->setFrame(fallbackFrame);
    if (Ref<UXColor> c = color(d["backgroundColor"])) view->setBackgroundColor(c);
    if (d["alpha"].isNumber()) view->setAlpha(d["alpha"].doubleValue());
    if (d["hidden"].isBool()) view->setHidden(d["hidden"].boolValue());
    if (d["clipsToBounds"].isBool()) view->setClipsToBounds(d["clipsToBounds"].boolValue());
    if (d["cornerRadius"].isNumber()) view->layer()->setCornerRadius(d["cornerRadius"].doubleValue());
    if (d["borderWidth"].isNumber()) view->layer()->setBorderWidth(d["borderWidth"].doubleValue());
    if (Ref<UXColor> c = color(d["borderColor"])) view->layer()->setBorderColor(c->gfColor());
    if (d["autoresizingMask"].isNumber()) view->setAutoresizingMask(d["autoresizingMask"].unsignedLongLongValue());
    if (d["contentMode"].isNumber()) view->setContentMode(UXViewContentMode(d["contentMode"].longLongValue()));
    if (numbers(d["transform"], 6, n)) view->setTransform(GFAffineTransformMake(n[0], n[1], n[2], n[3], n[4], n[5]));
    applyLayerEffects(view->layer(), d);
    if (!applyKitKeys(view.get(), d) && !applyShellKeys(view.get(), d)) applyBarsAndTables(view.get(), d);
    if (!applyCanvasKeys(view.get(), d, folder) || !applyCanvasEditingKeys(view.get(), d)) return nullptr;
    if (!applyGridKeys(view.get(), d, folder)) return nullptr;
    if (!applyAnnotationKeys(view.get(), d)) return nullptr;
    if (!applyGLKeys(view.get(), d, folder)) return nullptr;
    if (!applyShowdeckEffectKeys(view.get(), d, folder)) return nullptr;
    if (!applyTextbookKeys(view.get(), d)) return nullptr;
    bool imageTaken = false;
    if (!applyAccessibilityControlKeys(view.get(), d, folder, imageTaken)) return nullptr;
    if (d["image"].isString() && !imageTaken) {
        std::string path = d["image"].string();
        if (!path.empty() && path[0] != '/') path = folder + "/" + path;
        Ref<UXImage> image = UXImage::imageWithContentsOfFile(path);
        if (!image) {
            std::fprintf(stderr, "ux-render: cannot read the image %s\n", path.c_str());
            return nullptr;
        }
        view->layer()->setContents(image->gfImage());
        view->layer()->setContentsScale(image->scale());
    }
    for (const auto& sub : d["subviews"].array()) {
        Ref<UXView> child = build(sub, folder, GFRectZero);
        if (!child) return nullptr;
        view->addSubview(child.get());
    }
    if (!applyPageCurlKeys(view.get(), d)) return nullptr;
    return view;
}

// Builds the controller a dictionary describes; null with a message on stderr when it cannot.
Ref<UXViewController> buildController(const OBValue& d, const std::string& folder) {
    if (!d.isDictionary()) {
        std::fprintf(stderr, "ux-render: a controller must be a dictionary\n");
        return nullptr;
    }
    if (d["book"].isString()) {
        Ref<UXViewController> reader = buildReaderController(d, folder);
        if (!reader) return nullptr;
        if (d["view"].isDictionary()) {
            Ref<UXView> view = build(d["view"], folder, UXScreen::mainScreen()->bounds());
            if (!view) return nullptr;
            reader->setView(view.get());
        }
        return reader;
    }
    std::string name = d["class"].isString() ? d["class"].string() : "UXViewController";
    OBClass* cls = obClassNamed(name);
    Ref<UXViewController> vc =
        cls && cls->isSubclassOf(obClassOf<UXViewController>()) ? obCast<UXViewController>(cls->makeInstance()) : nullptr;
    if (!vc) {
        std::fprintf(stderr, "ux-render: no controller class named %s\n", name.c_str());
        return nullptr;
    }
    vc->initWithNibName_bundle({}, nullptr);
    if (d["title"].isString()) vc->setTitle(d["title"].string());
    if (d["prompt"].isString()) vc->navigationItem()->setPrompt(d["prompt"].string());
    std::vector<Ref<UXViewController>> children;
    for (const auto& child : d["viewControllers"].array()) {
        Ref<UXViewController> c = buildController(child, folder);
        if (!c) return nullptr;
        children.push_back(c);
    }
    if (auto* nav = dynamic_cast<UXNavigationController*>(vc.get())) nav->setViewControllers_animated(children, false);
    else if (auto* tabs = dynamic_cast<UXTabBarController*>(vc.get())) tabs->setViewControllers(children);
    else if (auto* segmented = dynamic_cast<VXSegmentedViewController*>(vc.get())) {
        segmented->setViewControllers(children);
        if (d["selectedSegment"].isNumber()) segmented->setSelectedIndex(d["selectedSegment"].longLongValue());
    }
    if (auto* table = dynamic_cast<UXTableViewController*>(vc.get())) fillTable(table->tableView(), d);
    if (!applyPageScrollerKeys(vc.get(), d)) return nullptr;
    if (d["view"].isDictionary()) {
        Ref<UXView> view = build(d["view"], folder, UXScreen::mainScreen()->bounds());
        if (!view) return nullptr;
        // A controller's view follows its container, as a loaded one does.
        if (view->autoresizingMask() == UXViewAutoresizingNone)
            view->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        vc->setView(view.get());
    }
    return vc;
}

// A cover of a book: a gradient drawn once into the layer's contents.
Ref<UXView> cover(GFRect frame, uint32_t top, uint32_t bottom, const char* title) {
    Ref<UXView> v = UXView::make(frame);
    Ref<GFImage> art = GFImage::makeByDrawing(frame.size, 2, true, [&](GFContext& c) {
        Ref<GFGradient> g = GFGradient::makeWithColors({GFColor::makeWithHexValue(top), GFColor::makeWithHexValue(bottom)});
        c.drawLinearGradient(*g, {0, 0}, {0, frame.size.height}, 0);
    });
    v->layer()->setContents(art);
    v->layer()->setContentsScale(2);
    v->layer()->setCornerRadius(4);
    v->setClipsToBounds(true);
    v->addSubview(textView({{8, frame.size.height - 30}, {frame.size.width - 16, 20}}, title, 13, GFColor::white(), true).get());
    return v;
}

// A library screen: a bar with a title, a shelf of covers, a ribbon, a translucent toolbar.
Ref<UXView> sample(GFRect bounds, GFFloat topInset, GFFloat bottomInset) {
    const uint64_t W = UXViewAutoresizingFlexibleWidth, H = UXViewAutoresizingFlexibleHeight;
    Ref<UXView> root = UXView::make(bounds);
    root->setBackgroundColor(hex(0xF4F1EA));
    root->setAutoresizingMask(W | H);

    Ref<UXView> bar = UXView::make({{0, 0}, {bounds.size.width, topInset + 44}});
    bar->setBackgroundColor(hex(0xFFFFFF, 0.94));
    bar->setAutoresizingMask(W);
    bar->addSubview(textView({{16, topInset}, {240, 44}}, "Library", 20, GFColor::makeWithHexValue(0x1F2A44), true).get());
    Ref<UXView> hairline = UXView::make({{0, topInset + 43.5}, {bounds.size.width, 0.5}});
    hairline->setBackgroundColor(hex(0xB8B4AC));
    hairline->setAutoresizingMask(W);
    bar->addSubview(hairline.get());

    struct Book {
        uint32_t top, bottom;
        const char* title;
    } books[] = {{0x3A7BD5, 0x1B3F73, "Atlas"}, {0xE96443, 0x904E95, "Harbour"}, {0x11998E, 0x0B5D55, "Fieldnotes"},
                 {0xF7B733, 0xC16B10, "Quince"},  {0x5C258D, 0x2B0F45, "Nocturne"}, {0x485563, 0x29323C, "Ledger"}};
    GFFloat margin = 20, gap = 16;
    // As many columns of covers at most 150 points wide as fit, at least three.
    int columns = std::max(3, int((bounds.size.width - 2 * margin + gap) / (150 + gap)));
    GFFloat width = std::floor((bounds.size.width - 2 * margin - gap * (columns - 1)) / columns);
    GFFloat height = std::round(width * 1.5);
    Ref<UXView> shelf = UXView::make({{0, topInset + 44}, {bounds.size.width, bounds.size.height - topInset - 44}});
    shelf->setAutoresizingMask(W | H);
    for (int i = 0; i < 6; ++i) {
        GFFloat x = margin + (i % columns) * (width + gap), y = 24 + (i / columns) * (height + 40);
        Ref<UXView> book = cover({{x, y}, {width, height}}, books[i].top, books[i].bottom, books[i].title);
        shelf->addSubview(book.get());
        Ref<UXView> ledge = UXView::make({{x - 6, y + height + 6}, {width + 12, 4}});
        ledge->setBackgroundColor(hex(0xD9D2C5));
        ledge->layer()->setCornerRadius(2);
        shelf->addSubview(ledge.get());
        if (i == 1) {
            // A "new" ribbon across the cover's corner.
            Ref<UXView> ribbon = UXView::make({{width - 46, 10}, {70, 16}});
            ribbon->setBackgroundColor(hex(0xD7263D));
            ribbon->setTransform(GFAffineTransformMakeRotation(std::numbers::pi / 4));
            ribbon->addSubview(textView({{20, 0}, {40, 16}}, "NEW", 10, GFColor::white(), true).get());
            book->addSubview(ribbon.get());
        }
    }
    Ref<UXView> toolbar = UXView::make({{0, bounds.size.height - bottomInset - 49}, {bounds.size.width, bottomInset + 49}});
    toolbar->setBackgroundColor(hex(0xFFFFFF, 0.8));
    toolbar->setAutoresizingMask(W | UXViewAutoresizingFlexibleTopMargin);
    Ref<UXView> button = UXView::make({{bounds.size.width / 2 - 18, 6.5}, {36, 36}});
    button->setBackgroundColor(hex(0x2F80ED));
    button->layer()->setCornerRadius(18);
    button->layer()->setBorderWidth(2);
    button->layer()->setBorderColor(GFColor::white());
    button->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleRightMargin);
    toolbar->addSubview(button.get());
    for (UXView* v : {shelf.get(), bar.get(), toolbar.get()}) root->addSubview(v);
    return root;
}

}  // namespace

// Each drawn picture of the toolkit as NAME.png and NAME@2x.png in the folder.
int writeArt(const std::string& folder) {
    for (GFFloat scale : {1.0, 2.0}) {
        for (const auto& name : UXToolkitArt::names()) {
            std::string path = folder + "/" + name + (scale > 1 ? "@2x" : "") + ".png";
            Ref<OBError> error;
            if (!UXToolkitArt::imageNamed(name, scale)->gfImage()->writeToFile(path, GFImageFileType::PNG, 0.9, &error)) {
                std::fprintf(stderr, "ux-render: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}

int render(ToolArguments& args) {
    if (args.atEnd())
        ToolArguments::fail("usage: ux-render [--device phone|tablet] [--landscape] [--scale N] [--describe] "
                            "[--accessibility [--swipe N] [--activate] [--action NAME] [--increment N] [--decrement N] [--json]] "
                            "OUTPUT.png [TREE] (tools/ux-render/README.md has the trees' keys)");
    Options o = parse(args);
    if (!o.art.empty()) return writeArt(o.art);

    PSDevice::currentDevice()->setModel(o.device == "tablet" ? PSDeviceModel::tablet() : PSDeviceModel::phone());
    const UXRenderScreenReader screenReader(o.accessibility);
    if (o.landscape) UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    Ref<UXWindow> window = UXWindow::make();
    window->setBackgroundColor(UXColor::whiteColor());
    GFRect bounds = window->bounds();
    GFEdgeInsets safe = window->windowSafeAreaInsets();

    Ref<UXView> root;
    OBValue tree;
    if (o.tree.empty()) {
        root = sample(bounds, safe.top, safe.bottom);
    } else {
        Ref<OBError> error;
        const bool json = o.tree.size() > 5 && o.tree.compare(o.tree.size() - 5, 5, ".json") == 0;
        if (std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(o.tree, kMaximumTreeBytes, &error)) {
            tree = json ? OBJSONSerialization::JSONObjectWithData_options_error(*data, 0, &error)
                        : OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, &error);
        }
        if (tree.isNull()) {
            std::fprintf(stderr, "ux-render: cannot read %s%s%s\n", o.tree.c_str(), error ? ": " : "",
                         error ? error->localizedDescription().c_str() : "");
            return 1;
        }
        size_t slash = o.tree.rfind('/');
        std::string folder = slash == std::string::npos ? "." : o.tree.substr(0, slash);
        if (isCloudTree(tree)) {
            if (Ref<UXViewController> vc = buildCloudController(tree)) window->setRootViewController(vc.get());
            else root = buildCloudView(tree, bounds);
        } else if (isLibraryScreenTree(tree)) {
            Ref<UXViewController> vc = buildLibraryScreen(tree, folder, window.get());
            if (!vc) return 1;
            window->setRootViewController(hostShelfAudiobooks(vc).get());
        } else if (isBookshelfTree(tree)) {
            Ref<UXViewController> vc = buildBookshelf(tree, folder, window.get());
            if (!vc) return 1;
            window->setRootViewController(hostShelfAudiobooks(vc).get());
        } else if (isBookListTree(tree) || isBookCoverTree(tree)) {
            Ref<UXViewController> vc = isBookListTree(tree) ? buildBookList(tree, folder, window.get()) : buildBookCover(tree, folder, window.get());
            if (!vc) return 1;
            window->setRootViewController(hostShelfAudiobooks(vc).get());
        } else if (isThumbnailBookTree(tree)) {
            Ref<UXViewController> vc = buildThumbnailBook(tree, folder);
            if (!vc) return 1;
            window->setRootViewController(vc.get());
        } else if (isTextbookTree(tree)) {
            Ref<UXViewController> vc = buildTextbook(tree, folder);
            if (!vc) return 1;
            window->setRootViewController(vc.get());
        } else if (isTextbookDocumentTree(tree)) {
            Ref<UXViewController> vc = buildTextbookDocument(tree, window.get());
            if (!vc) return 1;
            window->setRootViewController(vc.get());
        } else if (tree["rootViewController"].isDictionary()) {
            Ref<UXViewController> vc = buildController(tree["rootViewController"], folder);
            if (!vc) return 1;
            window->setRootViewController(vc.get());
        } else {
            root = build(tree, folder, bounds);
            if (!root) return 1;
        }
    }
    if (root) window->addSubview(root.get());
    if (UXView* themed = root ? root.get() : window->rootViewController() ? window->rootViewController()->view() : nullptr)
        if (!isBookshelfTree(tree) && !isBookListTree(tree) && !isBookCoverTree(tree) && !isLibraryScreenTree(tree) && !isCloudTree(tree) &&
            !isThumbnailBookTree(tree) && !isTextbookDocumentTree(tree) && !isTextbookTree(tree) &&
            !applyKitTheme(themed, tree))
            return 1;
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    if (isBookshelfTree(tree)) settleBookshelf(window.get());
    if (isLibraryScreenTree(tree)) settleLibraryScreen(window.get());
    if (isBookListTree(tree) || isBookCoverTree(tree)) settleBookList(tree, window.get());
    if (isThumbnailBookTree(tree)) settleThumbnailBook(window.get());
    settleTextbookDocument(window.get());
    if (!openTextbook(window.get())) return 1;
    UXTransaction::flush();
    showReaderOverlays(window.get());
    showInteractiveCanvases(window.get());
    showTextbookPages(window.get());
    showCanvasEditingOverlays(window.get());
    if (!showShareSheet(tree, window.get())) return 1;
    if (!showAppearancePopover(tree, window.get())) return 1;
    if (!showEnginePopover(tree, window.get())) return 1;
    if (!replayGestures(tree, window.get())) return 1;
    printWidgetActions(tree);
    settleTextbookDocument(window.get());
    settleTextbook(window.get());

    // The screen reader's steps come first: the picture shows what they changed.
    if (!screenReader.print(window.get())) return 1;
    Ref<UXImage> image = UXWindow::screenImage(o.scale);
    Ref<OBError> error;
    if (!image || !image->gfImage()->writeToFile(o.output, GFImageFileType::PNG, 0.9, &error)) {
        std::fprintf(stderr, "ux-render: cannot write %s%s%s\n", o.output.c_str(), error ? ": " : "",
                     error ? error->localizedDescription().c_str() : "");
        return 1;
    }
    finishBookshelf();
    finishThumbnailBook();
    finishTextbookDocument();
    finishTextbook();
    if (o.describe) std::fputs(window->recursiveDescription().c_str(), stdout);
    if (o.describe) describeLibraryScreen();
    return 0;
}

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    UXRenderTableSource::obRegister(OBRegistry::shared());
    registerShellRenderClasses(OBRegistry::shared());
    return ToolArguments::run("ux-render", argc, argv, render);
}
