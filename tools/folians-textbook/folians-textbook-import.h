#pragma once
// "fixture", "structure", "cfi", "content" and "read": the textbook importer's probes. A
// fixture package written from the one builder; a package's structure read into a
// real document root; a CFI resolved against a package; one content node loaded, and
// one node's layout printed with its resolved styles, the book's fonts, and its drawables,
// tables, pages and anchors.

class ToolArguments;

int foliansTextbookFixture(ToolArguments& args);
int foliansTextbookStructure(ToolArguments& args);
int foliansTextbookCfi(ToolArguments& args);
int foliansTextbookContent(ToolArguments& args);
int foliansTextbookRead(ToolArguments& args);
