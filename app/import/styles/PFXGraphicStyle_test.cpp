/*
 * Drives the CSS-to-graphics mapping with declarations read by the real parser and checks the
 * strokes, fills, shadows, reflections and line ends that come back. Mappings that need nothing
 * from a book get a null reader state; those that open images, frame bundles or SVG definitions
 * get the state of a small fixture package. Most tests are tables, so a new case is one more row,
 * and the CSS text is streamed on failure to show which row broke. Relative references resolve
 * against OPS/c.xhtml, the entry the declarations are said to come from. Refused references are
 * checked twice: by the missing result and by the line they log.
 */
#include "app/import/styles/PFXGraphicStyle.h"

#include "app/import/styles/PFXStylesTesting.h"
#include "app/import/styles/PFXSvgDefs.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/values/RVDBrushStroke.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDFrame.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"
#include "platform/frameworks/rvreading/values/RVDMutableAngleGradient.h"
#include "platform/frameworks/rvreading/values/RVDMutableImageFill.h"
#include "platform/frameworks/rvreading/values/RVDMutableTransformGradient.h"
#include "platform/frameworks/rvreading/values/RVDReflection.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using G = PFXGraphicStyle;

// The declarations of an element's style attribute in the book's entry, read by the real CSS parser.
Ref<PFSPropertySet> css(std::string_view declarations) {
    // The entry name matters beyond parsing: it puts the declarations in the OPS folder, so
    // url(img.png) means OPS/img.png and url(../secret.png) means secret.png at the package root.
    return pfxstyles::propertySetOfDeclarations(declarations, "OPS/c.xhtml");
}

// Wraps definitions in a whole document. The xlink prefix has to be declared here because the
// pattern fixtures name their images with xlink:href.
std::string svg(const std::string& defs) {
    return "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs>" +
           defs + "</defs></svg>";
}

// A 1 × 1 PNG recording 144 pixels an inch (5669 a metre) when dense.
std::string png(bool dense) {
    // The length is passed explicitly here and in the chunks below. For the chunk data it is
    // vital: a string built from a bare literal stops at its first zero byte, which would leave
    // IHDR empty.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // Appends one PNG chunk: length as four big-endian bytes, type, data, then four zero bytes in
    // the checksum's place. The result suits code that reads the header chunks, not a decoder that
    // verifies checksums or wants pixels, since IDAT is empty too.
    auto chunk = [&](const char* type, const std::string& data) {
        const uint32_t n = uint32_t(data.size());
        bytes += std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + type + data + std::string(4, '\0');
    };
    chunk("IHDR", std::string("\0\0\0\x0a\0\0\0\x14\x08\x06\0\0\0", 13));  // 10 × 20
    // 0x1625 is 5669 pixels a metre on both axes, and the final 1 says the unit is the metre. 5669
    // × 0.0254 gives about 144 pixels an inch, twice the 72 points of an inch.
    if (dense) chunk("pHYs", std::string("\0\0\x16\x25\0\0\x16\x25\x01", 9));
    chunk("IDAT", "");
    return bytes;
}

// The description of a reflowable book: all the fill mapping asks of it.
class TReflowableBook : public OBObject {
public:
    bool isEpub() const { return true; }
    // The static local makes the registration run once per process, so a repeated test run does
    // not define the class again. The comma expression only turns the registration chain into a
    // bool that can initialise it. There is no factory, so the test creates the object itself.
    static void registerOnce() {
        static const bool once =
            (OBRegistry::shared().def<TReflowableBook, OBObject>("TGraphicReflowableBook").exposed("isEpub", &TReflowableBook::isEpub).factory(nullptr),
             true);
        (void)once;
    }
};

}  // namespace

// Checks plain strokes field by field, then the brush kind. A colour that can't be read, a second
// colour, or a smart stroke with an unknown name or a non-string name gives the empty stroke
// rather than falling back to a plain red one.
TEST(PFXGraphicStyle, StrokesTable) {
    struct Case {
        const char* css;
        double width;
        int32_t cap, join;
        double miterLimit;
        std::vector<double> dashes;  // empty: solid
        bool empty;
    };
    // Dashes are kept as multiples of the stroke width: "4 2" at 2pt becomes {2, 1}. At most six
    // are kept, so the seventh value of the 1pt row is dropped. Width defaults to 1, and a miter
    // limit that is too large is held to kMaxMiterLimit. A width without a colour is no stroke at
    // all.
    const Case cases[] = {
        {"stroke: red", 1, 0, 0, 0, {}, false},
        {"stroke: red; stroke-width: 2pt; stroke-dasharray: 4 2", 2, 0, 0, 0, {2, 1}, false},
        {"stroke: red; stroke-width: 1pt; stroke-dasharray: 1 2 3 4 5 6 7", 1, 0, 0, 0, {1, 2, 3, 4, 5, 6}, false},
        {"stroke: red; stroke-linecap: round; stroke-linejoin: bevel; stroke-miterlimit: 4", 1, 1, 2, 4, {}, false},
        {"stroke: red; stroke-linecap: square; stroke-linejoin: round", 1, 2, 1, 0, {}, false},
        {"stroke: red; stroke-miterlimit: 99999", 1, 0, 0, RVDStroke::kMaxMiterLimit, {}, false},
        {"stroke: notacolour", 0, 0, 0, 0, {}, true},
        {"stroke: red blue", 0, 0, 0, 0, {}, true},
        {"stroke-width: 3pt", 0, 0, 0, 0, {}, true},
        {"stroke: red; -folians-stroke: smart \"nobody\"", 0, 0, 0, 0, {}, true},
        {"stroke: red; -folians-stroke: smart 5", 0, 0, 0, 0, {}, true},  // a value of the wrong kind
    };
    for (const Case& c : cases) {
        Ref<RVDStroke> stroke = G::mapStrokeFromStyleProperties_contentState(css(c.css).get(), nullptr);
        // Asserted for the empty rows too: the mapping answers with an empty stroke object, not
        // null, so callers may use the result without a check.
        ASSERT_TRUE(stroke) << c.css;
        EXPECT_EQ(stroke->isNullStroke(), c.empty) << c.css;
        // The remaining columns of an empty row are placeholders, so they are not compared.
        if (c.empty) continue;
        EXPECT_DOUBLE_EQ(stroke->width(), c.width) << c.css;
        EXPECT_EQ(stroke->cap(), c.cap) << c.css;
        EXPECT_EQ(stroke->join(), c.join) << c.css;
        EXPECT_EQ(stroke->miterLimit(), c.miterLimit) << c.css;
        if (c.dashes.empty()) {
            // A solid pattern is compared by its type, because an empty dash list in the table
            // means "solid" and not "a pattern with no dashes".
            EXPECT_EQ(stroke->pattern()->patternType(), RVDStrokePattern::solidPattern()->patternType()) << c.css;
        } else {
            EXPECT_EQ(stroke->pattern()->dashes(), c.dashes) << c.css;
        }
    }
    // A known smart name changes the class of the stroke while the width still comes from
    // stroke-width.
    Ref<RVDStroke> chalk = G::mapStrokeFromStyleProperties_contentState(
        css("stroke: red; stroke-width: 3pt; -folians-stroke: smart \"chalk\"").get(), nullptr);
    ASSERT_TRUE(dynamic_cast<RVDBrushStroke*>(chalk.get()));
    EXPECT_EQ(chalk->width(), 3);
}

// Covers the values that come from a single property. They treat bad input differently: a border
// of "none" gives an empty stroke, a missing shadow gives the disabled default, and an incomplete
// shadow gives null.
TEST(PFXGraphicStyle, BorderStrokesShadowsReflectionsAndOpacityTable) {
    Ref<RVDStroke> dashed =
        G::mapCssStroke_fromStyleProperties_contentState("border-top", css("border-top: 2pt dashed blue").get(), nullptr);
    EXPECT_EQ(dashed->width(), 2);
    EXPECT_TRUE(dashed->pattern()->isEqual(RVDStrokePattern::mediumDashPattern().get()));
    EXPECT_TRUE(G::mapCssStroke_fromStyleProperties_contentState("border-top", css("border-top: 1pt dotted red").get(), nullptr)
                    ->pattern()
                    ->isRoundDash());
    EXPECT_TRUE(G::mapCssStroke_fromStyleProperties_contentState("border-top", css("border-top: none").get(), nullptr)->isNullStroke());

    // The two offsets become polar form: offset is the length of (3, 4), which is 5, and angle is
    // atan(4 / 3), which is 53.13 degrees. The third length is the blur radius.
    Ref<RVDShadow> shadow = G::mapShadowFromStyleProperties_contentState(css("box-shadow: 3pt 4pt 2pt black").get(), nullptr);
    ASSERT_TRUE(shadow);
    EXPECT_NEAR(shadow->angle(), 53.13, 0.01);
    EXPECT_DOUBLE_EQ(shadow->offset(), 5);
    EXPECT_DOUBLE_EQ(shadow->radius(), 2);
    EXPECT_TRUE(shadow->isEnabled());
    EXPECT_EQ(G::mapShadowFromStyleProperties_contentState(css("box-shadow: none").get(), nullptr), RVDShadow::defaultDisabledShadow());
    EXPECT_EQ(G::mapShadowFromStyleProperties_contentState(css("color: red").get(), nullptr), RVDShadow::defaultDisabledShadow());
    // Two lengths with no radius or colour give null, not the disabled default, so a caller must
    // check this result before using it.
    EXPECT_FALSE(G::mapShadowFromStyleProperties_contentState(css("box-shadow: 3pt 4pt").get(), nullptr));
    // 1e308 is still a finite double, but turning inches into points multiplies it by 72 and
    // overflows. The results must be held after that conversion, since checking the parsed number
    // alone would let infinity through.
    Ref<RVDShadow> huge = G::mapShadowFromStyleProperties_contentState(css("box-shadow: 1e308in 1e308in 1e308in red").get(), nullptr);
    ASSERT_TRUE(huge);
    EXPECT_TRUE(std::isfinite(huge->offset()) && std::isfinite(huge->radius()) && std::isfinite(huge->angle()));

    struct Case { const char* css; double reflection; const char* opacity; double held; };
    // A reflection of -1 stands for "no reflection object". The opacity text keeps what the book
    // wrote, while the held value is clamped: "5" stays "5" but is held to 1, and "-2" is held to
    // 0. A word or a missing opacity gives empty text and the fallback of 1.
    const Case cases[] = {
        {"-folians-reflection-opacity: 0.5; opacity: 0.3", 0.5, "0.3", 0.3},
        {"-folians-reflection-opacity: 0; opacity: 5", -1, "5", 1},
        {"-folians-reflection-opacity: 9; opacity: -2", 1, "-2", 0},
        {"-folians-reflection-opacity: 1e400", -1, "", 1},  // no finite number
        {"-folians-reflection-opacity: high; opacity: high", -1, "", 1},
    };
    for (const Case& c : cases) {
        Ref<PFSPropertySet> set = css(c.css);
        Ref<RVDReflection> reflection = G::mapReflectionFromStyleProperties(set.get());
        EXPECT_EQ(reflection ? reflection->opacity() : -1, c.reflection) << c.css;
        EXPECT_EQ(G::mapOpacityFromStyleProperties(set.get()), c.opacity) << c.css;
        EXPECT_EQ(G::opacityFromStyleProperties(set.get()), c.held) << c.css;
    }
}

TEST(PFXGraphicStyle, CssBackgroundsTable) {
    // The image entry holds arbitrary bytes because the mapping needs data to exist, not a picture
    // that decodes. secret.png lies at the package root, outside OPS but still inside the package.
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/img.png", "image bytes"}, {"secret.png", "outside"}});
    PFXHtmlReaderState* state = book.state.get();
    struct Case { const char* css; int32_t technique; };
    const Case cases[] = {
        {"background-image: url(img.png); background-size: 100% 100%", 1},
        {"background-image: url(img.png); background-size: cover", 3},
        {"background-image: url(img.png); background-size: contain", 4},
        {"background-image: url(img.png); background-size: auto", 0},
        {"background-image: url(img.png); background-size: 50% 50%", 2},
        {"background-image: url(img.png)", 2},
    };
    for (const Case& c : cases) {
        G::MappedFill fill = G::mapCssBackgroundFromStyleProperties_contentState(css(c.css).get(), state);
        auto* image = dynamic_cast<RVDMutableImageFill*>(fill.fill.get());
        ASSERT_TRUE(image) << c.css;
        EXPECT_EQ(image->technique(), c.technique) << c.css;
    }
    G::MappedFill color = G::mapCssBackgroundFromStyleProperties_contentState(css("background-color: #00ff00").get(), state);
    ASSERT_TRUE(dynamic_cast<RVDColorFill*>(color.fill.get()));
    // An unreadable or absent background ends as an explicit "none" here, unlike the general fill
    // mapping, which can also answer that nothing was said.
    EXPECT_TRUE(G::mapCssBackgroundFromStyleProperties_contentState(css("background-color: none").get(), state).none);
    EXPECT_TRUE(G::mapCssBackgroundFromStyleProperties_contentState(css("color: red").get(), state).none);

    // A path that climbs but stays inside the package is read; one outside gives no data and so no fill, logged.
    EXPECT_TRUE(G::mapCssBackgroundFromStyleProperties_contentState(css("background-image: url(../secret.png)").get(), state).fill);
    // From OPS, one "../" reaches the package root and a second one leaves it, so
    // "../../secret.png" is refused although "../secret.png" is read. The absolute path and the
    // file scheme are refused whatever they point to.
    for (const char* outside : {"background-image: url(../../../etc/passwd)", "background-image: url(../../secret.png)",
                                "background-image: url(/etc/passwd)", "background-image: url(file:///etc/passwd)"}) {
        // A fresh capture for each path, so that a line logged for an earlier one can't satisfy
        // the check for this one.
        OBLogCapture capture;
        G::MappedFill fill = G::mapCssBackgroundFromStyleProperties_contentState(css(outside).get(), state);
        EXPECT_FALSE(fill.fill) << outside;
        EXPECT_TRUE(fill.none) << outside;
        EXPECT_TRUE(capture.contains("not read")) << outside;
    }
}

// Needs no reader state, since these gradients name nothing in a package. Covers both shapes, the
// rejected forms and the limits on stops.
TEST(PFXGraphicStyle, WebkitGradientsTable) {
    Ref<PFSPropertySet> down = css(
        "background-image: -webkit-gradient(linear, 0% 0%, 0% 100%, color-stop(0, red), color-stop(1, blue))");
    // The mapped fill is kept in a named variable because the cast below yields a plain pointer
    // into it; calling get() on a temporary would leave that pointer dangling.
    const G::MappedFill downFill = G::mapCssBackgroundFromStyleProperties_contentState(down.get(), nullptr);
    auto* linear = dynamic_cast<RVDMutableAngleGradient*>(downFill.fill.get());
    ASSERT_TRUE(linear);
    // The line runs from the top left to the bottom left. Going down the box counts as a negative
    // angle, hence minus a quarter turn.
    EXPECT_DOUBLE_EQ(linear->gradientAngle(), -std::numbers::pi / 2);
    EXPECT_EQ(linear->gradientStops().size(), 2u);

    Ref<PFSPropertySet> radial = css(
        "background-image: -webkit-gradient(radial, 50% 50%, 0, 50% 50%, 30pt, color-stop(0, red), color-stop(1, blue));"
        "background-size: 200pt 100pt");
    const G::MappedFill radialFill = G::mapCssBackgroundFromStyleProperties_contentState(radial.get(), nullptr);
    auto* round = dynamic_cast<RVDMutableTransformGradient*>(radialFill.fill.get());
    ASSERT_TRUE(round);
    // The percentages of a radial gradient are resolved against background-size: 50% 50% of 200 ×
    // 100 is the centre (100, 50). Without that size there is nothing to resolve them against,
    // which is why the same gradient fails below.
    EXPECT_EQ(round->baseNaturalSize().width, 200);
    EXPECT_DOUBLE_EQ(round->startPoint().x, 100);
    EXPECT_DOUBLE_EQ(round->startPoint().y, 50);
    // The end point lies one radius from the centre, in the direction of the box's diagonal:
    // atan(100 / 200) is about 26.57 degrees, so x is 100 + 30 × 0.894, about 126.8.
    const double theta = std::atan(100.0 / 200);
    EXPECT_DOUBLE_EQ(round->endPoint().x, 100 + 30 * std::cos(theta));

    // Too few arguments, or a radial one without a size: no gradient, so no fill.
    for (const char* bad : {"background-image: -webkit-gradient(linear, 0% 0%)",
                            "background-image: -webkit-gradient(radial, 50% 50%, 0, 50% 50%, 30pt, color-stop(0, red), color-stop(1, blue))",
                            "background-image: -webkit-gradient(conic, 0% 0%, 0% 100%, color-stop(0, red), color-stop(1, blue))"})
        EXPECT_TRUE(G::mapCssBackgroundFromStyleProperties_contentState(css(bad).get(), nullptr).none) << bad;

    // Stops are bounded and their offsets held to 0 to 1.
    std::string many = "background-image: -webkit-gradient(linear, 0% 0%, 100% 0%";
    // Offsets of 5 must come back as 1 and those of -1 as 0. The 300 entries have to outnumber
    // kMaxStops for the size check to prove a limit, so raise the count if that constant ever
    // grows past it.
    for (int i = 0; i < 300; ++i) many += ", color-stop(" + std::to_string(i % 3 == 0 ? 5 : -1) + ", red)";
    const G::MappedFill manyFill = G::mapCssBackgroundFromStyleProperties_contentState(css(many + ")").get(), nullptr);
    auto* bounded = dynamic_cast<RVDGradient*>(manyFill.fill.get());
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->gradientStops().size(), RVDGradient::kMaxStops);
    for (const auto& stop : bounded->gradientStops()) EXPECT_TRUE(stop->fraction() == 0 || stop->fraction() == 1) << stop->fraction();
}

// The definitions are read once into the state's cache, and the url(#id) lookups that follow
// depend on that, so the reading has to come first.
TEST(PFXGraphicStyle, FillsAndMarkersFromSvgDefinitions) {
    pfxstyles::Package book(pfxstyles::Package::Entries{
        {"OPS/defs.svg",
         svg("<linearGradient id=\"g\"><stop offset=\"0.5\" stop-color=\"red\"/><stop offset=\"50%\" stop-color=\"blue\"/>"
             "</linearGradient>"
             "<radialGradient id=\"r\" fx=\"50%\" fy=\"25%\" r=\"50%\" baseNaturalSize=\"200pt,100pt\"><stop offset=\"0\"/>"
             "<stop offset=\"1\"/></radialGradient>"
             "<radialGradient id=\"boxed\" r=\"25%\"><stop offset=\"0\"/><stop offset=\"1\"/></radialGradient>"
             "<marker id=\"solid\" refX=\"10\" refY=\"5\"><path d=\"M0 0 L10 5 L0 10 Z\"/></marker>"
             "<marker id=\"open\"><path d=\"M0 0 L10 5 L0 10\" fill=\"none\"/></marker>"
             "<marker id=\"builtin\" markerId=\"filled circle\"><path d=\"M0 0 L1 1\"/></marker>"
             "<pattern id=\"p\" fillTechnique=\"scaleToFit\" tintColor=\"red\"><image xlink:href=\"img.png\"/></pattern>"
             "<pattern id=\"abs\"><image xlink:href=\"/OPS/img.png\"/></pattern>"
             "<pattern id=\"climb\"><image xlink:href=\"../../../etc/passwd\"/></pattern>")},
        {"OPS/img.png", "image bytes"}});
    PFXHtmlReaderState* state = book.state.get();
    {
        OBLogCapture capture;
        // The reading succeeds as a whole although the patterns "abs" and "climb" are refused: a
        // bad image reference costs its own definition and not the rest of the file.
        ASSERT_TRUE(PFXSvgDefs::readSvgDefinitionsFromEntry_readerState("defs.svg", state));
        EXPECT_TRUE(capture.contains("leaves the package"));
    }
    const G::MappedFill defined = G::mapFillFromStyleProperties_contentState(css("fill: url(#g)").get(), state);
    auto* gradient = dynamic_cast<RVDGradient*>(defined.fill.get());
    ASSERT_TRUE(gradient);
    // The offsets "0.5" and "50%" are two spellings of the same position, so both stops must land
    // on 0.5.
    for (const auto& stop : gradient->gradientStops()) EXPECT_EQ(stop->fraction(), 0.5);

    auto* radial = dynamic_cast<RVDMutableTransformGradient*>(state->svgDefinitionCache()["r"].get());
    ASSERT_TRUE(radial);
    EXPECT_DOUBLE_EQ(radial->startPoint().x, 100);
    EXPECT_DOUBLE_EQ(radial->startPoint().y, 25);
    // The radius of 50% is laid along the 45 degree diagonal: 0.5 × 0.7071 is 0.35355 on each
    // axis. Scaled by the natural size of 200 × 100, the end point is about (170.7, 60.4),
    // measured from the focus at (100, 25).
    EXPECT_NEAR(radial->endPoint().x, (0.5 + 0.35355339) * 200, 1e-6);
    EXPECT_NEAR(radial->endPoint().y, (0.25 + 0.35355339) * 100, 1e-6);
    EXPECT_FALSE(dynamic_cast<RVDMutableTransformGradient*>(state->svgDefinitionCache()["boxed"].get()))
        << "without a natural size the gradient keeps its box geometry";

    struct Marker { const char* css; bool found, filled; };
    // A path marker is filled unless its path says fill="none". An id with no definition gives
    // null, not a default line end.
    for (const Marker& m : {Marker{"marker-end: url(#solid)", true, true}, Marker{"marker-start: url(#open)", true, false},
                            Marker{"marker-end: url(#builtin)", true, true}, Marker{"marker-end: url(#nobody)", false, false}}) {
        // The property name is cut from the row's own CSS, so the name asked for and the name
        // declared can't drift apart.
        const std::string property = std::string(m.css).substr(0, std::string(m.css).find(':'));
        Ref<RVDLineEnd> end = G::mapMarkerProperty_fromStyleProperties_contentState(property, css(m.css).get(), state);
        EXPECT_EQ(bool(end), m.found) << m.css;
        if (end) {
            EXPECT_EQ(end->isFilled(), m.filled) << m.css;
        }
    }
    // A markerId takes precedence as the identifier, whatever path the marker also carries.
    EXPECT_EQ(G::mapMarkerProperty_fromStyleProperties_contentState("marker-end", css("marker-end: url(#builtin)").get(), state)
                  ->identifier(),
              "filled circle");

    auto* pattern = dynamic_cast<RVDMutableImageFill*>(state->svgDefinitionCache()["p"].get());
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->technique(), RVDImageFillTechniqueScaleToFit);
    EXPECT_TRUE(pattern->tintColor());
    // Asked with count because indexing a standard map would insert the missing key and hide
    // whether the reader had stored one.
    EXPECT_EQ(state->svgDefinitionCache().count("abs"), 0u);
    EXPECT_EQ(state->svgDefinitionCache().count("climb"), 0u);

    struct Fill { const char* css; bool said, none, colour; };
    // An unknown id and an unreadable colour count as nothing said, not as "none". The difference
    // matters when writing: "none" is recorded as a value, while nothing said leaves the map
    // untouched.
    for (const Fill& f : {Fill{"fill: none", true, true, false}, Fill{"fill: #ff0000", true, false, true},
                          Fill{"fill: red", true, false, true}, Fill{"fill: url(#nobody)", false, false, false},
                          Fill{"fill: notacolour", false, false, false}, Fill{"color: red", false, false, false}}) {
        G::MappedFill fill = G::mapFillFromStyleProperties_contentState(css(f.css).get(), state);
        EXPECT_EQ(fill.isSaid(), f.said) << f.css;
        EXPECT_EQ(fill.none, f.none) << f.css;
        EXPECT_EQ(bool(dynamic_cast<RVDColorFill*>(fill.fill.get())), f.colour) << f.css;
    }
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    G::mapFillFromStyleProperties_contentState(css("fill: none").get(), state).writeToPropertyMap(map.get(), 516);
    // An explicit "none" must stay visible in the map as a null marker, which an absent property
    // would not show.
    EXPECT_TRUE(map->holdsNullMarkerForProperty(516));
}

// With a book whose description answers isEpub, the background properties take the place of
// `fill`. A plain background wins over the popover one, and "fill: red" leaves nothing said:
// neither a colour nor "none".
TEST(PFXGraphicStyle, AReflowableBookFillsFromItsBackgroundOrPopoverBackground) {
    TReflowableBook::registerOnce();
    pfxstyles::Package book(pfxstyles::Package::Entries{});
    // The description must be in place before the first mapping, since it is what turns the lookup
    // from `fill` to the backgrounds.
    book.root->setBookDescription(adopt(new TReflowableBook()));
    PFXHtmlReaderState* state = book.state.get();
    struct Case { const char* css; bool colour, none; };
    for (const Case& c : {Case{"-folians-popover-background: #00ff00", true, false}, Case{"background: none", false, true},
                          Case{"background: red; -folians-popover-background: none", true, false},
                          Case{"fill: red", false, false}}) {
        G::MappedFill fill = G::mapFillFromStyleProperties_contentState(css(c.css).get(), state);
        EXPECT_EQ(bool(dynamic_cast<RVDColorFill*>(fill.fill.get())), c.colour) << c.css;
        EXPECT_EQ(fill.none, c.none) << c.css;
    }
}

// At 144 pixels an inch a pixel is half a point, so the 10 × 20 image fills at 5 × 10. The image
// without a recorded density leaves the fill size at zero.
TEST(PFXGraphicStyle, ImageFillsOfDenseImagesFillAtTheirSizeInPoints) {
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/dense.png", png(true)}, {"OPS/plain.png", png(false)}});
    for (const auto& [name, width, height] : {std::tuple{"OPS/dense.png", 5.0, 10.0}, std::tuple{"OPS/plain.png", 0.0, 0.0}}) {
        // The leading slash makes this a path from the package root, a form this call accepts
        // although book references starting with a slash are refused.
        Ref<RVPData> data = book.state->imageDataForUri(std::string("/") + name);
        ASSERT_TRUE(data) << name;
        Ref<RVDMutableImageFill> fill =
            G::newImageFillWithImageData_technique_tintColor_contentState(data.get(), 2, nullptr, book.state.get());
        ASSERT_TRUE(fill);
        // The package of the fixture is of the current version, past 1.01.
        if (book.state->orivanePubVersion() >= double(1.01f)) {
            // The sizes are checked just for versions that have the rule. The limit is the float
            // 1.01 widened to double, slightly below the double 1.01, so a version held in either
            // precision passes.
            EXPECT_EQ(fill->fillSize().width, width) << name;
            EXPECT_EQ(fill->fillSize().height, height) << name;
        }
    }
    EXPECT_FALSE(G::newImageFillWithImageData_technique_tintColor_contentState(nullptr, 2, nullptr, book.state.get()));
}

// Follows a frame name from the stroke property to a bundle in the package, then tries the ways a
// name could lead out of it: climbing, absolute paths, schemes, links and excessive length.
TEST(PFXGraphicStyle, FrameStrokesOpenBundlesOnlyInsideThePackage) {
    const std::string index = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>corner</key><string>c.png</string>"
                              "<key>climb</key><string>../x.png</string></dict></plist>";
    // Each bundle is a folder with an index.plist that maps keys to image files. x.png really
    // exists beside Gold, so the "climb" key fails because of where it points and not because the
    // file is missing.
    pfxstyles::Package book(pfxstyles::Package::Entries{{"OPS/frames/Gold/index.plist", index},
                                                        {"OPS/frames/Gold/c.png", "corner"},
                                                        {"OPS/frames/x.png", "beside the bundle"},
                                                        {"OPS/art/deep/Silver/index.plist", index}});
    PFXHtmlReaderState* state = book.state.get();
    Ref<RVDStroke> stroke =
        G::mapStrokeFromStyleProperties_contentState(css("-folians-stroke: frame \"frames/Gold\" 0.5").get(), state);
    auto* frame = dynamic_cast<RVDFrame*>(stroke.get());
    ASSERT_TRUE(frame);
    // The number after the name is the asset scale. It belongs to the stroke and not to the spec,
    // which is how strokes of scale 0.5 and 2 can share one spec below.
    EXPECT_EQ(frame->assetScale(), 0.5);
    Ref<RVDFrameSpec> spec = frame->spec();
    EXPECT_EQ(spec->frameName(), "Gold");
    EXPECT_TRUE(spec->p_imageDataForKey("corner"));
    EXPECT_FALSE(spec->p_imageDataForKey("climb")) << "an index naming a file beside the bundle";
    // A second element naming the same frame file reuses its frame spec.
    Ref<RVDStroke> again =
        G::mapStrokeFromStyleProperties_contentState(css("stroke: red; -folians-stroke: frame \"frames/Gold\" 2").get(), state);
    EXPECT_EQ(dynamic_cast<RVDFrame*>(again.get())->spec(), spec);
    // The frame's name is the last component of the path, however deep the bundle lies.
    EXPECT_EQ(G::frameSpecWithUri_contentState("art/deep/Silver", state)->frameName(), "Silver") << "a nested bundle";
    EXPECT_EQ(G::frameSpecWithUri_contentState("frames/Chrome", state)->frameName(), "Chrome") << "the engine's own";

    // Out of the package: nothing, logged.
    std::filesystem::create_directories(book.temp->path() + "/Outside");
    // The target gets a valid index before it is linked, so a refusal can only come from where the
    // link leads. The link's own path looks harmless, as it lies inside OPS/frames.
    book.write("../Outside/index.plist", index);
    std::filesystem::create_directory_symlink(book.temp->path() + "/Outside", book.folder + "/OPS/frames/Linked");
    for (const char* uri : {"../../../Outside", "/OPS/frames/Gold", "file:///OPS/frames/Gold"}) {
        OBLogCapture capture;
        EXPECT_FALSE(G::frameSpecWithUri_contentState(uri, state)) << uri;
        EXPECT_TRUE(capture.contains("leaves the package")) << uri;
    }
    EXPECT_FALSE(G::frameSpecWithUri_contentState("frames/Linked", state)) << "a link leading out of the package";
    {
        // A path of megabytes is not resolved: one short line says so.
        OBLogCapture capture;
        std::string long_(10u << 20, 'a');
        // Puts a slash at every odd position, giving "a/a/a/…" with over five million components,
        // the costly case for a resolver that splits and joins them.
        for (size_t i = 1; i < long_.size(); i += 2) long_[i] = '/';
        EXPECT_FALSE(G::frameSpecWithUri_contentState(long_, state));
        ASSERT_EQ(capture.records().size(), 1u);
        // The message must stay short as well, so the refused reference can't be echoed whole into
        // the log.
        EXPECT_LT(capture.records()[0].message.size(), 400u);
        EXPECT_TRUE(capture.contains("names no entry"));
        // The limit is inclusive: a reference of exactly 4096 bytes still resolves.
        EXPECT_TRUE(G::packagePathForBookReference(std::string(G::kMaximumReferenceBytes, 'a'), "OPS/c.xhtml", "Image"));
    }
    // At the level of the stroke, a refused frame shows up as the empty stroke, keeping the
    // promise that the mapping does not return null.
    EXPECT_TRUE(G::mapStrokeFromStyleProperties_contentState(css("-folians-stroke: frame \"../../../Outside\" 1").get(), state)
                    ->isNullStroke());
}
