#pragma once
// "css": one style sheet of a package parsed by the textbook's CSS engine, its
// imports read within the package, printed as the rules, fonts and pages it gave.

class ToolArguments;

int foliansTextbookCss(ToolArguments& args);
