// The match's library as the page builds it, on the browser's WebCrypto, in
// Debian's chromium: a part of match.html (tests/web/match_main.cpp) run on
// the page, served on 127.0.0.1, and the same part built natively on
// OpenSSL; their digests must agree, the protocol's vectors must be
// doc/protocol.md's, and each match must end as it should, on the page and
// natively alike.
//
//   PLAYWRIGHT_PREFIX=... MATCH_NATIVE=... node match_test.mjs CASE FOLDER
//
// FOLDER: where the web build wrote match.html and its module (match-test
// in the Emscripten build tree).
import { execFileSync } from 'node:child_process';
import { fail, launchChromium, runCase } from './lib.mjs';
import { serve } from './serve.mjs';

const [name, folder] = process.argv.slice(2);

// doc/protocol.md's vectors, worked out with openssl dgst.
const Documented = {
  'match-id': 'b91fbd4e3ea7288ac28f79c943eee80e8671a0cc4ba6914d68683fc9b7ff9d62',
  'cell-ship': 'f6fb06f6bca57aa577093955708643860a5990224287a7faad74f6da774410f0',
  'cell-empty': '1e1cb7d76b6c73b75d889aa36a1b46eea06bec4a8c9a474389661d3d65bffd20',
  coin: 'c100e14ba71106602a05e77582c9d8a1ad1231f96094633058b165e1ba5bdf57',
};

function native(part) {
  const program = process.env.MATCH_NATIVE ??
    fail('MATCH_NATIVE is not set: the native build of match_main.cpp');
  return execFileSync(program, [part], { encoding: 'utf8', timeout: 60000 }).trimEnd().split('\n');
}

// The part's lines on the page, up to its "done"; any error on the page
// fails the run.
async function onPage(part) {
  const server = await serve(folder);
  const browser = await launchChromium().catch(async error => {
    await server.close();
    throw error;
  });
  let timer;
  try {
    const page = await (await browser.newContext()).newPage();
    const lines = [];
    const done = new Promise((resolve, reject) => {
      page.on('console', message => {
        if (message.type() === 'error') reject(new Error(`console error: ${message.text()}`));
        else if (message.text() === 'done') resolve(lines);
        else lines.push(message.text());
      });
      page.on('pageerror', error => reject(new Error(`page error: ${error.message}`)));
      page.on('requestfailed', request => reject(new Error(`failed request: ${request.url()}`)));
    });
    // Minutes: a busy machine may take that long to start a browser's page.
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(
        () => reject(new Error(`no "done" from the page; it wrote so far:\n${lines.join('\n')}`)), 300000);
    });
    await Promise.race([page.goto(`${server.url}match.html?part=${part}`), done, late]);
    return await Promise.race([done, late]);
  } finally {
    clearTimeout(timer);
    await browser.close();
    await server.close();
  }
}

// The line whose words before its first `name=value` are `prefix`, as its
// values keyed by name (`winner=host` as winner: 'host').
function fields(lines, prefix) {
  const head = line => line.split(' ').filter(word => !word.includes('=')).join(' ');
  const line = lines.find(l => head(l) === prefix) ??
    fail(`no line "${prefix} ..." in:\n${lines.join('\n')}`);
  return Object.fromEntries(line.split(' ').filter(word => word.includes('='))
    .map(word => word.split('=')));
}

function expect(what, got, wanted) {
  if (got !== wanted) fail(`${what}: ${got} where ${wanted} was expected`);
}

// Each part's own checks, on the lines of one build.
const Checks = {
  digests(lines, build) {
    const last = prefix => lines.find(l => l.startsWith(prefix + ' '))?.split(' ').at(-1);
    for (const [vector, digest] of Object.entries(Documented))
      expect(`${build}: vector ${vector}`, last(`vector ${vector}`), digest);
    expect(`${build}: two draws of a match's secrets`, last('random secrets'), 'differ');
    expect(`${build}: two large fills`, last('random large'), 'differ');
  },
  honest(lines, build) {
    const host = fields(lines, 'match honest host'), guest = fields(lines, 'match honest guest');
    if (!(Number(fields(lines, 'match honest').shots) >= 20))
      fail(`${build}: fewer shots than a fleet's cells`);
    for (const [side, result] of [['host', host], ['guest', guest]]) {
      expect(`${build}: the ${side}'s ending`, result.ending, 'fleet-sunk');
      expect(`${build}: the ${side}'s fault`, result.fault, 'none');
      expect(`${build}: the other side's verdict on the ${side}'s fleet`, result.verdict, 'ok');
    }
    expect(`${build}: the winner as the guest has it`, guest.winner, host.winner);
  },
  cheat(lines, build) {
    const lied = fields(lines, 'lie').at;
    if (!/^\d,\d$/.test(lied ?? '')) fail(`${build}: the guest never lied: ${lied}`);
    const host = fields(lines, 'match cheat host'), guest = fields(lines, 'match cheat guest');
    expect(`${build}: the host's winner`, host.winner, 'host');
    expect(`${build}: the host's ending`, host.ending, 'cheat');
    expect(`${build}: the fault the host found`, host.fault, 'false-answer');
    expect(`${build}: the cell the host names`, host.cell, lied);
    // The host's verdict tells the guest the same, as the end of the match
    // or as the verdict on the guest's fleet.
    const told = guest.verdict !== undefined ? [guest.verdict, guest['verdict-cell']]
                                             : [guest.fault, guest.cell];
    expect(`${build}: the fault the guest is told`, told[0], 'false-answer');
    expect(`${build}: the cell the guest is told`, told[1], lied);
  },
};

const Cases = {};
for (const [part, check] of Object.entries(Checks)) {
  Cases[`match-${part}`] = async () => {
    const page = await onPage(part), own = native(part);
    check(own, 'native');
    check(page, 'page');
    if (part === 'digests') {
      // Every digest the same on either build, line for line.
      const digests = lines => lines.filter(l => l.startsWith('sha256 ') || l.startsWith('vector '));
      expect(`the page's digests against the native ones`, digests(page).join('\n'),
             digests(own).join('\n'));
    }
  };
}

if (!folder) {
  console.error('usage: node match_test.mjs CASE FOLDER');
  process.exit(2);
}
await runCase(name, Cases);
