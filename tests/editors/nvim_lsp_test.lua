-- itf-lsp in a real editor: headless Neovim with its built-in LSP client, configured by
-- editors/neovim/itf.lua exactly as docs/editors.md tells a user, on a temporary copy of the
-- two-file suite beside this script. Run by ctest (editors.neovim):
--
--   ITF_LSP=build/itf-lsp ITF_NVIM_CONFIG=editors/neovim/itf.lua \
--   ITF_EDITORS_SUITE=tests/editors/suite nvim --headless --clean -c 'luafile THIS_FILE'
--
-- Each step waits for the server with a bound and stops with a message that says what was
-- expected and what came; the last lines of Neovim's LSP log (the server's standard error among
-- them) follow a failure.

local WAIT_MS = 20000 -- bound for diagnostics to arrive or go, and for each request
local failed = false

local function say(text)
  io.stdout:write(text .. '\n')
  io.stdout:flush()
end

local function env(name)
  local value = os.getenv(name)
  if not value or value == '' then
    error('environment variable ' .. name .. ' is not set', 0)
  end
  return value
end

local function realpath(path)
  return vim.loop.fs_realpath(path) or path
end

local function copy_file(from, to)
  local input = assert(io.open(from, 'rb'))
  local text = input:read('*a')
  input:close()
  local output = assert(io.open(to, 'wb'))
  output:write(text)
  output:close()
end

-- The 0-based line and character where `needle` starts on the first line holding it.
local function find_in_file(path, needle)
  local line_number = 0
  for line in io.lines(path) do
    local at = line:find(needle, 1, true)
    if at then
      return line_number, at - 1
    end
    line_number = line_number + 1
  end
  error('test set-up: "' .. needle .. '" is not in ' .. path, 0)
end

local function describe(value)
  return vim.inspect(value, { newline = ' ', indent = '' })
end

local function wait_for(what, condition)
  if not vim.wait(WAIT_MS, condition, 50) then
    error('timed out after ' .. WAIT_MS / 1000 .. ' s waiting for ' .. what, 0)
  end
end

local function itf_client()
  for _, client in ipairs(vim.lsp.get_active_clients()) do
    if client.name == 'itf-lsp' then
      return client
    end
  end
end

-- One request to the server of `buf`; its result, or an error naming the method.
local function request(buf, method, params)
  local responses, err = vim.lsp.buf_request_sync(buf, method, params, WAIT_MS)
  if not responses then
    error(method .. ': no answer within ' .. WAIT_MS / 1000 .. ' s (' .. tostring(err) .. ')', 0)
  end
  local client = itf_client()
  local response = client and responses[client.id]
  if not response then
    error(method .. ': no answer from itf-lsp', 0)
  end
  if response.err or response.error then
    error(method .. ': the server answered with an error: '
      .. describe(response.err or response.error), 0)
  end
  return response.result
end

local function position_params(buf, line, character)
  return {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = line, character = character },
  }
end

-- Hover contents in any of the protocol's forms, as one text.
local function hover_text(contents)
  if type(contents) == 'string' then
    return contents
  end
  if contents.value then
    return contents.value
  end
  local parts = {}
  for _, part in ipairs(contents) do
    parts[#parts + 1] = type(part) == 'string' and part or part.value
  end
  return table.concat(parts, '\n')
end

local function has_word(text, word)
  return text:find('%f[%w_]' .. word .. '%f[^%w_]') ~= nil
end

-- (uri, range) of each location of a definition answer: Location, Location[] or LocationLink[].
local function locations(result)
  if result == nil or result == vim.NIL then
    return {}
  end
  if result.uri or result.targetUri then
    result = { result }
  end
  local list = {}
  for _, item in ipairs(result) do
    list[#list + 1] = {
      uri = item.uri or item.targetUri,
      range = item.range or item.targetSelectionRange or item.targetRange,
    }
  end
  return list
end

local function contains(range, line, character)
  local s, e = range.start, range['end']
  local after_start = line > s.line or (line == s.line and character >= s.character)
  local before_end = line < e.line or (line == e.line and character < e.character)
  return after_start and before_end
end

local function completion_labels(result)
  if result == nil or result == vim.NIL then
    return {}
  end
  local items = result.items or result
  local labels = {}
  for _, item in ipairs(items) do
    labels[#labels + 1] = item.label
  end
  return labels
end

local function run()
  local server = realpath(env('ITF_LSP'))
  local config = env('ITF_NVIM_CONFIG')
  local suite = env('ITF_EDITORS_SUITE')

  -- The configuration starts `itf-lsp` from PATH, as a user's does; this build's comes first.
  vim.env.PATH = vim.fn.fnamemodify(server, ':h') .. ':' .. vim.env.PATH
  if realpath(vim.fn.exepath('itf-lsp')) ~= server then
    error('itf-lsp on PATH is ' .. vim.fn.exepath('itf-lsp') .. ', not ' .. server, 0)
  end

  local folder = vim.fn.tempname()
  vim.fn.mkdir(folder, 'p')
  folder = realpath(folder)
  for _, name in ipairs({ 'a_globals.itf', 'b_main.itf' }) do
    copy_file(suite .. '/' .. name, folder .. '/' .. name)
  end
  local globals = folder .. '/a_globals.itf'
  local main = folder .. '/b_main.itf'

  -- The server's exit status: the user's configuration does not ask for it, so it is added to
  -- whatever configuration starts the client.
  local exit_code, exit_observed
  local start_client = vim.lsp.start_client
  vim.lsp.start_client = function(client_config)
    exit_observed = true
    local on_exit = client_config.on_exit
    client_config.on_exit = function(code, signal, id)
      exit_code = code
      if on_exit then
        on_exit(code, signal, id)
      end
    end
    return start_client(client_config)
  end
  dofile(config)

  vim.cmd('edit ' .. vim.fn.fnameescape(main))
  local buf = vim.api.nvim_get_current_buf()
  if vim.bo[buf].filetype ~= 'itf' then
    error('opening b_main.itf set the filetype "' .. vim.bo[buf].filetype .. '", not "itf"', 0)
  end
  wait_for('itf-lsp to start and answer initialize', function()
    local client = itf_client()
    return client ~= nil and client.initialized and client.server_capabilities ~= nil
  end)
  local capabilities = itf_client().server_capabilities
  for _, provider in ipairs({ 'hoverProvider', 'definitionProvider', 'completionProvider',
                              'documentSymbolProvider' }) do
    if not capabilities[provider] then
      error('the server does not announce ' .. provider .. ': ' .. describe(capabilities), 0)
    end
  end
  say('ok: the server started from PATH through editors/neovim/itf.lua')

  -- 1. The syntax error: the module names line 4, column 19 (its own count: the comment's
  -- "/*" is two columns, the rest of the comment none), which is the end of "bits".
  local bits_line, bits_start = find_in_file(main, 'bits;')
  wait_for('a diagnostic for b_main.itf', function()
    return #vim.diagnostic.get(buf) > 0
  end)
  local diagnostics = vim.diagnostic.get(buf)
  if #diagnostics ~= 1 then
    error('expected one diagnostic for b_main.itf, got ' .. describe(diagnostics), 0)
  end
  local d = diagnostics[1]
  local last = bits_start + 3 -- the last character of "bits", 0-based
  if d.lnum ~= bits_line or d.col > last or d.end_lnum ~= bits_line or d.end_col < last then
    error(string.format('expected the diagnostic on "bits" (line %d, characters %d-%d, 0-based), '
      .. 'got line %d, characters %d-%d to line %d: %s', bits_line, bits_start, last + 1,
      d.lnum, d.col, d.end_col, d.end_lnum, describe(d)), 0)
  end
  if d.severity ~= vim.diagnostic.severity.ERROR or not d.message:find('Syntax error', 1, true) then
    error('expected an error "Syntax error", got ' .. describe(d), 0)
  end
  say('ok: syntax error at line ' .. (d.lnum + 1) .. ', characters ' .. d.col .. '-' .. d.end_col
    .. ': ' .. d.message)

  -- 2. Fixed in the buffer only (the file on disk keeps its mistake): the diagnostic goes.
  vim.api.nvim_buf_set_lines(buf, bits_line, bits_line + 1, true, { 'uint8 flags /* the flags */;' })
  wait_for('the diagnostic of b_main.itf to go after the fix (it stays: '
    .. describe(vim.diagnostic.get(buf)) .. ')', function()
    return #vim.diagnostic.get(buf) == 0
  end)
  say('ok: the diagnostic went after the buffer edit')

  -- 3. Hover on "+": the addition is made at the default level, SCALED, with the type of the
  -- assigned variable, sint32 (its operands are sint16).
  local plus_line, plus_char = find_in_file(main, 'speed + offset')
  plus_char = plus_char + #'speed '
  local hover = request(buf, 'textDocument/hover', position_params(buf, plus_line, plus_char))
  if hover == nil or hover == vim.NIL then
    error('no hover on "+" at line ' .. plus_line + 1 .. ', character ' .. plus_char
      .. ' (0-based); the edited buffer has no error, so the run made the operation', 0)
  end
  local text = hover_text(hover.contents)
  if not has_word(text, 'SCALED') or not has_word(text, 'sint32') then
    error('the hover on "+" should name the level SCALED and the type sint32, it reads: '
      .. describe(text), 0)
  end
  say('ok: hover on "+": ' .. text:gsub('%s+', ' '))

  -- 4. Go to definition from the use of the global "speed" to its declaration in a_globals.itf,
  -- not to the parameter of the same name declared before it there.
  local use_line, use_char = find_in_file(main, 'speed + offset')
  local decl_line, decl_char = find_in_file(globals, 'sint16 speed;')
  decl_char = decl_char + #'sint16 '
  local found = locations(request(buf, 'textDocument/definition',
    position_params(buf, use_line, use_char + 1)))
  if #found ~= 1 then
    error('expected one definition of speed, got ' .. describe(found), 0)
  end
  local target = realpath(vim.uri_to_fname(found[1].uri))
  if target ~= globals or not contains(found[1].range, decl_line, decl_char) then
    error(string.format('expected the definition of speed in %s around line %d, character %d '
      .. '(0-based), got %s', globals, decl_line, decl_char, describe(found[1])), 0)
  end
  say('ok: definition of speed at a_globals.itf:' .. found[1].range.start.line + 1)

  -- 5. Document symbols of the edited buffer name its global and its function.
  local symbols = request(buf, 'textDocument/documentSymbol',
    { textDocument = { uri = vim.uri_from_bufnr(buf) } })
  local names = {}
  for _, symbol in ipairs(symbols ~= vim.NIL and symbols or {}) do
    names[symbol.name] = true
  end
  if not (names.offset and names.flags and names.update) then
    error('expected the symbols offset, flags and update, got ' .. describe(symbols), 0)
  end
  say('ok: document symbols offset, flags, update')

  -- 6. Completion inside "SMB_INFO()" as a user has just typed it (the closing parenthesis put
  -- there by the editor): the symbol properties, LSB among them; no property of another
  -- annotation.
  local update_line = find_in_file(main, 'void update()')
  vim.api.nvim_buf_set_lines(buf, update_line, update_line, true, { 'SMB_INFO() sint16 spare;' })
  local labels = completion_labels(request(buf, 'textDocument/completion',
    position_params(buf, update_line, #'SMB_INFO(')))
  local offered = {}
  for _, label in ipairs(labels) do
    offered[label:match('^[%w_]+') or label] = true
  end
  if not offered.LSB then
    error('completion inside SMB_INFO( does not offer LSB; it offers ' .. describe(labels), 0)
  end
  for _, foreign in ipairs({ 'ACCESS', 'STRICTLY', 'SLICE' }) do
    if offered[foreign] then
      error('completion inside SMB_INFO( offers ' .. foreign
        .. ', a property of another annotation: ' .. describe(labels), 0)
    end
  end
  say('ok: completion inside SMB_INFO( offers ' .. table.concat(labels, ' '))

  -- 7. Shutdown and exit: the server ends with status 0. (A Neovim whose vim.lsp.start does not
  -- go through vim.lsp.start_client leaves the status unseen; Debian's does.)
  local client = itf_client()
  client.stop()
  wait_for('itf-lsp to exit after shutdown', function()
    return exit_code ~= nil or (not exit_observed and client.is_stopped())
  end)
  if not exit_observed then
    say('note: this Neovim does not show the server\'s exit status')
  elseif exit_code ~= 0 then
    error('itf-lsp exited with status ' .. exit_code .. ' after shutdown and exit', 0)
  else
    say('ok: the server exited with status 0')
  end
end

local function log_tail()
  local log = vim.lsp.get_log_path()
  local lines = {}
  local file = io.open(log, 'r')
  if not file then
    return
  end
  for line in file:lines() do
    lines[#lines + 1] = line
  end
  file:close()
  say('--- last lines of ' .. log .. ' ---')
  for i = math.max(1, #lines - 30), #lines do
    say(lines[i])
  end
end

local ok, err = xpcall(run, function(message)
  if type(message) == 'string' and not message:find('^[^\n]*%.lua:%d+:') then
    return message
  end
  return debug.traceback(tostring(message), 2)
end)
if not ok then
  failed = true
  say('FAIL: ' .. tostring(err))
  log_tail()
  local client = itf_client()
  if client then
    client.stop(true)
  end
end
say(failed and 'editors.neovim: FAILED' or 'editors.neovim: passed')
vim.cmd(failed and 'cquit 1' or 'qall!')
