#pragma once
// The picture-book and PDF readers' layout values, by the context's width size
// class (and, in regular width, its orientation), through the configuration
// system. The context (a view or view controller) is held weakly and read
// afresh at each question (the store's cache would keep the first answer
// whatever the context), so a rotation or a split screen changes the answers.
//
//                               compact width   regular portrait   regular landscape
//   sideContentInset                  16              40                 40
//   tocButtonImageEdgeInsets      (0, 0, 0, 8)    (0, 0, 0, 12)      (0, 0, 0, 12)
//   resumeButtonTitleEdgeInsets   (0, 8, 0, 0)    (0, 12, 0, 0)      (0, 12, 0, 0)
//   tapToTurnWidth                    80             110                 82
//   singlePagePadding                 30              60                 60

#include "app/reader/shell/controls/FLThumbnailBookViewConfiguring.h"
#include "platform/core/OBObject.h"

#include <string_view>

class OBRegistry;
class VXConfiguration;

class FLThumbnailBookViewConfiguration : public OBObject, public FLThumbnailBookViewConfiguring {
public:
    // "initWithContext:"
    static Ref<FLThumbnailBookViewConfiguration> makeWithContext(OBObject* context);
    ~FLThumbnailBookViewConfiguration() override;

    Ref<OBObject> context() const { return _context.lock(); }

    GFFloat sideContentInset() override;
    GFEdgeInsets tocButtonImageEdgeInsets() override;
    GFEdgeInsets resumeButtonTitleEdgeInsets() override;
    GFFloat tapToTurnWidth() override;
    GFFloat singlePagePadding() override;

    // The table of values behind this instance.
    VXConfiguration* configuration() const noexcept { return _configuration.get(); }

    static void obRegister(OBRegistry&);

private:
    FLThumbnailBookViewConfiguration() = default;

    GFFloat floatValue(std::string_view key);
    GFEdgeInsets insetsValue(std::string_view key);

    Weak<OBObject> _context;
    Ref<VXConfiguration> _configuration;
};
