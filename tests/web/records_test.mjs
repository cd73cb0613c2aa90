// The page's records of the games played, in Debian's chromium: each game
// that ends kept in the browser's IndexedDB and counted in the table of
// figures beside the game, across a reload; the storage refused or full,
// said once while the game plays on.
//
//   node records_test.mjs CASE SITE PICTURES
//
// SITE: the folder that make web writes; PICTURES: what
// torvenhald-test-pictures wrote (the font sheet among them).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { PlacementLegend, ScreenReader, fail, figuresShown, leaveAfterFirstShot, loadFont, openPage, runCase,
         waitFor } from './lib.mjs';

const [name, site, pictures] = process.argv.slice(2);
if (!name || !site || !pictures) {
  console.error('usage: node records_test.mjs CASE SITE PICTURES');
  process.exit(2);
}
const font = loadFont(join(pictures, 'font.ppm'));

// The page (re)loaded by `visit`, until its game shows the placement.
async function visited(session, what, visit) {
  session.reader = new ScreenReader(session.page, font);
  await visit();
  await waitFor(session.reader, `the placement ${what}`, () => session.reader.has(PlacementLegend));
}

// The table's rows as they read, once they are what `expected` says (a row
// per opponent, as its cells' texts).
async function waitForFigures(session, what, expected) {
  await waitFor(session.reader, `the figures ${what}: ${JSON.stringify(expected)}`, async () => {
    const shown = await figuresShown(session.page);
    return JSON.stringify(shown) === JSON.stringify(expected);
  });
}

const NoGames = ['0', '0', '-', '0', '0', '-', '-'];

// The records of games played before, put into the browser's store as the
// page keeps them: easy won in 40, won in 50, lost by End, won in 45; hard
// lost; "old", an opponent no level is called now, won in 30.
function recordsOfBefore() {
  const game = (date, opponent, won, left, playerShots) => ({
    date, frontEnd: 'page', opponent, won, left, playerShots, playerHits: 17, computerShots: 60,
    computerHits: won ? 12 : 17, ms: 100000, version: '1.0.0', seed: '18446744073709551615',
    drawsBefore: '0',
  });
  return [game('2027-01-01T10:00:00.000Z', 'easy', true, false, 40),
          game('2027-01-01T10:30:00.000Z', 'hard', false, false, 70),
          game('2027-01-01T11:00:00.000Z', 'easy', true, false, 50),
          game('2027-01-01T12:00:00.000Z', 'easy', false, true, 3),
          game('2027-01-01T13:00:00.000Z', 'easy', true, false, 45),
          game('2027-01-01T14:00:00.000Z', 'old', true, false, 30)];
}

async function axeSource() {
  const require = createRequire(join(resolve(process.env.PLAYWRIGHT_PREFIX ?? fail('PLAYWRIGHT_PREFIX is not set')),
                                     'package.json'));
  return readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
}

// A browser whose storage fails as `failing` makes it, put in front of the
// page's scripts: each failure the page must tell once and play on.
const Refusals = {
  // A private window that refuses the open itself.
  'open-throws': () => {
    IDBFactory.prototype.open = () => { throw new DOMException('storage refused', 'SecurityError'); };
  },
  // An open that fails later, as a browser without room for a new base does.
  'open-fails': () => {
    IDBFactory.prototype.open = () => {
      const request = { error: new DOMException('the base cannot be opened', 'UnknownError') };
      setTimeout(() => request.onerror?.(new Event('error')));
      return request;
    };
  },
  // The base opens, but no game fits.
  'quota': () => {
    IDBObjectStore.prototype.add = () => { throw new DOMException('no room', 'QuotaExceededError'); };
  },
};

const Cases = {
  // Two games left after their first shot (a loss each): the first by End,
  // which starts another game, the second by Esc, which ends the page's
  // game. The table counts them by the terminal's rules among the games
  // kept before, and still does after a reload; each is kept whole.
  async records() {
    const session = await openPage(site);
    try {
      const { page } = session;
      await visited(session, 'on the first visit', () => page.goto(session.url));
      await page.evaluate(games => new Promise((done, failed) => {
        const request = indexedDB.open('torvenhald', 1);
        request.onerror = () => failed(request.error);
        request.onsuccess = () => {
          const writing = request.result.transaction('games', 'readwrite');
          for (const game of games) writing.objectStore('games').add({ ...game, inputs: new Int32Array(0) });
          writing.oncomplete = () => { request.result.close(); done(); };
          writing.onabort = () => failed(writing.error);
        };
      }), recordsOfBefore());
      await visited(session, 'with the games of before', () => page.reload());
      const easy = ['easy', '4', '3', '75.0%', '1', '2', '45.0', '40'];
      const hard = ['hard', '1', '0', '0.0%', '0', '0', '-', '-'];
      const old = ['old', '1', '1', '100.0%', '1', '1', '30.0', '30'];
      await waitForFigures(session, 'of the games of before', [easy, ['normal', ...NoGames], hard, old]);

      await page.locator('#level').selectOption('normal');
      await leaveAfterFirstShot(session, 'End');
      await waitForFigures(session, 'after a game left by End',
                           [easy, ['normal', '1', '0', '0.0%', '0', '0', '-', '-'], hard, old]);
      await leaveAfterFirstShot(session, 'Escape');
      const twoLost = [easy, ['normal', '2', '0', '0.0%', '0', '0', '-', '-'], hard, old];
      await waitForFigures(session, 'after a game left by Esc', twoLost);

      await visited(session, 'after a reload', () => page.reload());
      await waitForFigures(session, 'after a reload', twoLost);
      const kept = await page.evaluate(() => new Promise((done, failed) => {
        const request = indexedDB.open('torvenhald', 1);
        request.onerror = () => failed(request.error);
        request.onsuccess = () => {
          const read = request.result.transaction('games').objectStore('games').getAll();
          read.onsuccess = () => {
            request.result.close();
            done(read.result.slice(-2).map(game => ({ ...game, inputs: [...game.inputs] })));
          };
        };
      }));
      for (const game of kept) {
        const where = `a game kept: ${JSON.stringify({ ...game, inputs: game.inputs.length })}`;
        if (game.frontEnd !== 'page' || game.opponent !== 'normal' || game.won || !game.left) fail(where);
        // A hit fires again: the computer has fired only after a miss.
        if (game.playerShots !== 1 || game.playerHits > 1 || (game.computerShots > 0) === (game.playerHits === 1))
          fail(where);
        if (!/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/.test(game.date) || !(game.ms > 0)) fail(where);
        if (!/^\d+\.\d+\.\d+/.test(game.version) || !/^\d+$/.test(game.seed) || !/^\d+$/.test(game.drawsBefore))
          fail(where);
        // End (the random fleet), the first shot's Space, the key that left.
        if (game.inputs.length % 6 !== 0 || game.inputs.length < 18) fail(where);
      }
      if (kept[0].seed !== kept[1].seed || BigInt(kept[1].drawsBefore) <= BigInt(kept[0].drawsBefore))
        fail(`the second game is not later in the same run: ${kept[0].drawsBefore} then ${kept[1].drawsBefore}`);

      // The table as a screen reader finds it, and axe's WCAG rules.
      const table = page.getByRole('table', { name: /Your games against the computer/ });
      if ((await table.getByRole('rowheader').allTextContents()).join() !== 'easy,normal,hard,old')
        fail('the rows are not headed by their opponent');
      if ((await table.getByRole('columnheader').count()) !== 8) fail('the columns are not headed');
      await page.evaluate(await axeSource());
      const violations = await page.evaluate(async () => {
        const result = await window.axe.run(document, {
          runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'] },
        });
        return result.violations.map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
      });
      if (violations.length > 0) fail(`axe: ${violations.join('; ')}`);
      if (session.problems.length > 0) fail(session.problems.join('\n'));
    } finally {
      await session.close();
    }
  },

  // Each way of refusing the storage, told once in the log and beside the
  // figures; the game plays on, and the table counts this visit's games.
  async refused() {
    for (const [refusal, script] of Object.entries(Refusals)) {
      const session = await openPage(site);
      try {
        const { page } = session;
        await page.addInitScript(script);
        await visited(session, `with the storage refused (${refusal})`, () => page.goto(session.url));
        for (const games of ['1', '2']) {
          await leaveAfterFirstShot(session, 'End');
          await waitForFigures(session, `after game ${games}, ${refusal}`,
                               [['easy', ...NoGames], ['normal', games, '0', '0.0%', '0', '0', '-', '-'],
                                ['hard', ...NoGames]]);
        }
        const note = page.locator('#records-note');
        if (!(await note.isVisible())) fail(`${refusal}: nothing beside the figures`);
        const told = await page.locator('#narration p', { hasText: 'not kept' }).allTextContents();
        if (told.length !== 1 || told[0] !== (await note.textContent()))
          fail(`${refusal}: told ${told.length} times in the log: ${told.join(' | ')}`);
        console.log(`${refusal}: ${told[0]}`);
        if (session.problems.length > 0) fail(`${refusal}: ${session.problems.join('\n')}`);
      } finally {
        await session.close();
      }
    }
  },
};

await runCase(name, Cases);
