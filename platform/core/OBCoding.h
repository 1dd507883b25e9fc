#pragma once
// The coding protocols. An object that archives itself adopts OBCoding: it
// writes its state by key in encodeWithCoder and reads it back in
// initWithCoder, which the unarchiver calls on a fresh instance made by the
// class's factory (false: the object could not be read). OBSecureCoding adds the
// class method "supportsSecureCoding"; a secure unarchiver only makes classes
// that adopt it and that the caller expects. A class registers the protocol and
// both messages:
//
//     r.def<TNote, OBObject>("TNote")
//         .adopts("OBSecureCoding")
//         .exposed("encodeWithCoder:", &TNote::encodeWithCoder)
//         .exposed("initWithCoder:", &TNote::initWithCoder)
//         .classMethod("supportsSecureCoding", &TNote::supportsSecureCoding);

class OBCoder;

class OBCoding {
public:
    virtual ~OBCoding() = default;
    virtual void encodeWithCoder(OBCoder* coder) = 0;
    virtual bool initWithCoder(OBCoder* coder) = 0;
};

class OBSecureCoding : public OBCoding {
public:
    static bool supportsSecureCoding() { return true; }
};
