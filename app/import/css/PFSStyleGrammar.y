/* The textbook dialect's grammar: LALR(1), no error productions, so the first token
   the tables refuse stops the parse and what was completed before it stays. Where
   a reduction meets another the earlier production wins, and shifting wins over
   reducing; the conflicts that gives are counted below, so a new one fails the build.
   A named page's pseudo page follows its name directly: with whitespace between, the
   earlier production (the name alone) took the whitespace and the ":" was refused, so
   writing it so keeps every sheet's reading and leaves no reduce/reduce conflict (which
   a deterministic parser cannot declare).
   Semantic values are handles into the parse context's stores. */

%code requires {
#include "app/import/css/PFSParseContext.h"
#define PFSSTYLESTYPE_IS_TRIVIAL 1
#define YYSTYPE_IS_TRIVIAL 1
}

%code {
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
static int pfsstylelex(PFSSTYLESTYPE* value, PFSParseContext* ctx) { return ctx->lex(value); }
static void pfsstyleerror(PFSParseContext* ctx, const char*) { ctx->markError(); }
}

%define api.pure full
%define api.prefix {pfsstyle}
%define api.value.type {PFSSemanticValue}
%define api.token.prefix {PFSTok_}
%parse-param {PFSParseContext* ctx}
%lex-param {PFSParseContext* ctx}
%expect 30

%token S 258 CDO 259 CDC 260 INCLUDES 261 DASHMATCH 262 STRING 263 IDENT 264 HASH 265 CSSNAMESPACE_SYM 266
%token IMPORT_SYM 267 PAGE_SYM 268 NTHINSTANCE_SYM 269 SLOT_SYM 270 POSITIONEDSLOTS_SYM 271 MEDIA_SYM 272
%token FONT_FACE_SYM 273 CHARSET_SYM 274 ATKEYWORD 275 IMPORTANT_SYM 276 EXCLAMATION_KEYWORD 277 EMS 278 EXS 279
%token PX 280 CM 281 MM 282 IN 283 PT 284 PC 285 DEG 286 RAD 287 GRAD 288 MS 289 SEC 290 HZ 291 KHZ 292
%token MSO_DATETIME 293 DIMEN 294 PERCENTAGE 295 NUMBER 296 URI 297 FUNCTION 298 UNICODERANGE 299

%%

input
    : opt_s CHARSET_SYM opt_s STRING opt_s ';' opt_s stylesheet
    | opt_s stylesheet
    | %empty
    ;

stylesheet
    : comments | cssnamespace | ruleset | media | master_page | regular_page | font_face | unknown_at_rule | import
    | stylesheet comments | stylesheet ruleset | stylesheet media | stylesheet master_page | stylesheet regular_page
    | stylesheet font_face | stylesheet unknown_at_rule | stylesheet import
    ;

comments : CDO opt_s | CDC opt_s ;

cssnamespace
    : CSSNAMESPACE_SYM opt_s import1 opt_s ';' opt_s
    | CSSNAMESPACE_SYM opt_s cssnamespace_prefix opt_s import1 opt_s ';' opt_s
    ;

cssnamespace_prefix : IDENT ;

import
    : IMPORT_SYM opt_s import1 opt_s ';' opt_s              { ctx->import($3.handle, -1); }
    | IMPORT_SYM opt_s import1 opt_s mediums ';' opt_s      { ctx->import($3.handle, $5.handle); }
    ;

import1
    : STRING    { $$.handle = ctx->newString(PFSParseContext::withoutQuotes(ctx->string($1.handle))); }
    | URI       { $$.handle = ctx->newString(PFSParseContext::strippedURL(ctx->string($1.handle))); }
    ;

media
    : media_sym '{' opt_s '}' opt_s             { ctx->endMedia(); }
    | media_sym '{' opt_s rulesets '}' opt_s    { ctx->endMedia(); }
    ;

media_sym : MEDIA_SYM opt_s mediums    { ctx->beginMedia($3.handle); } ;

mediums
    : medium opt_s                          { $$.handle = ctx->newStringList($1.handle); }
    | mediums ',' opt_s medium opt_s        { ctx->appendString($1.handle, $4.handle); $$ = $1; }
    ;

medium : IDENT ;

rulesets : ruleset | rulesets ruleset ;

master_page : master_page_start opt_s '{' opt_s page_declarations '}' opt_s    { ctx->endPage(); } ;

master_page_start
    : PAGE_SYM opt_s IDENT                      { ctx->beginMasterPage($3.handle, false); }
    | PAGE_SYM opt_s IDENT pseudo_page          { ctx->beginMasterPage($3.handle, true); }
    ;

regular_page : regular_page_start opt_s '{' opt_s page_declarations '}' opt_s    { ctx->endPage(); } ;

regular_page_start : PAGE_SYM opt_s NTHINSTANCE_SYM    { ctx->beginPage(); } ;

page1 : IDENT | IDENT pseudo_page | pseudo_page ;

font_face : font_sym '{' opt_s declarations '}' opt_s    { ctx->endFontFace(); } ;

font_sym : FONT_FACE_SYM    { ctx->beginFontFace(); } ;

unknown_at_rule
    : unknown_at_sym '{' opt_s declarations '}' opt_s
    | unknown_at_sym page1 opt_s '{' opt_s declarations '}' opt_s
    ;

unknown_at_sym : ATKEYWORD opt_s ;

page_declarations
    : declarations
    | declarations opt_s slots opt_s
    | declarations opt_s positioned_slots opt_s
    | declarations opt_s slots opt_s positioned_slots opt_s
    ;

slots : slot | slots opt_s slot ;

slot : slot_start opt_s '{' opt_s declarations '}' opt_s    { ctx->endSlot(); } ;

slot_start : SLOT_SYM opt_s '(' opt_s IDENT opt_s ')'    { ctx->beginSlot($5.handle); } ;

positioned_slots
    : POSITIONEDSLOTS_SYM opt_s ':' opt_s slot_name_and_flow_list opt_s ';'    { ctx->positionSlots($5.handle); }
    | POSITIONEDSLOTS_SYM opt_s ':' opt_s ';'                                  { ctx->positionSlots(-1); }
    ;

slot_name_and_flow_list
    : slot_name_or_flow
    | slot_name_and_flow_list opt_s ',' opt_s slot_name_or_flow    { ctx->appendSlotItems($1.handle, $5.handle); $$ = $1; }
    ;

slot_name_or_flow
    : IDENT                                     { $$.handle = ctx->newSlotItems({{ctx->string($1.handle)}, false}); }
    | FUNCTION opt_s slot_name_list opt_s ')'
        {
            std::vector<std::string> names = ctx->stringList($3.handle);
            std::string name = ctx->string($1.handle);
            name.pop_back();
            names.push_back(std::move(name));
            $$.handle = ctx->newSlotItems({std::move(names), true});
        }
    ;

slot_name_list
    : IDENT                                     { $$.handle = ctx->newStringList($1.handle); }
    | slot_name_list opt_s ',' opt_s IDENT      { ctx->appendString($1.handle, $5.handle); $$ = $1; }
    ;

declarations
    : %empty
    | declaration
    | declarations ';' opt_s declaration
    | declarations ';' opt_s
    ;

declaration
    : property ':' opt_s expr prio    { ctx->declaration($1.handle, $4.handle); }
    | property ':' opt_s expr         { ctx->declaration($1.handle, $4.handle); }
    ;

pseudo_page : ':' IDENT ;

property : IDENT opt_s ;

ruleset : select_sym opt_s declarations '}' opt_s    { ctx->endRuleset(); } ;

select_sym : selectors '{'    { ctx->beginRuleset($1.handle); } ;

selectors
    : selector                          { $$.handle = ctx->newSelectorList($1.handle); }
    | selectors ',' opt_s selector      { ctx->appendSelector($1.handle, $4.handle); $$ = $1; }
    ;

selector
    : simple_selector
    | selector '+' opt_s simple_selector
    | selector '>' opt_s simple_selector
    ;

simple_selector
    : element_name                      { $$.handle = ctx->newSelector('!', $1.handle); }
    | HASH                              { $$.handle = ctx->newSelector('#', $1.handle); }
    | class                             { $$.handle = ctx->newSelector('.', $1.handle); }
    | attrib                            { $$.handle = ctx->newSelector('$', $1.handle); }
    | pseudo_class                      { $$.handle = ctx->newSelector('%', $1.handle); }
    | simple_selector HASH              { $$.handle = ctx->addToSelector($1.handle, '#', $2.handle, false); }
    | simple_selector class             { $$.handle = ctx->addToSelector($1.handle, '.', $2.handle, false); }
    | simple_selector attrib            { $$.handle = ctx->addToSelector($1.handle, '$', $2.handle, false); }
    | simple_selector pseudo_class      { $$.handle = ctx->addToSelector($1.handle, '%', $2.handle, false); }
    | simple_selector S element_name    { $$.handle = ctx->addToSelector($1.handle, '!', $3.handle, true); }
    | simple_selector S HASH            { $$.handle = ctx->addToSelector($1.handle, '#', $3.handle, true); }
    | simple_selector S class           { $$.handle = ctx->addToSelector($1.handle, '.', $3.handle, true); }
    | simple_selector S attrib          { $$.handle = ctx->addToSelector($1.handle, '$', $3.handle, true); }
    | simple_selector S pseudo_class    { $$.handle = ctx->addToSelector($1.handle, '%', $3.handle, true); }
    ;

class : '.' IDENT    { $$ = $2; } ;

element_name
    : IDENT
    | IDENT '[' IDENT ']'
    | '*'                   { $$.handle = ctx->newString("*"); }
    ;

attrib
    : '(' opt_s IDENT opt_s attrib1 opt_s IDENT opt_s ')'     { $$.handle = ctx->attribute($3.handle, ctx->string($5.handle), $7.handle); }
    | '(' opt_s IDENT opt_s attrib1 opt_s STRING opt_s ')'    { $$.handle = ctx->attribute($3.handle, ctx->string($5.handle), $7.handle); }
    | '(' opt_s IDENT opt_s ')'                               { $$ = $3; }
    ;

attrib1
    : '='           { $$.handle = ctx->newString("="); }
    | INCLUDES      { $$.handle = ctx->newString("INCLUDED"); }
    | DASHMATCH     { $$.handle = ctx->newString("DASHMTCH"); }
    ;

pseudo_class
    : ':' IDENT                             { $$ = $2; }
    | ':' FUNCTION opt_s IDENT opt_s ')'
        { $$.handle = ctx->newString("FUNCTION " + ctx->string($2.handle) + ctx->string($4.handle) + "ENDFUNCTION"); }
    ;

prio : IMPORTANT_SYM opt_s | EXCLAMATION_KEYWORD opt_s ;

expr
    : term                  { $$.handle = ctx->newValueList($1.handle); }
    | expr operator term    { ctx->appendValue($1.handle, $2.handle); ctx->appendValue($1.handle, $3.handle); $$ = $1; }
    | expr term             { ctx->appendValue($1.handle, $2.handle); $$ = $1; }
    ;

operator
    : '/' opt_s    { $$.handle = ctx->operatorPair('/'); }
    | ',' opt_s    { $$.handle = ctx->operatorPair(','); }
    ;

term
    : term2
    | '-' term2                         { $$.handle = ctx->negated($2.handle); }
    | '+' term2                         { $$ = $2; }
    | FUNCTION opt_s expr ')' opt_s     { $$.handle = ctx->function($1.handle, $3.handle); }
    ;

term2
    : NUMBER opt_s          { $$.handle = ctx->term2(PFSTokenNUMBER, $1.handle); }
    | EMS opt_s             { $$.handle = ctx->term2(PFSTokenEMS, $1.handle); }
    | EXS opt_s             { $$.handle = ctx->term2(PFSTokenEXS, $1.handle); }
    | PX opt_s              { $$.handle = ctx->term2(PFSTokenPX, $1.handle); }
    | CM opt_s              { $$.handle = ctx->term2(PFSTokenCM, $1.handle); }
    | MM opt_s              { $$.handle = ctx->term2(PFSTokenMM, $1.handle); }
    | IN opt_s              { $$.handle = ctx->term2(PFSTokenIN, $1.handle); }
    | PT opt_s              { $$.handle = ctx->term2(PFSTokenPT, $1.handle); }
    | PC opt_s              { $$.handle = ctx->term2(PFSTokenPC, $1.handle); }
    | DEG opt_s             { $$.handle = ctx->term2(PFSTokenDEG, $1.handle); }
    | RAD opt_s             { $$.handle = ctx->term2(PFSTokenRAD, $1.handle); }
    | GRAD opt_s            { $$.handle = ctx->term2(PFSTokenGRAD, $1.handle); }
    | MS opt_s              { $$.handle = ctx->term2(PFSTokenMS, $1.handle); }
    | SEC opt_s             { $$.handle = ctx->term2(PFSTokenSEC, $1.handle); }
    | HZ opt_s              { $$.handle = ctx->term2(PFSTokenHZ, $1.handle); }
    | KHZ opt_s             { $$.handle = ctx->term2(PFSTokenKHZ, $1.handle); }
    | HASH opt_s            { $$.handle = ctx->term2(PFSTokenHASH, $1.handle); }
    | STRING opt_s          { $$.handle = ctx->term2(PFSTokenSTRING, $1.handle); }
    | IDENT opt_s           { $$.handle = ctx->term2(PFSTokenIDENT, $1.handle); }
    | URI opt_s             { $$.handle = ctx->uri($1.handle); }
    | UNICODERANGE opt_s    { $$.handle = ctx->term2(PFSTokenUNICODERANGE, $1.handle); }
    | PERCENTAGE opt_s      { $$.handle = ctx->term2(PFSTokenPERCENTAGE, $1.handle); }
    | MSO_DATETIME opt_s    { $$.handle = ctx->term2(PFSTokenMSO_DATETIME, $1.handle); }
    ;

opt_s : opt_s S | %empty ;

%%

int pfsStyleGrammarParse(PFSParseContext* ctx) { return pfsstyleparse(ctx); }
