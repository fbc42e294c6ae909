// Messages as editors, grep-style tools and CI annotations read them (--diagnostics gcc):
//   examples/controller.itf:12:5: error: ICode test frame error: Syntax error in file
//   controller, line 12, column 5: Syntax error
// (one line). The place comes from the message's own wording, which names the test file by its
// base name; the path is that file's under the folder as the user named it, and the module's
// text follows unchanged. A message without a place reads "itf-run: error: TEXT".
#pragma once

#include "ItfSourceCaret.h"
#include "KsCHostMessageServer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ItfMessagePlace {
    std::string baseName; // as the message names the file
    long long line = 0;
    long long column = 0;
};

// The place a message of the module names: "Syntax error in file F, line L, column C: ",
// "Error traversing syntax tree in file F, line L, column C: " or, for warnings,
// "File F, line L, column C: ", behind the test frame's "ICode test frame error: " or
// "ICode test frame warning: ". Where a file name itself holds ", line ", the reading whose
// name is one of `baseNames` wins. false for a message without a place.
bool findMessagePlace(std::string_view text, const std::vector<std::string>& baseNames,
                      ItfMessagePlace& place);

// The test files of a folder as the module names them in messages: by base name.
struct ItfTestFileNames {
    explicit ItfTestFileNames(const std::vector<std::string>& testFiles);
    const std::vector<std::string>& files;
    std::vector<std::string> baseNames;
};

// Where a message points: the test file's path under the folder as the user named it, its
// name in that folder, the line and the column. false for a message without a place.
struct ItfMessageLocation {
    std::string path;
    std::string fileName;
    long long line = 0;
    long long column = 0;
};
bool findMessageLocation(const KsCHostMessage& message, const std::string& directory,
                         const ItfTestFileNames& names, ItfMessageLocation& location);

// Every message on a line of its own in the editors' format. `directory` is the folder as the
// user named it (empty for the current one); `testFiles` the names of its test files. With
// `carets`, a message with a place is followed by its source line and a caret under its column.
std::string gccDiagnosticLines(const std::vector<KsCHostMessage>& messages,
                               const std::string& directory,
                               const std::vector<std::string>& testFiles,
                               ItfSourceCaret* carets = nullptr);

// Whether an error or an internal error is among the messages: such a run fails, whatever the
// module answered.
bool reportsError(const std::vector<KsCHostMessage>& messages);

// The closing line of a run in text format:
//   "itf-run: 2 test files, 3 functions, 1 message (1 warning)"
// with "failed: " before the counts when the run failed.
std::string summaryLine(bool succeeded, std::size_t testFiles, std::size_t functions,
                        const std::vector<KsCHostMessage>& messages);
