#pragma once
// "paginate": a text file's paragraphs as one content node's body, laid out on
// pages of one body box through the paginated page controller, or answered from
// the book's pagination cache file when an asset ID names one.

class ToolArguments;

int foliansTextbookPaginate(ToolArguments& args);
