// Generates large test suites for measuring the front end: every construct of the language,
// annotations included, repeated with fresh names. The same template also yields the suite's
// plain-C twin, the code without its annotations, so that C compilers can be timed on it.
#pragma once

#include <string>
#include <vector>

struct ItfGeneratedFile {
    std::string name;
    std::string text;
};

// `files` files of at least `linesPerFile` lines each.
std::vector<ItfGeneratedFile> generateSuite(int files, int linesPerFile);

// Test files of one scale unit of the side-by-side suite; each file holds
// kSideBySideBlocksPerFile blocks: 687 lines, about 24 KiB.
constexpr int kSideBySideFilesPerScale = 100;
constexpr int kSideBySideBlocksPerFile = 3;

struct ItfSideBySide {
    std::vector<ItfGeneratedFile> files;
    // One C file: typedefs for the base type names the suite uses, then the code of every
    // file in order, without annotations.
    std::string twin;
};

// `files` test files of kSideBySideBlocksPerFile blocks each, and their twin.
ItfSideBySide generateSideBySide(int files);
