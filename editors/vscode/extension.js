'use strict';
// Starts itf-lsp for ICode test files (*.itf) and restarts it when itf.serverPath changes.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function serverCommand() {
  const configured = vscode.workspace.getConfiguration('itf').get('serverPath');
  return typeof configured === 'string' && configured.trim() !== '' ? configured.trim() : 'itf-lsp';
}

function createClient() {
  const command = serverCommand();
  const serverOptions = { command, args: [], transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [{ scheme: 'file', language: 'itf' }],
  };
  return new LanguageClient('itf', 'ICode test files (itf-lsp)', serverOptions, clientOptions);
}

async function start() {
  client = createClient();
  try {
    await client.start();
  } catch (error) {
    const command = serverCommand();
    client = undefined;
    vscode.window.showErrorMessage(
      `itf-lsp could not be started as "${command}": ${error && error.message ? error.message : error}. ` +
        'Put itf-lsp on PATH or set "itf.serverPath" to its path.');
  }
}

async function stop() {
  if (client) {
    const running = client;
    client = undefined;
    await running.stop();
  }
}

async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (event.affectsConfiguration('itf.serverPath')) {
        await stop();
        await start();
      }
    }));
  await start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
