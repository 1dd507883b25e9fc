#pragma once
// A fill of one colour. The named fills (black, white, red…) are made once and
// compare equal to any fill of the same colour.

#include "platform/frameworks/rvreading/values/RVDFill.h"

class RVDColorFill : public RVDFill {
public:
    static Ref<RVDColorFill> colorWithColor(RVUColor* color);  // "colorWithColor:"; null without a colour
    static Ref<RVDColorFill> blackColor();
    static Ref<RVDColorFill> whiteColor();
    static Ref<RVDColorFill> grayColor();
    static Ref<RVDColorFill> redColor();
    static Ref<RVDColorFill> greenColor();
    static Ref<RVDColorFill> blueColor();
    static Ref<RVDColorFill> cyanColor();
    static Ref<RVDColorFill> yellowColor();
    static Ref<RVDColorFill> magentaColor();
    static Ref<RVDColorFill> orangeColor();
    static Ref<RVDColorFill> purpleColor();
    ~RVDColorFill() override;

    Ref<RVUColor> color() const;  // "color"
    int32_t fillType() const override { return RVDFillTypeColor; }
    Ref<RVUColor> referenceColor() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

private:
    explicit RVDColorFill(Ref<RVUColor> color);
    Ref<RVUColor> _color;
};
