
/* The checking parser: the automaton of the grammar without its actions, for a file whose tree
   is not wanted yet. The first syntax error reports the same message at the same token. */
static int yyreport_syntax_error(const yypcontext_t*, KsCItfParser*, KsCItfScanner* scanner) {
    scanner->error("Syntax error");
    return 0;
}

int KsCItfParser::check(KsCItfScanner* scanner) {
    if (!scanner || !theParseInfo) {
        reportInternalError(kParserSource, 101);
        return 1;
    }
    return yyparse(this, scanner) == 0 ? 0 : 1;
}
