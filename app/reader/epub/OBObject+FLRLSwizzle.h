#pragma once
// The themed dictionary's hooks on the dictionary's inner screens (category "FLRLSwizzle" of the root
// object): the short and long definition views, the list of dictionaries to download and the
// no-definition screen. They are found by class name, since the dictionary keeps them to itself; each
// hook runs the screen's own code first and then, while a themed dictionary shows, paints it in the
// theme's dictionary colours. With no themed dictionary they change nothing.

#include <string_view>

#include <string>

class UXView;
class OBClass;
class OBRegistry;

// Exchanges the hooks on every inner screen class registered now that has not had them yet.
// Answers how many of the hooks are installed in all.
int flrl_OBObject_swizzle();

// The first view of the class under the root: its direct subviews first, in order, then each
// subview's own tree the same way.
UXView* flrlFirstSubviewOfClass(UXView* root, const OBClass* cls);

// The user style sheet the long definition's web view gets, from the theme's style sheet colours.
std::string flrlDefinitionStyleSheet(std::string_view background, std::string_view foreground, std::string_view separator);

void flrlRegisterSwizzle(OBRegistry& r);
