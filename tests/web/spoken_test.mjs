// The page as a player who cannot see it finds it: the accessibility tree,
// the narration's live region, the keys; never the canvas's pixels.
//
//   node spoken_test.mjs CASE SITE
//
//   spoken   a whole game to the banner, the fleet placed and every shot aimed
//            from what the live region said, each shot of both sides heard
//            with its cell and result, the banner's words last; axe-core
//            finds nothing against WCAG 2.2 A and AA in the placement, the
//            battle, the game over and the ended dialog
//   motion   a system that asks for reduced motion starts the page calm,
//            unless the player unticked the box before
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fail, openPage, runCase } from './lib.mjs';

const [name, site] = process.argv.slice(2);
if (!name || !site) {
  console.error('usage: node spoken_test.mjs CASE SITE');
  process.exit(2);
}

// Every sentence the live region is given, in order, kept as it comes: the
// region itself keeps only the latest.
function recordHeard() {
  window.__heard = [];
  document.addEventListener('DOMContentLoaded', () => {
    const region = document.querySelector('[role="log"]');
    new MutationObserver(records => {
      for (const record of records)
        for (const node of record.addedNodes) window.__heard.push(node.textContent);
    }).observe(region, { childList: true });
  });
}

class Listener {
  constructor(page) {
    this.page = page;
    this.heard = [];
  }

  async update() {
    const fresh = await this.page.evaluate(n => window.__heard.slice(n), this.heard.length);
    this.heard.push(...fresh);
  }

  // Waits for a sentence after the first `from` that matches; gives its
  // match and moves `from` past it.
  async waitFor(pattern, from, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      await this.update();
      for (let i = from.at; i < this.heard.length; ++i) {
        const match = this.heard[i].match(pattern);
        if (match) {
          from.at = i + 1;
          return match;
        }
      }
      if (Date.now() > end)
        fail(`timed out waiting to hear ${pattern}; the last heard: ${this.heard.slice(-8).join(' | ')}`);
      await new Promise(done => setTimeout(done, 20));
    }
  }
}

const Letters = 'ABCDEFGHIJ';
const cellName = (x, y) => `${Letters[x - 1]} ${y}`;

async function axeSource() {
  const prefix = process.env.PLAYWRIGHT_PREFIX;
  if (!prefix) fail('PLAYWRIGHT_PREFIX is not set');
  const require = createRequire(join(resolve(prefix), 'package.json'));
  return readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
}

// axe-core's WCAG 2.2 A and AA rules on the page as it stands. The source is
// evaluated, not added as a script, which the page's policy would refuse.
async function checkAxe(page, source, where) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(source);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'] },
    });
    return result.violations.map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
  });
  if (violations.length > 0) fail(`axe in ${where}: ${violations.join('; ')}`);
  console.log(`axe: no violation in ${where}`);
}

// What has the keyboard's focus, as the accessibility tree names it.
async function focused(page) {
  return page.locator(':focus').ariaSnapshot().catch(() => '(nothing)');
}

const Cases = {
  async spoken() {
    const session = await openPage(site);
    const { page } = session;
    try {
      await page.addInitScript(recordHeard);
      const ear = new Listener(page);
      const axe = await axeSource();
      await page.goto(session.server.url);
      const at = { at: 0 };
      await ear.waitFor(/^New game: place your fleet\.$/, at);
      let ship = await ear.waitFor(/^Ship of (\d), (?:(across|down), )?([A-J]) (\d+)/, at);

      // The page as the tree shows it: the game an application with the
      // focus, the board an image with a name and the keys as its
      // description, the live region a log.
      const tree = await page.locator('body').ariaSnapshot();
      for (const part of ['application "TORVENHALD"', 'img "The board', 'log "What happens"', 'checkbox "calm'])
        if (!tree.includes(part)) fail(`the tree has no ${part}:\n${tree}`);
      const description = await page.locator('canvas').evaluate(canvas =>
        canvas.getAttribute('aria-describedby').split(' ').map(id => document.getElementById(id).textContent).join(' '));
      if (!/Arrows move/.test(description) || !/Esc/.test(description) ||
          !/r, the row under the cursor; c, its column; f, your\s+fleet; s, a summary of both grids; l, the legend/.test(description))
        fail(`the board is described as "${description}"`);
      if (!(await focused(page)).includes('application "TORVENHALD"'))
        fail(`the focus at load is on ${await focused(page)}`);
      await checkAxe(page, axe, 'the placement');

      // The fleet across, with a blank row and column between the ships,
      // each ship steered by what is heard of its first cell.
      const places = [[1, 1], [1, 3], [5, 3], [1, 5], [4, 5], [7, 5], [1, 7], [3, 7], [5, 7], [7, 7]];
      let [length, x, y] = [+ship[1], Letters.indexOf(ship[3]) + 1, +ship[4]];
      const steer = async (key, nx, ny) => {
        await page.keyboard.press(key);
        const heard = await ear.waitFor(new RegExp(`^Ship of ${length}, (?:across, )?${cellName(nx, ny)}[ :].*(fits|does not fit)\\.$`), at);
        [x, y] = [nx, ny];
        return heard[1];
      };
      await page.keyboard.press('Enter');
      await ear.waitFor(/^Ship of 4, across, E 5 to H 5: fits\.$/, at);
      for (const [tx, ty] of places) {
        let fits = null;
        while (x > tx) fits = await steer('ArrowLeft', x - 1, y);
        while (x < tx) fits = await steer('ArrowRight', x + 1, y);
        while (y > ty) fits = await steer('ArrowUp', x, y - 1);
        while (y < ty) fits = await steer('ArrowDown', x, y + 1);
        if (fits !== 'fits') fail(`the ship of ${length} at ${cellName(tx, ty)}: "${fits}"`);
        await page.keyboard.press('Space');
        await ear.waitFor(new RegExp(`^Ship of ${length} set\\.$`), at);
        if (tx === 7 && ty === 7) break;
        ship = await ear.waitFor(/^Ship of (\d), /, at);
        length = +ship[1];
      }
      await ear.waitFor(/^Battle: fire at the computer's grid\.$/, at);
      await ear.waitFor(/^E 5, not shot\.$/, at);
      await checkAxe(page, axe, 'the battle');

      // Each key that looks again, heard in full: the row and the column
      // under the cursor, the fleet as placed, the summary, the legend.
      const lookAgain = async (key, patterns) => {
        await page.keyboard.press(key);
        for (const pattern of patterns) await ear.waitFor(pattern, at);
      };
      await lookAgain('r', [/^Row 5 of the computer's grid: not shot A to J\.$/]);
      await lookAgain('c', [/^Column E of the computer's grid: not shot 1 to 10\.$/]);
      await lookAgain('f', [/^Your fleet: 10 ships, 0 sunk\.$/, /^Your ship of 4, across, A 1 to D 1: not hit\.$/,
                            /^Your ship of 3, across, A 3 to C 3: not hit\.$/, /^Your ship of 3, across, E 3 to G 3: not hit\.$/]);
      await lookAgain('s', [/^Your shots: 0; hits 0, misses 0\.$/, /^The computer's shots: 0; hits 0, misses 0\.$/,
                            /^Hits scored: you 0, the computer 0\.$/]);
      await lookAgain('l', [/^Arrows: Move cursor\.$/, /^Space: Fire\.$/, /^End: Restart game\.$/,
                            /^Esc: Exit\.$/, /^Look again: r row, c column, f fleet, s summary, l legend\.$/]);

      // A shot at every cell, row by row, each aimed by what is heard of the
      // cursor's cell.
      [x, y] = [5, 5];
      const aim = async (key, nx, ny) => {
        await page.keyboard.press(key);
        await ear.waitFor(new RegExp(`^${cellName(nx, ny)}, not shot\\.$`), at);
        [x, y] = [nx, ny];
      };
      const mine = [];
      let over = null;
      game: for (let ty = 1; ty <= 10; ++ty)
        for (let i = 0; i < 10; ++i) {
          const tx = ty % 2 ? 1 + i : 10 - i;
          while (x > tx) await aim('ArrowLeft', x - 1, y);
          while (x < tx) await aim('ArrowRight', x + 1, y);
          while (y > ty) await aim('ArrowUp', x, y - 1);
          while (y < ty) await aim('ArrowDown', x, y + 1);
          await page.keyboard.press('Space');
          const shot = await ear.waitFor(new RegExp(`^You fire at ${cellName(x, y)}: (hit|miss)\\.$`), at);
          mine.push(shot[1]);
          const end = await ear.waitFor(/^(Hits scored: you (\d+), the computer (\d+)\.|YOU (?:WIN|LOSS)!)$/, at, 60000);
          if (end[1].startsWith('Hits scored:')) {
            await ear.update();
            const next = ear.heard[at.at];
            if (next && /^YOU (WIN|LOSS)!$/.test(next)) {
              over = next;
              break game;
            }
          }
        }
      if (!over) over = (await ear.waitFor(/^YOU (?:WIN|LOSS)!$/, at))[0];
      // After a loss, the computer's ships that the screen reveals.
      if (over === 'YOU LOSS!') await ear.waitFor(/^The computer's ships afloat: [1-4] /, at);
      await ear.update();

      // Every shot heard, with its cell and result; the counters agree with
      // them; the banner's words last.
      const heard = ear.heard;
      if (heard.at(over === 'YOU WIN!' ? -1 : -2) !== over)
        fail(`the banner's words did not come last: ${heard.slice(-4).join(' | ')}`);
      const counters = heard.filter(s => s.startsWith('Hits scored:')).at(-1).match(/you (\d+), the computer (\d+)/);
      const shots = heard.filter(s => /^(You|The computer) fire/.test(s) && !s.endsWith('already shot.'));
      for (const sentence of shots)
        if (!/^(You fire|The computer fires) at [A-J] (10|[1-9]): (hit|miss)\.$/.test(sentence))
          fail(`a shot heard without its cell and result: ${sentence}`);
      const youHit = shots.filter(s => s.startsWith('You') && s.endsWith('hit.')).length;
      const itHit = shots.filter(s => s.startsWith('The computer') && s.endsWith('hit.')).length;
      const itShot = shots.filter(s => s.startsWith('The computer')).length;
      const myMisses = mine.filter(r => r === 'miss').length;
      if (youHit !== +counters[1] || itHit !== +counters[2])
        fail(`hits heard ${youHit} and ${itHit}, the counters say ${counters[1]} and ${counters[2]}`);
      if (over === 'YOU WIN!' ? youHit !== 20 : itHit !== 20) fail(`${over} with ${youHit} and ${itHit} hits`);
      if (itShot < myMisses - 1) fail(`${itShot} shots of the computer heard after ${myMisses} misses`);
      const shownCells = new Set(shots.filter(s => s.startsWith('The computer')).map(s => s.match(/at (\S+ \d+)/)[1]));
      if (shownCells.size !== itShot) fail('the computer was heard firing twice at one cell');
      console.log(`spoken: ${over} after ${mine.length} shots of yours and ${itShot} of the computer's; ` +
                  `${heard.length} sentences heard`);
      await checkAxe(page, axe, 'the game over');

      // Esc ends the game: the dialog, named, with its button focused and
      // reached by Tab.
      await page.keyboard.press('Escape');
      const dialog = page.getByRole('dialog', { name: 'The game has ended.' });
      await dialog.waitFor({ state: 'visible', timeout: 5000 });
      if (!(await focused(page)).includes('button "Play again"'))
        fail(`the focus in the ended dialog is on ${await focused(page)}`);
      await checkAxe(page, axe, 'the ended dialog');
      let reached = false;
      for (let i = 0; i < 6 && !reached; ++i) {
        await page.keyboard.press('Tab');
        reached = (await focused(page)).includes('checkbox "calm');
      }
      if (!reached) fail('Tab never reached the calm box');
      for (let i = 0; i < 6 && !(await focused(page)).includes('button "Play again"'); ++i)
        await page.keyboard.press('Tab');
      if (!(await focused(page)).includes('button "Play again"')) fail('Tab never came back to the button');
      if (session.problems.length > 0) fail(session.problems.join('\n'));
    } finally {
      await session.close();
    }
  },

  async motion() {
    const session = await openPage(site);
    const { page } = session;
    try {
      const calm = page.getByRole('checkbox', { name: /calm/ });
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await page.goto(session.server.url);
      if (!(await calm.isChecked())) fail('reduced motion asked for, the page started with flashes');
      await page.emulateMedia({ reducedMotion: 'no-preference' });
      await page.reload();
      if (await calm.isChecked()) fail('no reduced motion asked for, the page started calm');
      // Unticked before: the remembered choice wins.
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await page.reload();
      await calm.uncheck();
      await page.reload();
      if (await calm.isChecked()) fail('the box unticked before came back ticked under reduced motion');
      await calm.check();
      await page.emulateMedia({ reducedMotion: 'no-preference' });
      await page.reload();
      if (!(await calm.isChecked())) fail('the box ticked before was forgotten');
      if (session.problems.length > 0) fail(session.problems.join('\n'));
    } finally {
      await session.close();
    }
  },
};

await runCase(name, Cases);
