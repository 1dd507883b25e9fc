#pragma once
// "flow": a text file's paragraphs as one content node in flow (one tall page
// whose body is cut into chunks), laid out once around an anchor, or with
// --all on through the background timer's steps until every chunk is laid out.

class ToolArguments;

int foliansTextbookFlow(ToolArguments& args);
