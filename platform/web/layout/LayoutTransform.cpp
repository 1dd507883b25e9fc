/*
 * Turns a style's transform text into one affine matrix for a box. transformOf tokenizes the text,
 * lets function build a matrix from each function's arguments, combines them, and wraps the result
 * in moves to and from the transform origin. lengthOf reads the numbers for both the arguments and
 * the origin. An unreadable argument or function drops the whole transform, while an unreadable
 * origin falls back to the centre.
 */
#include "platform/web/layout/LayoutTransform.h"
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSTokenizer.h"
#include <cmath>
#include <string>
#include <vector>

namespace {

// A length in px (percentages of `base`), or an angle in radians.
std::optional<double> lengthOf(const CSSToken& t, double base, double em) {
    // Lengths and angles come back as plain numbers with nothing to tell them apart, so the caller
    // decides what they mean: "12pt" gives 16, "180deg" gives 3.14159.
    const std::string unit = CSSShorthands::asciiLowercase(t.unit);
    if (t.type == CSSTokenType::Percentage) return t.number * base / 100;
    if (t.type == CSSTokenType::Number) return t.number;
    if (t.type != CSSTokenType::Dimension) return std::nullopt;
    if (unit == "px") return t.number;
    if (unit == "em" || unit == "rem") return t.number * em;
    if (unit == "pt") return t.number * 4 / 3;
    if (unit == "deg") return t.number * M_PI / 180;
    if (unit == "rad") return t.number;
    if (unit == "grad") return t.number * M_PI / 200;
    if (unit == "turn") return t.number * 2 * M_PI;
    return std::nullopt;
}

// Quarter turns come out exact: cos 90° is 0, not 6e-17.
double exact(double v) { return std::abs(v - std::round(v)) < 1e-12 ? std::round(v) : v; }

// One function's transform, given its arguments (x-axis percentages of the width, y of the height).
std::optional<GFAffineTransform> function(const std::string& name, const std::vector<CSSToken>& args, GFRect box, double em) {
    std::vector<double> v;
    for (size_t i = 0; i < args.size(); ++i) {
        // Percentages in the first argument are of the width and in later ones of the height,
        // which suits translate's x and y.
        auto n = lengthOf(args[i], i == 0 ? box.size.width : box.size.height, em);
        if (!n) return std::nullopt;
        v.push_back(*n);
    }
    // An omitted second argument depends on the function: translate(10px) moves y by 0, while
    // scale(2) scales y by 2 as well.
    auto arg = [&](size_t i, double fallback) { return i < v.size() ? v[i] : fallback; };
    if (v.empty()) return std::nullopt;
    if (name == "matrix" && v.size() == 6) return GFAffineTransformMake(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (name == "translate") return GFAffineTransformMakeTranslation(v[0], arg(1, 0));
    if (name == "translatex") return GFAffineTransformMakeTranslation(v[0], 0);
    // Read again, because the loop above took the percentage of the width: in a 200 × 100 box, 50%
    // is 100 there and 50 here.
    if (name == "translatey") return GFAffineTransformMakeTranslation(0, lengthOf(args[0], box.size.height, em).value_or(0));
    if (name == "scale") return GFAffineTransformMakeScale(v[0], arg(1, v[0]));
    if (name == "scalex") return GFAffineTransformMakeScale(v[0], 1);
    if (name == "scaley") return GFAffineTransformMakeScale(1, v[0]);
    // The functions left take angles, which lengthOf has already turned into radians.
    const double cos = exact(std::cos(v[0])), sin = exact(std::sin(v[0]));
    if (name == "rotate") return GFAffineTransformMake(cos, sin, -sin, cos, 0, 0);
    if (name == "skew") return GFAffineTransformMake(1, std::tan(arg(1, 0)), std::tan(v[0]), 1, 0, 0);
    if (name == "skewx") return GFAffineTransformMake(1, 0, std::tan(v[0]), 1, 0, 0);
    if (name == "skewy") return GFAffineTransformMake(1, std::tan(v[0]), 0, 1, 0, 0);
    return std::nullopt;
}

// "left", "center", "30%", "4px": along one axis of the box.
double originAlong(const std::string& word, double size, double em) {
    if (word == "left" || word == "top") return 0;
    if (word == "right" || word == "bottom") return size;
    if (word == "center") return size / 2;
    const auto tokens = CSSTokenizer::tokenize(CSSTokenizer::preprocess(word));
    // A word that is no length counts as the centre.
    return lengthOf(tokens.front(), size, em).value_or(size / 2);
}

}  // namespace

std::optional<GFAffineTransform> LayoutTransform::transformOf(const ComputedStyle* style, GFRect box) {
    // The style is read without a check, so it must not be null.
    const std::string& text = style->rare().transform;
    if (text.empty() || text == "none") return std::nullopt;
    const double em = style->fontSize();
    const auto tokens = CSSTokenizer::tokenize(CSSTokenizer::preprocess(text));
    std::vector<GFAffineTransform> functions;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type == CSSTokenType::Whitespace || tokens[i].type == CSSTokenType::EndOfFile) continue;
        if (tokens[i].type != CSSTokenType::Function) return std::nullopt;
        const std::string name = CSSShorthands::asciiLowercase(tokens[i].value);
        std::vector<CSSToken> args;
        // Stops on the closing parenthesis, which the outer loop's ++i then steps over. A nested
        // function such as calc() lands among the arguments, where lengthOf refuses it and so the
        // whole transform.
        for (++i; i < tokens.size() && tokens[i].type != CSSTokenType::RightParen; ++i)
            if (tokens[i].type != CSSTokenType::Whitespace && tokens[i].type != CSSTokenType::Comma) args.push_back(tokens[i]);
        auto f = function(name, args, box, em);
        if (!f) return std::nullopt;
        functions.push_back(*f);
    }
    // The rightmost function applies first.
    GFAffineTransform t = GFAffineTransformIdentity;
    // "translate(10px) scale(2)" takes x = 5 to 10 and then to 20; the opposite order would give
    // 30.
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) t = GFAffineTransformConcat(t, *it);
    // About the origin: the box's centre unless transform-origin says.
    double ox = box.size.width / 2, oy = box.size.height / 2;
    const auto words = CSSShorthands::splitWords(style->rare().transformOrigin);
    // Keywords may come in either order ("top left"); lengths are x then y.
    const bool swapped = !words.empty() && (words[0] == "top" || words[0] == "bottom" || (words.size() > 1 && (words[1] == "left" || words[1] == "right")));
    if (!words.empty()) (swapped ? oy : ox) = originAlong(words[0], swapped ? box.size.height : box.size.width, em);
    if (words.size() > 1) (swapped ? ox : oy) = originAlong(words[1], swapped ? box.size.width : box.size.height, em);
    // So far the origin is relative to the box: for a 200 × 100 box at (100, 50), the centre (100,
    // 50) becomes (200, 100).
    ox += box.origin.x, oy += box.origin.y;
    // Brings the origin to (0, 0), transforms, and moves back, so the origin itself stays in place
    // under a rotation or a scale.
    return GFAffineTransformConcat(GFAffineTransformConcat(GFAffineTransformMakeTranslation(-ox, -oy), t), GFAffineTransformMakeTranslation(ox, oy));
}

