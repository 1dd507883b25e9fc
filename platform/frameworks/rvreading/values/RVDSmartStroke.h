#pragma once
// A stroke drawn from a named art (brush, pencil, calligraphy…) instead of a plain
// line. The name comes from books: letters, digits, '.', '-' and '_' only, at most
// 64 of them, since it names the art and its spoken name.

#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <string>

class RVDSmartStroke : public RVDStroke {
public:
    static constexpr size_t kMaxNameLength = 64;

    // "strokeWithName:color:width:"; null for a name that is not an art's.
    static Ref<RVDSmartStroke> strokeWithName_color_width(const std::string& name, RVUColor* color, double width);
    static bool isValidStrokeName(const std::string& name);
    // "classForName:": the kind of smart stroke the engine draws that art with ("RVDBrushStroke",
    // "RVDCalligraphyStroke"); the plain stroke's class for an art it does not have.
    static OBClass* classForName(const std::string& name);
    // The art names the engine has.
    static bool isKnownArtName(const std::string& name);

    const std::string& strokeName() const noexcept { return _name; }  // "strokeName"

    static void obRegister(OBRegistry&);

protected:
    RVDSmartStroke(const RVDStroke& line, std::string name) : RVDStroke(line), _name(std::move(name)) {}
    // A stroke of kind S with the plain stroke's colour and width.
    template <class S>
    static Ref<S> makeSmartStroke(const std::string& name, RVUColor* color, double width) {
        if (!isValidStrokeName(name)) return nullptr;
        return adopt(new S(*strokeWithColor_width(color, width), name));
    }

private:
    std::string _name;
};
