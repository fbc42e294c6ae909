/*
 * Converts between file: URIs and absolute paths, and keeps the editor's open documents in a map
 * by URI behind one mutex. open parses the URI before storing anything, so every stored document
 * has an absolute, normalized path with a file name. change only replaces the version and text of
 * a document that open already stored. find and inFolder hand out copies whose shared source
 * pointers stay usable after a later change or close.
 */
#include "ItfLspDocuments.h"

namespace fs = std::filesystem;

namespace {

// Gives the value of one hex digit in either case, or -1 for any other character, so a malformed
// escape can be kept as literal text.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool itfLspPathOfUri(const std::string& uri, fs::path& path) {
    constexpr std::string_view kScheme = "file://";
    if (uri.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    std::string decoded;
    // "file:///a" and "file://localhost/a" both name /a.
    std::size_t start = uri.find('/', kScheme.size());
    if (start == std::string::npos)
        return false;
    std::string_view authority(uri.data() + kScheme.size(), start - kScheme.size());
    // Only an empty authority or "localhost" is taken; any other host is refused.
    if (!authority.empty() && authority != "localhost")
        return false;
    for (std::size_t i = start; i < uri.size(); ++i) {
        // A '%' followed by fewer than two hex digits is copied as it stands.
        if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 &&
            hexValue(uri[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
            i += 2;
        } else if (uri[i] == '?' || uri[i] == '#') {
            break;
        } else {
            decoded += uri[i];
        }
    }
    // A NUL byte names no file, and a path must leave a folder and a name.
    if (decoded.find('\0') != std::string::npos)
        return false;
    path = fs::path(decoded).lexically_normal();
    return path.is_absolute() && path.has_filename();
}

// Every byte other than letters, digits and "/-._~" becomes %XX in upper-case hex, so a space
// becomes "%20"; the byte is read unsigned, so c >> 4 and c & 15 both stay within 0 to 15.
std::string itfLspUriOfPath(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path.string()) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Opening a URI that is already open replaces its entry, version included; a URI that names no
// file leaves the map untouched.
bool ItfLspDocuments::open(const std::string& uri, long long version, const std::string& text) {
    ItfLspDocument document;
    if (!itfLspPathOfUri(uri, document.path))
        return false;
    document.uri = uri;
    document.version = version;
    document.source = std::make_shared<const ItfLspSource>(text);
    std::lock_guard<std::mutex> lock(mutex_);
    documents_[uri] = std::move(document);
    return true;
}

bool ItfLspDocuments::change(const std::string& uri, long long version, const std::string& text) {
    // The source is built before the lock is taken, so the mutex is not held while the text is
    // wrapped; the version is stored as given, without comparing it to the old one.
    auto source = std::make_shared<const ItfLspSource>(text);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = documents_.find(uri);
    if (found == documents_.end())
        return false;
    found->second.version = version;
    found->second.source = std::move(source);
    return true;
}

void ItfLspDocuments::close(const std::string& uri) {
    std::lock_guard<std::mutex> lock(mutex_);
    documents_.erase(uri);
}

bool ItfLspDocuments::find(const std::string& uri, ItfLspDocument& document) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = documents_.find(uri);
    if (found == documents_.end())
        return false;
    document = found->second;
    return true;
}

// Only an exact parent match counts, so files in subfolders are left out, and `folder` must be
// normalized the way open normalizes paths.
std::vector<ItfLspDocument> ItfLspDocuments::inFolder(const fs::path& folder) const {
    std::vector<ItfLspDocument> found;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [uri, document] : documents_)
        if (document.path.parent_path() == folder)
            found.push_back(document);
    return found;
}
