#pragma once
// "glossary": a package's glossary as the book's search and glossary views see it. Without a term, every
// entry the navigation made ({"entries": [{"term", "path"}]}); with one, that entry's page read from the package
// ({"entry": {"header", "definition"}}). A term the glossary lacks exits 1.

class ToolArguments;

int foliansTextbookGlossary(ToolArguments& args);
