// The language server: reads framed JSON-RPC messages, keeps the lifecycle, the documents and
// the suite runs, and answers. Input comes in by receive() from one thread; replies and
// published diagnostics leave through the output, which the runner's thread uses as well.
#pragma once

#include "ItfLspAnnotations.h"
#include "ItfLspDocuments.h"
#include "ItfLspFraming.h"
#include "ItfLspRunner.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

class ItfLspServer {
public:
    // Takes each framed message the server writes, one whole message at a time.
    using Output = std::function<void(std::string_view)>;

    // Without `threaded`, every run happens at once inside receive() (fuzzing, tests of one
    // thread); with it, on the runner's worker.
    ItfLspServer(Output output, bool threaded);
    ~ItfLspServer();
    ItfLspServer(const ItfLspServer&) = delete;
    ItfLspServer& operator=(const ItfLspServer&) = delete;

    // Bytes from the client; every complete message among them is handled.
    void receive(std::string_view bytes);
    // The client's input ended: the server ends, as after exit.
    void endOfInput();
    // Whether the server has ended (exit, or the end of input); its status then.
    bool finished() const { return finished_; }
    int exitStatus() const { return shutdown_ ? 0 : 1; }

private:
    enum class State { Uninitialized, Running, ShutDown };

    void handle(const std::string& body);
    void dispatch(const nlohmann::json& message);
    // The request's result; throws Error for an error reply.
    nlohmann::json answer(const std::string& method, const nlohmann::json& params);
    void notified(const std::string& method, const nlohmann::json& params);

    void send(const nlohmann::json& message);
    void reply(const nlohmann::json& id, nlohmann::json result);
    void replyError(const nlohmann::json& id, int code, const std::string& message);
    void publish(const std::shared_ptr<const ItfLspRun>& run);

    // The open document of a request's textDocument (no source when it is not open), and the
    // byte offset of its position in `source`.
    ItfLspDocument document(const nlohmann::json& params) const;
    std::size_t offset(const ItfLspSource& source, const nlohmann::json& params) const;
    std::shared_ptr<const ItfLspRun> runOf(const ItfLspDocument& document) const;

    Output output_;
    std::mutex outputMutex_;
    ItfLspFrameReader reader_;
    ItfLspDocuments documents_;
    const ItfLspAnnotations& annotations_;
    ItfLspHostNames defaultHost_;
    State state_ = State::Uninitialized;
    bool shutdown_ = false;
    bool finished_ = false;
    // The documents of each folder whose last published diagnostics were not empty.
    std::map<std::filesystem::path, std::set<std::string>> withDiagnostics_;
    // Declared last: its worker, which publishes through the members above, stops first.
    ItfLspRunner runner_;
};
