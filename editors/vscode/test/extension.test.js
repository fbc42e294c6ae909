'use strict';
// The extension's manifest and glue, without VS Code: `vscode` and the language client are
// replaced by recorders, so that what the extension asks of them can be checked.
// Run: node --test test/
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const Module = require('node:module');

const root = path.join(__dirname, '..');
const manifest = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));

function readJson(relative) {
  return JSON.parse(fs.readFileSync(path.join(root, relative), 'utf8'));
}

test('the manifest declares the language, its configuration and its grammar', () => {
  const [language] = manifest.contributes.languages;
  assert.equal(language.id, 'itf');
  assert.deepEqual(language.extensions, ['.itf']);
  const [grammar] = manifest.contributes.grammars;
  assert.equal(grammar.language, 'itf');
  assert.equal(readJson(grammar.path).scopeName, grammar.scopeName);
  assert.ok(manifest.activationEvents.includes('onLanguage:itf'));
  assert.ok(fs.existsSync(path.join(root, manifest.main)), `${manifest.main} is missing`);
  const setting = manifest.contributes.configuration.properties['itf.serverPath'];
  assert.equal(setting.type, 'string');
  assert.equal(setting.default, 'itf-lsp');
});

test('the language configuration knows /* */ comments, brackets and auto-closing pairs', () => {
  const configuration = readJson(manifest.contributes.languages[0].configuration);
  assert.deepEqual(configuration.comments, { blockComment: ['/*', '*/'] });
  assert.equal(configuration.comments.lineComment, undefined);
  for (const [open, close] of [['{', '}'], ['[', ']'], ['(', ')']]) {
    assert.ok(configuration.brackets.some(([o, c]) => o === open && c === close), open + close);
    assert.ok(configuration.autoClosingPairs.some((p) => p.open === open && p.close === close),
      `auto-closing ${open}${close}`);
  }
});

test('npm packages are pinned to exact versions', () => {
  const all = { ...manifest.dependencies, ...manifest.devDependencies };
  for (const [name, version] of Object.entries(all)) {
    assert.match(version, /^\d+\.\d+\.\d+$/, `${name}@${version}`);
  }
  const lock = readJson('package-lock.json');
  for (const [name, version] of Object.entries(all)) {
    assert.equal(lock.packages[`node_modules/${name}`].version, version, `${name} in the lock`);
  }
});

// A fresh load of extension.js against recording stand-ins for `vscode` and the client.
function loadExtension({ serverPath, startFails = false } = {}) {
  const record = { clients: [], errors: [], listeners: [], settings: { serverPath } };
  class LanguageClient {
    constructor(id, name, serverOptions, clientOptions) {
      this.args = { id, name, serverOptions, clientOptions };
      this.started = false;
      this.stopped = false;
      record.clients.push(this);
    }
    async start() {
      if (startFails) {
        throw new Error('spawn itf-lsp ENOENT');
      }
      this.started = true;
    }
    async stop() {
      this.stopped = true;
    }
  }
  const vscode = {
    workspace: {
      getConfiguration(section) {
        assert.equal(section, 'itf');
        return { get: (key) => record.settings[key] };
      },
      onDidChangeConfiguration(listener) {
        record.listeners.push(listener);
        return { dispose() {} };
      },
    },
    window: { showErrorMessage: (message) => record.errors.push(message) },
  };
  const client = { LanguageClient, TransportKind: { stdio: 0, ipc: 1, pipe: 2, socket: 3 } };
  const load = Module._load;
  Module._load = function (request, ...rest) {
    if (request === 'vscode') return vscode;
    if (request === 'vscode-languageclient/node') return client;
    return load.call(this, request, ...rest);
  };
  const file = path.join(root, manifest.main);
  delete require.cache[require.resolve(file)];
  try {
    record.extension = require(file);
  } finally {
    Module._load = load;
  }
  record.context = { subscriptions: [] };
  return record;
}

test('without a setting the client starts itf-lsp from PATH over stdio for itf files', async () => {
  const record = loadExtension();
  await record.extension.activate(record.context);
  assert.equal(record.clients.length, 1);
  const { serverOptions, clientOptions } = record.clients[0].args;
  assert.equal(serverOptions.command, 'itf-lsp');
  assert.deepEqual(serverOptions.args ?? [], []);
  assert.equal(serverOptions.transport ?? 0, 0);
  assert.deepEqual(clientOptions.documentSelector, [{ scheme: 'file', language: 'itf' }]);
  assert.ok(record.clients[0].started);
  await record.extension.deactivate();
  assert.ok(record.clients[0].stopped);
});

test('itf.serverPath names the server', async () => {
  const record = loadExtension({ serverPath: '/opt/itf/bin/itf-lsp' });
  await record.extension.activate(record.context);
  assert.equal(record.clients[0].args.serverOptions.command, '/opt/itf/bin/itf-lsp');
});

test('a change of itf.serverPath restarts the server with the new path; other changes do not',
  async () => {
    const record = loadExtension({ serverPath: '/old/itf-lsp' });
    await record.extension.activate(record.context);
    assert.equal(record.listeners.length, 1);
    const [listener] = record.listeners;
    await listener({ affectsConfiguration: (section) => section === 'editor.tabSize' });
    assert.equal(record.clients.length, 1);
    assert.ok(!record.clients[0].stopped);
    record.settings.serverPath = '/new/itf-lsp';
    await listener({ affectsConfiguration: (section) => section === 'itf.serverPath' });
    assert.equal(record.clients.length, 2);
    assert.ok(record.clients[0].stopped);
    assert.equal(record.clients[1].args.serverOptions.command, '/new/itf-lsp');
    assert.ok(record.clients[1].started);
  });

test('a server that cannot be started is reported with the setting to change', async () => {
  const record = loadExtension({ serverPath: '/nowhere/itf-lsp', startFails: true });
  await record.extension.activate(record.context);
  assert.equal(record.errors.length, 1);
  assert.match(record.errors[0], /\/nowhere\/itf-lsp/);
  assert.match(record.errors[0], /itf\.serverPath/);
});
