#pragma once
// The theme provider of a reflowable book: it answers from the reader's theme,
// and on the gray and night page themes the book's text and backgrounds are
// drawn in the theme's colours rather than its own.

#include "app/textbook/model/HXThemeProvider.h"

class OBRegistry;
class VXTheme;

class HXVynThemeProvider : public HXThemeProvider {
public:
    static Ref<HXVynThemeProvider> make() { return adopt(new HXVynThemeProvider()); }
    ~HXVynThemeProvider() override;

    VXTheme* theme() const noexcept { return _theme.get(); }
    // The same theme again changes nothing.
    void setTheme(VXTheme* theme);

    static void obRegister(OBRegistry&);

protected:
    HXVynThemeProvider();

private:
    Ref<RVUColor> impl_backgroundColor();
    Ref<RVUColor> impl_textColor();
    bool impl_forceThemeColors() { return _forceThemeColors; }
    bool impl_shouldInvertContent();
    int64_t impl_annotationPageTheme();
    int64_t impl_annotationBlendMode();

    Ref<VXTheme> _theme;
    bool _forceThemeColors = false;
};
