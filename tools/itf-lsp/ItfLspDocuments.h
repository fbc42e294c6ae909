// The documents the editor has open: their unsaved texts, which count instead of the files on
// disk. The reader thread changes them; the suite runner takes copies of a folder's texts.
#pragma once

#include "ItfLspSource.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A file: URI as a path, percent escapes decoded; false for other schemes and for URIs whose
// path is not absolute.
bool itfLspPathOfUri(const std::string& uri, std::filesystem::path& path);
// The file: URI of an absolute path, with what URIs do not take literally percent-escaped.
std::string itfLspUriOfPath(const std::filesystem::path& path);

struct ItfLspDocument {
    std::string uri;
    std::filesystem::path path; // absolute, without "." and ".." parts
    long long version = 0;
    std::shared_ptr<const ItfLspSource> source;
};

class ItfLspDocuments {
public:
    // Opens or replaces the document; false when its URI names no file.
    bool open(const std::string& uri, long long version, const std::string& text);
    // Replaces the text of an open document; false when it is not open.
    bool change(const std::string& uri, long long version, const std::string& text);
    void close(const std::string& uri);

    // A copy of the open document; false when it is not open.
    bool find(const std::string& uri, ItfLspDocument& document) const;
    // The open documents whose file lies directly in `folder`.
    std::vector<ItfLspDocument> inFolder(const std::filesystem::path& folder) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, ItfLspDocument> documents_; // by URI
};
