#pragma once
// A name from outside the program (an environment variable, an argument, a server's reason)
// quoted for a one-line message on standard error.

#include <cstddef>

// Writes text between double quotes into desti, n bytes with the closing NUL. The bytes that
// would garble a terminal or split the line (below 32, 127 and above, the quote and the
// backslash) are shown as \xNN, as the console reader shows what it read. A text that does not
// fit whole is cut at a whole character, with "…" before the closing quote, which is kept. n
// of at least 6 holds the quotes and the cut's mark. Returns desti.
char* citar(char* desti, std::size_t n, const char* text);

// Writes the first llargada bytes of text into desti, n bytes with the closing NUL, with no
// quotes and no cut mark: a reason quoted inside a message of its own. The bytes are shown as
// citar shows them; what does not fit is left out at a whole character. Returns desti.
char* escapar(char* desti, std::size_t n, const char* text, std::size_t llargada);
