#pragma once
// "fixture", "structure", "cfi" and "content": the textbook importer's probes. A
// fixture package written from the one builder; a package's structure read into a
// real document root; a CFI resolved against a package; one content node loaded.

class ToolArguments;

int foliansTextbookFixture(ToolArguments& args);
int foliansTextbookStructure(ToolArguments& args);
int foliansTextbookCfi(ToolArguments& args);
int foliansTextbookContent(ToolArguments& args);
