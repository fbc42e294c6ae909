/*
 * Bytes from receive() pass through the frame reader to handle(), which parses each body and hands
 * it to dispatch(). Requests get the result of answer() or an error reply built from a thrown
 * Error. Notifications go to notified(), which updates documents_ and schedules a run of the
 * document's folder. Queries read the latest finished run of that folder, which is null until the
 * first one ends. publish() is the runner's callback and can run on its worker thread, so every
 * write goes through send() under outputMutex_.
 */
#include "ItfLspServer.h"

#include "ItfLspAnswers.h"
#include "KsCHostConfig.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// JSON-RPC's and LSP's error codes.
constexpr int kParseError = -32700, kInvalidRequest = -32600, kMethodNotFound = -32601,
              kInvalidParams = -32602, kServerNotInitialized = -32002;

// Thrown by the helpers below and by answer(); dispatch() turns it into an error reply for a
// request and drops it for a notification.
struct Error {
    int code;
    std::string message;
};

// Texts of test files need not be UTF-8; what is not is replaced when a message is written.
std::string dump(const json& message) {
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// In LSP a change kind of 1 asks for full texts, yet didChange below still applies ranged changes
// if a client sends them.
json capabilities() {
    return {{"capabilities",
             {{"textDocumentSync",
               {{"openClose", true}, {"change", 1}, {"save", {{"includeText", false}}}}},
              {"hoverProvider", true},
              {"definitionProvider", true},
              {"documentSymbolProvider", true},
              {"completionProvider", {{"triggerCharacters", {"(", ",", "=", " "}}}}}},
            {"serverInfo", {{"name", "itf-lsp"}, {"version", ITF_VERSION}}}};
}

// Throws kInvalidParams both when `object` is no object and when it lacks `name`; the reference
// returned points into `object`.
const json& member(const json& object, const char* name) {
    if (!object.is_object() || !object.contains(name))
        throw Error{kInvalidParams, std::string("missing ") + name};
    return object.at(name);
}

std::string text(const json& object, const char* name) {
    const json& value = member(object, name);
    if (!value.is_string())
        throw Error{kInvalidParams, std::string(name) + " is not a string"};
    return value.get<std::string>();
}

// An absent or null member yields `otherwise` (didOpen passes 0 for a missing version), but a
// present non-integer such as 1.5 throws rather than falling back.
long long number(const json& object, const char* name, long long otherwise) {
    if (!object.is_object() || !object.contains(name) || object.at(name).is_null())
        return otherwise;
    const json& value = object.at(name);
    if (!value.is_number_integer())
        throw Error{kInvalidParams, std::string(name) + " is not an integer"};
    return value.get<long long>();
}

} // namespace

// The runner is built last, with `documents_` and a callback into publish(), so the worker only
// starts once every member it reaches exists.
ItfLspServer::ItfLspServer(Output output, bool threaded)
    : output_(std::move(output)), annotations_(ItfLspAnnotations::builtIn()),
      defaultHost_(itfLspHostNames(KsCHostConfig::embeddedDefault())),
      runner_(
          documents_, [this](const std::shared_ptr<const ItfLspRun>& run) { publish(run); },
          threaded) {}

// Stopping here ends the worker while documents_, withDiagnostics_ and the output still exist,
// since publish() uses all three.
ItfLspServer::~ItfLspServer() {
    runner_.stop();
}

// Once exit or the end of input sets finished_, any messages still buffered are left unread. A bad
// header gets a null-id error and the loop goes on to the next frame.
void ItfLspServer::receive(std::string_view bytes) {
    reader_.feed(bytes);
    std::string body, why;
    while (!finished_) {
        ItfLspFrameReader::Status status = reader_.next(body, why);
        if (status == ItfLspFrameReader::Status::NeedMore)
            return;
        if (status == ItfLspFrameReader::Status::BadHeader)
            replyError(nullptr, kParseError, "unreadable message header: " + why);
        else
            handle(body);
    }
}

// pending() reports bytes of a message that never completed; they are answered with a parse error
// only if the server had not already ended.
void ItfLspServer::endOfInput() {
    if (!finished_ && reader_.pending())
        replyError(nullptr, kParseError, "the input ended inside a message");
    finished_ = true;
    runner_.stop();
}

// Parsing with exceptions off yields a discarded value instead of throwing. The search starts at 1
// so that a header at the body's very start is not counted.
void ItfLspServer::handle(const std::string& body) {
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        replyError(nullptr, kParseError, "the message is no JSON");
        // A body cut short has swallowed the next message's header: read on from there.
        std::size_t next = body.find("Content-Length:", 1);
        if (next != std::string::npos)
            reader_.putBack(std::string_view(body).substr(next));
        return;
    }
    dispatch(message);
}

// A message with an "id" member is a request even when that id is null. An id of a bad type cannot
// be echoed, so that error goes out with a null id.
void ItfLspServer::dispatch(const json& message) {
    if (!message.is_object()) {
        replyError(nullptr, kInvalidRequest, "a message must be a JSON object");
        return;
    }
    json id = message.contains("id") ? message.at("id") : json();
    bool request = message.contains("id");
    if (request && !id.is_string() && !id.is_number_integer() && !id.is_null()) {
        replyError(nullptr, kInvalidRequest, "the id must be a number or a string");
        return;
    }
    if (!message.contains("method")) {
        // A response to a request of ours: the server sends none it waits for.
        if (!request || !(message.contains("result") || message.contains("error")))
            replyError(id, kInvalidRequest, "a message without a method");
        return;
    }
    if (!message.at("method").is_string()) {
        replyError(id, kInvalidRequest, "the method must be a string");
        return;
    }
    std::string method = message.at("method").get<std::string>();
    json params = message.contains("params") ? message.at("params") : json::object();
    if (!request) {
        // Notifications that fail are dropped silently, whether the failure is an Error or a JSON
        // access error.
        try {
            notified(method, params);
        } catch (const Error&) {
            // A notification gets no reply, not even an error.
        } catch (const json::exception&) {
        }
        return;
    }
    // A JSON access error inside answer() (a wrong type reached by at() or get()) becomes
    // kInvalidParams carrying the library's message.
    try {
        reply(id, answer(method, params));
    } catch (const Error& error) {
        replyError(id, error.code, error.message);
    } catch (const json::exception& error) {
        replyError(id, kInvalidParams, error.what());
    }
}

// The lifecycle is checked first. For example, hover before initialize gets kServerNotInitialized,
// a second shutdown gets kInvalidRequest, and initialize after shutdown counts as sent before. A
// document that is not open answers null, or an empty list for documentSymbol. documentSymbol
// needs no position, so it returns before offset() can throw. The run passed on may be null.
json ItfLspServer::answer(const std::string& method, const json& params) {
    if (method == "initialize") {
        if (state_ != State::Uninitialized)
            throw Error{kInvalidRequest, "initialize was sent before"};
        state_ = State::Running;
        return capabilities();
    }
    if (state_ == State::Uninitialized)
        throw Error{kServerNotInitialized, "the server is not initialized"};
    if (state_ == State::ShutDown)
        throw Error{kInvalidRequest, "the server is shut down"};
    if (method == "shutdown") {
        state_ = State::ShutDown;
        shutdown_ = true;
        return nullptr;
    }
    if (method == "textDocument/hover" || method == "textDocument/definition" ||
        method == "textDocument/documentSymbol" || method == "textDocument/completion") {
        ItfLspDocument open = document(params);
        if (!open.source)
            return method == "textDocument/documentSymbol" ? json::array() : json(nullptr);
        auto run = runOf(open);
        if (method == "textDocument/documentSymbol")
            return itfLspDocumentSymbols(run.get(), open);
        std::size_t at = offset(*open.source, params);
        if (method == "textDocument/hover")
            return itfLspHover(run.get(), open, at, annotations_);
        if (method == "textDocument/definition")
            return itfLspDefinition(run.get(), open, at);
        return itfLspCompletion(run.get(), open, at, annotations_, defaultHost_);
    }
    throw Error{kMethodNotFound, "no method " + method};
}

// exit is honoured in every state, and exitStatus() then depends on whether shutdown came first.
// Every other notification is dropped unless the server is Running.
void ItfLspServer::notified(const std::string& method, const json& params) {
    if (method == "exit") {
        finished_ = true;
        runner_.stop();
        return;
    }
    if (state_ != State::Running)
        return;
    if (method == "textDocument/didOpen") {
        const json& item = member(params, "textDocument");
        std::string uri = text(item, "uri");
        if (documents_.open(uri, number(item, "version", 0), text(item, "text")))
            runner_.schedule(document(params).path.parent_path(), false);
    } else if (method == "textDocument/didChange") {
        ItfLspDocument open = document(params);
        if (!open.source)
            return;
        std::string changed = open.source->text();
        for (const json& change : member(params, "contentChanges")) {
            std::string replacement = text(change, "text");
            if (!change.contains("range")) {
                changed = std::move(replacement);
                continue;
            }
            // Changes of a part, which clients send only when asked, are taken all the same.
            ItfLspSource current(changed);
            const json& range = change.at("range");
            std::size_t start = offset(current, {{"position", member(range, "start")}});
            std::size_t end = offset(current, {{"position", member(range, "end")}});
            if (end < start)
                std::swap(start, end);
            changed = current.text().substr(0, start) + replacement + current.text().substr(end);
        }
        // A missing version keeps the document's current one, and only a change that documents_
        // accepts schedules a debounced run.
        const json& item = member(params, "textDocument");
        if (documents_.change(open.uri, number(item, "version", open.version), changed))
            runner_.schedule(open.path.parent_path(), true);
    } else if (method == "textDocument/didSave") {
        ItfLspDocument open = document(params);
        if (open.source)
            runner_.schedule(open.path.parent_path(), false);
    } else if (method == "textDocument/didClose") {
        // The document is looked up before close() so its folder is still known for the run that
        // follows.
        ItfLspDocument open = document(params);
        documents_.close(text(member(params, "textDocument"), "uri"));
        // Its unsaved text no longer counts; the file on disk does.
        if (open.source)
            runner_.schedule(open.path.parent_path(), false);
    }
}

// When the uri is not open, `found` keeps its default state, with no source.
ItfLspDocument ItfLspServer::document(const json& params) const {
    ItfLspDocument found;
    documents_.find(text(member(params, "textDocument"), "uri"), found);
    return found;
}

// A missing line or character falls back to -1 and fails the check, and so do values beyond 32
// bits. A character past the line's end is clamped by offsetOf(), so only a line past the last one
// fails there.
std::size_t ItfLspServer::offset(const ItfLspSource& source, const json& params) const {
    const json& position = member(params, "position");
    long long line = number(position, "line", -1), character = number(position, "character", -1);
    if (line < 0 || character < 0 || line > UINT32_MAX || character > UINT32_MAX)
        throw Error{kInvalidParams, "the position needs a line and a character"};
    std::size_t at = 0;
    if (!source.offsetOf({static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(character)},
                         at))
        throw Error{kInvalidParams, "the position lies past the end of the document"};
    return at;
}

std::shared_ptr<const ItfLspRun> ItfLspServer::runOf(const ItfLspDocument& document) const {
    return runner_.latest(document.path.parent_path());
}

// The frame is built outside the lock, and only the write is locked, so replies from the input
// thread and diagnostics from the worker never interleave their bytes.
void ItfLspServer::send(const json& message) {
    std::string framed = itfLspFrame(dump(message));
    std::lock_guard<std::mutex> lock(outputMutex_);
    output_(framed);
}

void ItfLspServer::reply(const json& id, json result) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void ItfLspServer::replyError(const json& id, int code, const std::string& message) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// `before` is a reference into withDiagnostics_ and creates the folder's entry on first use.
// Example: a uri with errors last time and none now is sent an empty list and is left out of
// `now`. An unopened uri that never had diagnostics is not sent anything.
void ItfLspServer::publish(const std::shared_ptr<const ItfLspRun>& run) {
    std::vector<ItfLspDocument> open = documents_.inFolder(run->folder);
    std::set<std::string> openUris;
    for (const ItfLspDocument& document : open)
        openUris.insert(document.uri);
    std::set<std::string>& before = withDiagnostics_[run->folder];
    std::set<std::string> now;
    std::map<std::string, json> all = itfLspDiagnostics(*run, open);
    for (auto& [uri, diagnostics] : all) {
        bool some = !diagnostics.empty();
        // Files nobody has open are told only what changes for them.
        if (!some && !before.count(uri) && !openUris.count(uri))
            continue;
        if (some)
            now.insert(uri);
        send({{"jsonrpc", "2.0"},
              {"method", "textDocument/publishDiagnostics"},
              {"params", {{"uri", uri}, {"diagnostics", std::move(diagnostics)}}}});
    }
    // A file that went from the folder keeps no diagnostics either.
    for (const std::string& uri : before)
        if (!all.count(uri))
            send({{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    // From now on only the uris whose diagnostics are not empty count as having them.
    before = std::move(now);
}
