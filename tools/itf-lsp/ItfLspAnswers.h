// The server's answers, composed from the last finished run of a document's folder and the
// document's tokens. Each takes the document as the editor holds it now and returns the
// result of its request as LSP JSON (null where there is nothing to say).
#pragma once

#include "ItfLspAnnotations.h"
#include "ItfLspDocuments.h"
#include "ItfLspIndex.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

// The diagnostics of a run by document URI: every test file of the run gets its list (empty
// for one without messages); messages without a place go on line 1 of each open document.
std::map<std::string, nlohmann::json> itfLspDiagnostics(const ItfLspRun& run,
                                                        const std::vector<ItfLspDocument>& open);

// `offset` is a byte offset into the document's text. `run` may be null: no run finished yet.
nlohmann::json itfLspHover(const ItfLspRun* run, const ItfLspDocument& document, std::size_t offset,
                           const ItfLspAnnotations& annotations);
nlohmann::json itfLspDefinition(const ItfLspRun* run, const ItfLspDocument& document,
                                std::size_t offset);
nlohmann::json itfLspDocumentSymbols(const ItfLspRun* run, const ItfLspDocument& document);
nlohmann::json itfLspCompletion(const ItfLspRun* run, const ItfLspDocument& document,
                                std::size_t offset, const ItfLspAnnotations& annotations,
                                const ItfLspHostNames& defaultHost);
