/*
 * Parses SVG path data and a single transform function into a bezier path for the enclosing marker
 * or clip path. end() drives it: the outline is built first, then transformed, then handed to the
 * parent found by its class. The parser keeps the current point, the start of the subpath and the
 * last cubic control point between commands, and on bad input it stops and keeps the segments
 * drawn so far.
 */
#include "app/import/styles/PFXDefPath.h"

#include "app/import/styles/PFXClipPath.h"
#include "app/import/styles/PFXMarker.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

OB_REGISTERS(PFXDefPath);

namespace {

// The numbers of the text in order, whatever separates them.
std::vector<double> numbersIn(std::string_view text) {
    std::vector<double> out;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    const char* at = copy.c_str();
    while (*at) {
        char* end = nullptr;
        const double v = std::strtod(at, &end);
        // No number starts here, so one character is skipped; without that step the loop would
        // never end. "(10, 20)" yields 10 and 20.
        if (end == at) {
            ++at;
            continue;
        }
        out.push_back(v);
        at = end;
    }
    return out;
}

GFAffineTransform transformOf(std::string_view text) {
    GFAffineTransform t;
    const size_t open = text.find('(');
    // Reading starts at the parenthesis; a text without one has no numbers and leaves the
    // transform at its default.
    const std::vector<double> n = numbersIn(open == std::string_view::npos ? std::string_view() : text.substr(open));
    // A matrix needs exactly six numbers. "translate(5)" moves by 5 and 0, while "scale(2)" scales
    // both axes by 2.
    if (text.substr(0, 6) == "matrix" && n.size() == 6) t = {n[0], n[1], n[2], n[3], n[4], n[5]};
    else if (text.substr(0, 9) == "translate" && !n.empty()) t.tx = n[0], t.ty = n.size() > 1 ? n[1] : 0;
    else if (text.substr(0, 5) == "scale" && !n.empty()) t.a = n[0], t.d = n.size() > 1 ? n[1] : n[0];
    return t;
}

}  // namespace

Ref<RVDBezierPath> PFXDefPath::bezierPathFromPathData(std::string_view data) {
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    GFPoint current{0, 0}, start{0, 0}, lastControl{0, 0};
    char command = 0, previous = 0;
    size_t at = 0;
    // Reads one number and moves `at` past it. On failure `at` rests at the offending character,
    // though separators before it are consumed.
    auto number = [&](double* out) {
        while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == ',')) ++at;
        // A letter begins the next command, so the current one has run out of numbers.
        if (at >= data.size() || std::isalpha(static_cast<unsigned char>(data[at]))) return false;
        // Copies at most 64 characters for strtod, so that a long path is not copied to its end
        // for every number.
        const std::string rest(data.substr(at, 64));
        char* end = nullptr;
        *out = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) return false;
        at += size_t(end - rest.c_str());
        return true;
    };
    // Relative coordinates count from `current`, which the curve commands change only after
    // reading all their points.
    auto point = [&](GFPoint* p, bool relative) {
        double x = 0, y = 0;
        if (!number(&x) || !number(&y)) return false;
        *p = relative ? GFPoint{current.x + x, current.y + y} : GFPoint{x, y};
        return true;
    };
    while (at < data.size()) {
        while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == ',')) ++at;
        if (at >= data.size()) break;
        // Without a new letter the last command repeats: "L 10 10 20 20" draws two lines.
        if (std::isalpha(static_cast<unsigned char>(data[at]))) command = data[at++];
        // Path data starts with a move.
        if (!command || (path->isEmpty() && std::toupper(static_cast<unsigned char>(command)) != 'M')) break;
        const bool relative = std::islower(static_cast<unsigned char>(command));
        GFPoint p, c1, c2;
        double v = 0;
        bool ok = true;
        switch (std::toupper(static_cast<unsigned char>(command))) {
            case 'M':
                // Further pairs after a move are lines, so "M 0 0 10 0 10 10" is one move and two
                // lines. `start` is kept for the closing command.
                if ((ok = point(&p, relative))) path->moveToPoint(p), current = start = p, command = relative ? 'l' : 'L';
                break;
            case 'L':
                if ((ok = point(&p, relative))) path->lineToPoint(p), current = p;
                break;
            case 'H':
                if ((ok = number(&v))) current.x = relative ? current.x + v : v, path->lineToPoint(current);
                break;
            case 'V':
                if ((ok = number(&v))) current.y = relative ? current.y + v : v, path->lineToPoint(current);
                break;
            case 'C':
                if ((ok = point(&c1, relative) && point(&c2, relative) && point(&p, relative)))
                    path->curveToPoint_controlPoint1_controlPoint2(p, c1, c2), lastControl = c2, current = p;
                break;
            case 'S':
                // The first control point mirrors the previous cubic's second one about the
                // current point: current (10, 10) and control (8, 6) give (12, 14). After any
                // other command it is the current point itself.
                c1 = (previous == 'C' || previous == 'S') ? GFPoint{2 * current.x - lastControl.x, 2 * current.y - lastControl.y} : current;
                if ((ok = point(&c2, relative) && point(&p, relative)))
                    path->curveToPoint_controlPoint1_controlPoint2(p, c1, c2), lastControl = c2, current = p;
                break;
            case 'Q': {
                GFPoint q;
                if ((ok = point(&q, relative) && point(&p, relative))) {
                    // A quadratic curve as the cubic of the same shape.
                    c1 = {current.x + 2.0 / 3 * (q.x - current.x), current.y + 2.0 / 3 * (q.y - current.y)};
                    // Both controls lie two thirds of the way to `q`: from (0, 0) through (3, 3)
                    // to (6, 0) they are (2, 2) and (4, 2).
                    c2 = {p.x + 2.0 / 3 * (q.x - p.x), p.y + 2.0 / 3 * (q.y - p.y)};
                    path->curveToPoint_controlPoint1_controlPoint2(p, c1, c2), current = p;
                }
                break;
            }
            case 'Z':
                path->closePath(), current = start;
                // Closing reads no numbers, so repeating it would loop forever on a stray digit.
                // Clearing the command makes a new letter necessary.
                command = 0;
                break;
            default: ok = false;
        }
        if (!ok) break;
        // After a move this records a line, as `command` has already changed.
        previous = char(std::toupper(static_cast<unsigned char>(command ? command : 'Z')));
    }
    return path->isEmpty() ? nullptr : path;
}

void PFXDefPath::end() {
    Ref<RVDBezierPath> path = bezierPathFromPathData(valueForAttributeName("d").value_or(""));
    if (!path) return;
    if (std::optional<std::string> transform = valueForAttributeName("transform"); transform && !transform->empty())
        path = path->pathByApplyingTransform(transformOf(*transform));
    if (auto* marker = dynamic_cast<PFXMarker*>(parent())) {
        marker->setBezierPath(path);
        // A missing `fill` is an empty optional, which differs from "none" and so counts as
        // filled.
        marker->setFilled(valueForAttributeName("fill") != std::optional<std::string>("none"));
    } else if (auto* clip = dynamic_cast<PFXClipPath*>(parent())) {
        clip->setBezierPath(path);
    }
}

void PFXDefPath::obRegister(OBRegistry& r) { r.def<PFXDefPath, PFXSvgElement>("PFXDefPath").factory(nullptr); }
