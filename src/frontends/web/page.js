// The page around the game: where the picture stands, the module's loading
// (fetched when served, from a script when opened from disk), the calm box,
// the computer's level (this game's until its first shot, then the next
// game's, which the page says), the sound and its box, another game after
// the end, the service worker, a message on the page when the game cannot
// start, and the records of the games played with their figures.
'use strict';
(() => {
  const area = document.getElementById('area');
  const canvas = document.getElementById('screen');
  const narration = document.getElementById('narration');
  const ended = document.getElementById('ended');
  const again = document.getElementById('again');
  const failed = document.getElementById('failed');
  const calm = document.getElementById('calm');
  const calmKey = 'torvenhald.calm';
  const level = document.getElementById('level');
  const levelKey = 'torvenhald.level';
  const levelNext = document.getElementById('level-next');
  // The build writes the choice's options from the game's table of levels,
  // in its order: an option's place is the level SetComputerLevel takes.
  const sound = document.getElementById('sound');
  const soundKey = 'torvenhald.sound';
  const served = location.protocol === 'http:' || location.protocol === 'https:';

  // The picture in an area of width x height CSS pixels with `ratio` device
  // pixels to one, as { left, top, width, height } in CSS pixels, on whole
  // device pixels and centred. The machine's pixels are 1.2 times as tall as
  // wide. Where device pixels are as large as CSS pixels (or nearly), each
  // machine pixel is k device pixels wide, k whole, so that all are alike;
  // where they are half as large or less, the eye sees no difference
  // between machine pixels a device pixel apart, and the picture takes all
  // the area allows. An area too small for the smallest picture shows it
  // from its top left, cut off by the page, rather than nothing.
  function fitPicture(width, height, ratio) {
    const areaWidth = width * ratio, areaHeight = height * ratio;
    let pictureWidth;
    if (ratio < 2) {
      const k = Math.max(1, Math.min(Math.floor(areaWidth / 320), Math.floor(areaHeight / 240)));
      pictureWidth = 320 * k;
    } else {
      pictureWidth = Math.max(320, 4 * Math.floor(Math.min(areaWidth, (areaHeight * 4) / 3) / 4));
    }
    const pictureHeight = (pictureWidth * 3) / 4;
    return {
      left: Math.max(0, Math.round((areaWidth - pictureWidth) / 2)) / ratio,
      top: Math.max(0, Math.round((areaHeight - pictureHeight) / 2)) / ratio,
      width: pictureWidth / ratio,
      height: pictureHeight / ratio,
    };
  }

  function layOut() {
    const box = area.getBoundingClientRect();
    const place = fitPicture(box.width, box.height, window.devicePixelRatio || 1);
    for (const side of ['left', 'top', 'width', 'height']) canvas.style[side] = place[side] + 'px';
    canvas.classList.add('placed');
  }
  // Before the module loads, so that nothing moves once it has.
  layOut();
  window.addEventListener('resize', layOut);

  function showFailure(error) {
    console.error(error);
    failed.textContent = `The game could not start: ${error && error.message ? error.message : error}.`;
    failed.hidden = false;
  }

  // Storage may be refused (a private window, a file opened from disk): a
  // choice then only lasts for the page.
  function remember(key, value) {
    try { localStorage.setItem(key, value); } catch (e) {}
  }
  function remembered(key) {
    try { return localStorage.getItem(key); } catch (e) { return null; }
  }

  // The boxes are on the page, and may be clicked, before this script runs
  // on a slow link. What the page remembers goes into a box's default,
  // which moves the box only while the player has not clicked it; a box
  // the player has made other than that is the player's choice, and stays.
  function startBox(box, key, wanted) {
    box.defaultChecked = wanted;
    if (box.checked !== wanted) remember(key, box.checked ? '1' : '0');
  }
  // A player who has never chosen starts calm where the system asks for
  // less motion.
  const calmChosen = remembered(calmKey);
  startBox(calm, calmKey, calmChosen === null ? matchMedia('(prefers-reduced-motion: reduce)').matches
                                              : calmChosen === '1');
  // Sound is on unless the player turned it off.
  startBox(sound, soundKey, remembered(soundKey) !== '0');

  // The level last chosen, else the game's own; a level the player picked
  // before this script ran stays.
  const levelChosen = remembered(levelKey);
  if (!level.selectedOptions[0]?.defaultSelected) remember(levelKey, level.value);
  else if ([...level.options].some(option => option.value === levelChosen)) level.value = levelChosen;

  // The game's cues as the machine's speaker played them: square waves, each
  // rising from silence and falling back to it over a few milliseconds, at a
  // modest level. The browser lets a page sound only after the player's
  // first key or tap, so the audio starts there; until then, and wherever
  // the browser has no audio or refuses it, the cues go unheard and the game
  // plays on. The level and the ramps come with each cue, as the game's
  // speaker has them. Each cue is marked for the page's tests
  // ("torvenhald-sound").
  let audio = null;
  // The last cue's ramp, over which the Sound box fades what is left.
  let soundRamp = 0;
  let soundEnd = 0;
  // Every tone goes through this, so that the box can silence what is
  // still to play: faded out, never cut off.
  let output = null;
  // A context that the browser has suspended since (a phone does, and so
  // does a tab in the background) runs again at the next gesture.
  function wakeAudio() {
    if (!sound.checked || typeof AudioContext !== 'function') return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    if (audio) {
      if (audio.state !== 'running' && audio.state !== 'closed') audio.resume().catch(() => {});
      return;
    }
    try {
      audio = new AudioContext();
      audio.resume().catch(() => {});
    } catch (e) {
      audio = null;
    }
  }
  // The events by which a browser lets a page start its sound.
  for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend'])
    window.addEventListener(type, wakeAudio, { capture: true });

  function play(tones, level, ramp) {
    if (!sound.checked || !audio || audio.state !== 'running') return;
    // A cue lasts as long as what it goes with: what is left of the one
    // before is a few milliseconds at most, and the new one follows it.
    let at = Math.max(audio.currentTime, soundEnd);
    if (!output) {
      output = new GainNode(audio);
      output.connect(audio.destination);
    }
    soundRamp = ramp;
    const scheduled = [];
    for (const { hertz, ms } of tones) {
      const end = at + ms / 1000;
      if (hertz > 0) {
        const gain = new GainNode(audio, { gain: 0 });
        gain.gain.setValueAtTime(0, at);
        gain.gain.linearRampToValueAtTime(level, at + ramp);
        gain.gain.setValueAtTime(level, end - ramp);
        gain.gain.linearRampToValueAtTime(0, end);
        const tone = new OscillatorNode(audio, { type: 'square', frequency: hertz });
        tone.connect(gain).connect(output);
        tone.start(at);
        tone.stop(end);
        scheduled.push({ hertz, start: at, end, level, ramp });
      }
      at = end;
    }
    soundEnd = at;
    performance.mark('torvenhald-sound', { detail: scheduled });
  }

  // Each sentence a line of its own, so that a screen reader says them all
  // in turn; only the latest are kept.
  function tell(sentence) {
    const line = document.createElement('p');
    line.textContent = sentence;
    narration.appendChild(line);
    while (narration.childElementCount > 40) narration.firstElementChild.remove();
  }

  // From disk, the browser fetches nothing, but runs a script beside the
  // page: that one carries the module.
  function moduleBytes() {
    if (served) {
      return fetch('torvenhald.wasm').then(response => {
        if (!response.ok) throw new Error(`torvenhald.wasm: ${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      });
    }
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'torvenhald-wasm.js';
      script.addEventListener('load', () => {
        const text = atob(window.torvenhaldWasm);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        resolve(bytes);
      });
      script.addEventListener('error', () => reject(new Error('torvenhald-wasm.js is missing')));
      document.head.appendChild(script);
    });
  }

  // ---- The records of the games played ------------------------------------
  // Every game that ends is kept in this browser's IndexedDB, one object a
  // game, in the order they ended; the service worker never opens it, so an
  // update of the site leaves it be. The figures beside the game are worked
  // out by the game itself from the records handed back to it as each game
  // starts, by the rules the terminal's --stats follows. Where the browser
  // refuses its storage, or has no room, the page says so once, in the log
  // and beside the figures, and counts this visit's games alone.
  const figures = document.getElementById('figures');
  const recordsNote = document.getElementById('records-note');
  const records = [];
  let recordsBase = null;
  let recordsTold = false;
  function recordsRefused(error) {
    if (recordsTold) return;
    recordsTold = true;
    const why = error instanceof DOMException ? error.name : error?.message ?? String(error);
    const text = `The games played here are not kept: the browser refused to store them (${why}).`;
    recordsNote.textContent = text;
    recordsNote.hidden = false;
    tell(text);
  }
  function openRecords() {
    return new Promise(resolve => {
      const refused = error => { recordsRefused(error); resolve(null); };
      try {
        if (typeof indexedDB !== 'object' || !indexedDB) throw new Error('no IndexedDB');
        const request = indexedDB.open('torvenhald', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('games', { autoIncrement: true });
        request.onerror = () => refused(request.error);
        request.onsuccess = () => {
          const base = request.result;
          // Another tab of a newer page that changes the store goes first.
          base.onversionchange = () => { base.close(); recordsBase = null; };
          const read = base.transaction('games').objectStore('games').getAll();
          // Older than any game that ended while they were read.
          read.onsuccess = () => { records.unshift(...read.result); resolve(base); };
          read.onerror = () => refused(read.error);
        };
      } catch (error) {
        refused(error);
      }
    });
  }
  const recordsOpened = openRecords().then(base => { recordsBase = base; });
  function keepRecord(record) {
    records.push(record);
    recordsOpened.then(() => storeRecord(record));
  }
  function storeRecord(record) {
    if (!recordsBase) {
      recordsRefused(new Error('its storage closed'));
      return;
    }
    try {
      const writing = recordsBase.transaction('games', 'readwrite');
      writing.objectStore('games').add(record);
      writing.onabort = () => recordsRefused(writing.error);
    } catch (error) {
      recordsRefused(error);
    }
  }
  function showFigures(rows) {
    figures.replaceChildren(...rows.map(([opponent, ...cells]) => {
      const row = document.createElement('tr');
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = opponent;
      row.append(head, ...cells.map(cell => {
        const data = document.createElement('td');
        data.textContent = cell;
        return data;
      }));
      return row;
    }));
  }
  // Each game's module counts the records kept so far, once they are read.
  function handRecords(module) {
    recordsOpened.then(() => {
      if (module !== game) return;
      for (const { date, opponent, won, left, playerShots } of records)
        module._AddRecordedGame(module.allocateUTF8(date), module.allocateUTF8(opponent),
                                won ? 1 : 0, left ? 1 : 0, playerShots);
      module._TellFigures();
    });
  }

  // The module is compiled once and kept, so another game needs no network.
  let compiled = null;
  let game = null;

  function instantiateWasm(imports, receive) {
    (compiled ? Promise.resolve(compiled) : moduleBytes().then(bytes => WebAssembly.compile(bytes)))
      .then(module => { compiled = module; return WebAssembly.instantiate(module, imports); })
      .then(instance => receive(instance, compiled))
      .catch(showFailure);
    return {};
  }

  // The level waiting for the next game, said beside the choice and told to
  // a screen reader; none once a game has taken it.
  function levelWaits(waits, place) {
    levelNext.hidden = !waits;
    if (waits) tell(`The computer plays ${level.options[place].value} from the next game.`);
  }

  function start() {
    ended.hidden = true;
    levelNext.hidden = true;
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
    if (typeof WebAssembly !== 'object') {
      showFailure(new Error('this browser runs no WebAssembly'));
      return;
    }
    if (typeof createTorvenhald !== 'function') {
      showFailure(new Error('torvenhald.js did not load'));
      return;
    }
    createTorvenhald({
      canvas,
      arguments: [...(calm.checked ? ['--calm'] : []), '--level', level.value],
      instantiateWasm,
      onNarration: tell,
      onSound: play,
      onLevelWaits: levelWaits,
      onRecord: keepRecord,
      onFigures: showFigures,
      onAbort: showFailure,
      onPicture() {
        if (performance.getEntriesByName('torvenhald-first-picture').length === 0)
          requestAnimationFrame(() => performance.mark('torvenhald-first-picture'));
      },
      onEnded() {
        game = null;
        ended.hidden = false;
        again.focus();
      },
    }).then(module => {
      game = module;
      // The boxes may have changed while the module loaded, before their
      // handlers could reach the game.
      game._SetCalmMode(calm.checked ? 1 : 0);
      game._SetComputerLevel(level.selectedIndex);
      handRecords(module);
    }, showFailure);
  }

  calm.addEventListener('change', () => {
    remember(calmKey, calm.checked ? '1' : '0');
    if (game) game._SetCalmMode(calm.checked ? 1 : 0);
    calm.blur();
  });
  // The game takes the level until its first shot, and keeps it from then
  // on; the game says which (levelWaits). A level picked with the pointer
  // hands the keys back to the game at once; one picked with the keys (a
  // closed select changes at each arrow) keeps them until Enter or Escape.
  let levelKeyHeld = false;
  level.addEventListener('change', () => {
    remember(levelKey, level.value);
    if (game) game._SetComputerLevel(level.selectedIndex);
    if (!levelKeyHeld) level.blur();
  });
  level.addEventListener('keydown', event => {
    levelKeyHeld = true;
    if (event.key === 'Enter' || event.key === 'Escape') level.blur();
  });
  level.addEventListener('keyup', () => { levelKeyHeld = false; });
  level.addEventListener('blur', () => { levelKeyHeld = false; });
  sound.addEventListener('change', () => {
    remember(soundKey, sound.checked ? '1' : '0');
    if (!sound.checked && output) {
      output.gain.setTargetAtTime(0, audio.currentTime, soundRamp / 3);
      output = null;
      soundEnd = 0;
    }
    wakeAudio();
    sound.blur();
  });
  // The boxes take their own keys; every other key goes to the game.
  calm.addEventListener('keydown', event => event.stopPropagation());
  level.addEventListener('keydown', event => event.stopPropagation());
  sound.addEventListener('keydown', event => event.stopPropagation());
  again.addEventListener('keydown', event => event.stopPropagation());
  again.addEventListener('click', () => { area.focus(); start(); });
  // The right button turns the ship, and opens no menu over the screen.
  canvas.addEventListener('contextmenu', event => event.preventDefault());

  // Offline after one visit, where the browser lets a site keep its files:
  // served over HTTPS, or from this machine. The browser checks the worker's
  // script past its HTTP cache, so that no caching header of the host holds
  // an old worker in place.
  if (served && 'serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(error => console.warn('no service worker:', error));
    });
  }

  // The game's keys reach it from the start, and a screen reader knows
  // where the game is.
  area.focus();
  start();
})();
