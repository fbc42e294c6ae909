-- ICode test files (*.itf) in Neovim 0.7 and later: C highlighting, /* */ comments, and itf-lsp
-- (from PATH) for diagnostics, hover (K), go to definition (gd), document symbols and completion
-- (CTRL-X CTRL-O). A folder of test files is one run, so each folder gets its own server.
local itf_clients = {}
vim.api.nvim_create_autocmd({ 'BufNewFile', 'BufRead' }, {
  pattern = '*.itf',
  callback = function(args)
    local buf = args.buf
    vim.bo[buf].filetype = 'itf'
    vim.bo[buf].syntax = 'c'
    vim.bo[buf].commentstring = '/* %s */'
    vim.bo[buf].omnifunc = 'v:lua.vim.lsp.omnifunc'
    vim.keymap.set('n', 'K', vim.lsp.buf.hover, { buffer = buf })
    vim.keymap.set('n', 'gd', vim.lsp.buf.definition, { buffer = buf })
    local folder = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(buf), ':p:h')
    local config = { name = 'itf-lsp', cmd = { 'itf-lsp' }, root_dir = folder }
    if vim.lsp.start then -- Neovim 0.8 and later
      vim.lsp.start(config, { bufnr = buf })
    else -- Neovim 0.7 (Debian 12)
      local id = itf_clients[folder]
      if not (id and vim.lsp.get_client_by_id(id)) then
        id = vim.lsp.start_client(config)
        itf_clients[folder] = id
      end
      if id then
        vim.lsp.buf_attach_client(buf, id)
      end
    end
  end,
})
