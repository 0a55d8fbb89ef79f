// The page around the game: it shows the loading progress, lets the sound
// start at the first touch, keeps the grown-up gate in front of share, exit
// and the grown-ups' corner, and hands pictures to the browser. toyphone.js (the game) reads its
// settings from `Module`.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  // Settings may also follow '#', which is never sent to the server: a long
  // tour would not fit in the request line a server accepts.
  for (const [key, value] of new URLSearchParams(location.hash.slice(1))) params.set(key, value);

  // --- The grown-ups' words in the parent's language: the first of the
  // browser's languages that the catalogue has (words.js, made from po/), or
  // the address's lang=; English otherwise.
  const catalogue = self.toyphoneWords || {};
  function ourLanguage(tag) {
    const wanted = String(tag).toLowerCase().replace(/-/g, '_');
    const language = wanted.split('_')[0];
    if (language === 'en') return 'en';
    const ours = Object.keys(catalogue);
    return ours.find((code) => code.toLowerCase() === wanted) ||
        ours.find((code) => code.toLowerCase() === language) || null;
  }
  const asked = params.has('lang') ? [params.get('lang')] : (navigator.languages || [navigator.language || '']);
  const lang = asked.map(ourLanguage).find((code) => code) || 'en';
  document.documentElement.lang = lang.replace('_', '-');
  // tr(text) or tr(context, text): the text in that language (xgettext finds them by this name).
  function tr(context, text) {
    if (text === undefined) [context, text] = ['', context];
    const words = catalogue[lang] || {};
    return words[context ? context + '\u0004' + text : text] || text;
  }

  // --- Every word the page itself shows, by id ({name} is filled in).
  const TEXTS = {
    title: 'Toyphone',
    loading: tr('Loading…'),
    loadingPercent: tr('Loading… {percent}%'),
    starting: tr('Starting…'),
    stopped: tr('Toyphone stopped: {reason}'),
    stoppedBecause: tr('Toyphone stopped. {reason}'),
    badAddress: tr('The page\'s address has a bad setting: {reason}'),
    noDrawing: tr('This browser cannot draw the game: its WebGL is off, blocked or missing. ' +
        'Try turning on hardware acceleration (graphics) in the browser\'s settings, updating the browser ' +
        'or another browser, then reload the page.'),
    drawingTaken: tr('The browser took the game\'s drawing away. Reload the page to play again.'),
    packLost: tr('For grown-ups: part of the game has not arrived over the network. Check that this device is ' +
        'online (Wi-Fi or mobile data). The game goes on by itself as soon as it arrives.'),
    gateTitle: tr('Grown-ups only'),
    gateHint: tr('Stay keeps playing.'),
    gateNext: tr('Now press {digit}.'),
    gateStay: tr('Stay'),
    // The question for each purpose the page or the game asks it for.
    'ask leave Toyphone': tr('Grown-ups: to leave Toyphone, press {first}, then {second}.'),
    'ask share the picture': tr('Grown-ups: to share the picture, press {first}, then {second}.'),
    'ask open the grown-ups\' corner': tr('Grown-ups: to open the grown-ups\' corner, press {first}, then {second}.'),
    ask: tr('Grown-ups: press {first}, then {second}.'),
    toShare: 'share the picture',
    toLeave: 'leave Toyphone',
    // The digits as the question says them ("press seven, then one").
    digit0: tr('digit', 'zero'), digit1: tr('digit', 'one'), digit2: tr('digit', 'two'),
    digit3: tr('digit', 'three'), digit4: tr('digit', 'four'), digit5: tr('digit', 'five'),
    digit6: tr('digit', 'six'), digit7: tr('digit', 'seven'), digit8: tr('digit', 'eight'),
    digit9: tr('digit', 'nine'),
  };
  function text(id, values = {}) {
    return TEXTS[id].replace(/\{(\w+)\}/g, (all, name) => (name in values ? String(values[name]) : all));
  }

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const splash = document.getElementById('splash');
  const notice = document.getElementById('notice');
  // The words index.html holds come from the table too.
  for (const [id, selector] of [['title', '#loading h1'], ['loading', '#status'], ['gateTitle', '#gate-title'],
                                ['gateStay', '#gate-stay']]) {
    document.querySelector(selector).textContent = text(id);
  }
  // What the page knows about the running game; tests and measurements read it.
  const toyphone = {
    lines: [],            // the game's log and trace lines, oldest first
    firstFrameAt: null,   // performance.now() when the first frame was drawn
    shots: [],            // tour screenshots taken so far
    waitingShot: null,    // the shot the tour waits on
    tourEnded: null,      // {ok, message} once a tour has ended
    hurried: [],          // the packs the game has asked for ahead of the others
    language: lang,       // the grown-ups' words are in this one
    digestOf,             // (bytes) => a pack's SHA-256 in hex, as the page checks it
    resume() {            // the tour goes on after a shot
      toyphone.waitingShot = null;
      Module._toyphone_tour_resume();
    },
  };
  window.toyphone = toyphone;

  // --- The game's command line, from the page's address: a tour and its
  // fixed clock and seed, as the desktop program takes them. The canvas
  // fills the window; the game shows its frame in it letterboxed.
  const touchScreen = matchMedia('(pointer: coarse)').matches;
  // Where the game may draw: the window but for a notch or rounded corners.
  const safeAreaBox = document.getElementById('safe-area');
  function safeArea() {
    const box = safeAreaBox.getBoundingClientRect();
    return box.width > 0 && box.height > 0 ? box : {left: 0, top: 0, width: innerWidth, height: innerHeight};
  }
  const args = [];
  if (params.has('clock')) args.push('--clock', params.get('clock'));
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.get('trace') === '1') args.push('--trace');
  // An empty tour (a link cut short, "?tour=") plays as the page does without one.
  const tour = params.get('tour') || null;
  if (tour !== null) args.push('--script', '/tour.txt');
  // A tour speaks English, as on the desktop, unless its address says otherwise.
  if (tour === null || params.has('lang')) args.push('--lang', lang);
  const frame = frameSize();
  if (frame) args.push('--size', frame.join('x'));

  // A portrait window is the phone's screen: the game is laid out for its
  // shape in device pixels (tall screens get their own layout), as --size
  // lays out the desktop program. A phone held sideways from the start is
  // laid out as it is held upright, and shown turned (below). Anything else
  // keeps the usual 3:4 frame. The shape is taken once: a later resize
  // letterboxes it, a later turn of a phone turns it.
  function frameSize() {
    const ratio = window.devicePixelRatio || 1;
    const area = safeArea();
    let width = Math.round(area.width * ratio), height = Math.round(area.height * ratio);
    if (touchScreen && width > height && shownShare(768, 1024, width, height) < 0.5) [width, height] = [height, width];
    if (!(width > 0 && width < height)) return null;
    const largest = 16384;  // what --size takes
    if (height > largest) {
      width = Math.max(1, Math.round((width * largest) / height));
      height = largest;
    }
    return [width, height];
  }

  // The share of a width x height window that a frame of that shape covers, letterboxed.
  function shownShare(frameWidth, frameHeight, width, height) {
    const scale = Math.min(width / frameWidth, height / frameHeight);
    return (frameWidth * scale * frameHeight * scale) / (width * height);
  }

  // --- Sideways: a phone turned on its side, whose browser does not hold the
  // screen upright (full screen asks it to, below), shows the game turned a
  // quarter back, so that it stays as it was on the phone's glass and fills
  // the window again. Only where the upright game would cover less than half
  // of it; a mouse's window is never turned. The canvas keeps its upright
  // size for the game (its box as the game asks for it is the unturned one),
  // and every touch and click is turned back before the game reads it.
  let turn = 0;  // degrees the canvas is turned on the page: 0, 90 or -90
  function wantedTurn(area) {
    const [width, height] = frame || [768, 1024];
    if (!touchScreen || area.width <= area.height) return 0;
    const upright = shownShare(width, height, area.width, area.height);
    if (upright >= 0.5 || shownShare(width, height, area.height, area.width) <= upright) return 0;
    // The screen's angle is how far the phone was turned anticlockwise: turn back the other way.
    const angle = screen.orientation ? screen.orientation.angle : window.orientation;
    return angle === 270 || angle === -90 ? 90 : -90;
  }

  let middle = [0, 0];  // the safe area's middle, which the canvas turns about
  function layOut() {
    const area = safeArea();
    turn = wantedTurn(area);
    middle = [area.left + area.width / 2, area.top + area.height / 2];
    const style = canvas.style;
    if (!turn) {
      style.left = style.top = style.right = style.bottom = style.width = style.height = style.transform = '';
      return;
    }
    style.right = style.bottom = 'auto';
    style.width = area.height + 'px';
    style.height = area.width + 'px';
    style.left = middle[0] - area.height / 2 + 'px';
    style.top = middle[1] - area.width / 2 + 'px';
    style.transform = 'rotate(' + turn + 'deg)';
  }

  const boxOnPage = canvas.getBoundingClientRect.bind(canvas);
  canvas.getBoundingClientRect = () => {
    if (!turn) return boxOnPage();
    const width = canvas.offsetWidth, height = canvas.offsetHeight;
    const left = middle[0] - width / 2, top = middle[1] - height / 2;
    return {left, top, width, height, x: left, y: top, right: left + width, bottom: top + height};
  };

  // Where a point of the page lies on the canvas before its turn.
  function unturned(x, y) {
    const [mx, my] = middle, dx = x - mx, dy = y - my;
    return turn === -90 ? [mx - dy, my + dx] : [mx + dy, my - dx];
  }

  function unturnTouches(list) {
    return Array.from(list, (t) => {
      const [x, y] = unturned(t.clientX, t.clientY);
      return {identifier: t.identifier, clientX: x, clientY: y, pageX: x, pageY: y, screenX: t.screenX,
              screenY: t.screenY, target: t.target};
    });
  }

  // Before anyone else on the page hears the event (the game's handlers are on the canvas and the document).
  const turnedEvents = ['mousedown', 'mousemove', 'mouseup', 'mouseenter', 'mouseleave', 'wheel', 'touchstart',
                        'touchmove', 'touchend', 'touchcancel'];
  turnedEvents.forEach((type) => window.addEventListener(type, (event) => {
    if (!turn) return;
    const own = (name, value) => Object.defineProperty(event, name, {value, configurable: true});
    if (event.changedTouches) {
      for (const name of ['touches', 'changedTouches', 'targetTouches']) own(name, unturnTouches(event[name]));
    } else {
      const [x, y] = unturned(event.clientX, event.clientY);
      own('clientX', x);
      own('clientY', y);
    }
  }, true));
  // Before the game's own resize handler, which reads the canvas's box.
  window.addEventListener('resize', layOut);
  if (screen.orientation) screen.orientation.addEventListener('change', layOut);
  layOut();

  function showFailure(message) {
    loading.hidden = false;
    loading.classList.remove('splash');
    loading.classList.add('failed');
    status.textContent = message;
  }

  function logLine(line) {
    toyphone.lines.push(line);
    console.log(line);
  }

  // --- Sound: browsers keep audio silent until the first touch, click or
  // key. The game's mixer does not advance meanwhile, so the music and any
  // effect asked for before then start late rather than never. WebKit takes
  // sound only from a touch's end, and once it has, from a sound started
  // there (a silent one does); it also stops the sound when a call or
  // another app takes it (the next touch starts it again).
  const unlockEvents = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
  function unlockAudio(event) {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context || context.state === 'running') return;
    if (event && (event.type === 'touchend' || event.type === 'pointerup')) {
      const silence = context.createBufferSource();
      silence.buffer = context.createBuffer(1, 1, context.sampleRate);
      silence.connect(context.destination);
      silence.start(0);
    }
    context.resume().catch(() => {});
  }
  unlockEvents.forEach((e) => document.addEventListener(e, unlockAudio, true));

  // --- Pictures: a download, or the share sheet where the browser has one.
  function pictureName() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return 'toyphone-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' +
        two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + '.png';
  }

  function download(png) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(png);
    link.download = pictureName();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    logLine('picture downloaded as ' + link.download);
  }

  function share(png) {
    const file = new File([png], pictureName(), {type: 'image/png'});
    if (navigator.canShare && navigator.canShare({files: [file]})) {
      navigator.share({files: [file], title: 'Toyphone'}).then(
          () => logLine('share: picture shared'),
          (error) => {
            // Closing the share sheet is an answer; anything else falls back to a download.
            if (error && error.name === 'AbortError') logLine('share: cancelled');
            else download(png);
          });
    } else {
      download(png);
    }
  }

  // --- The grown-up gate, as the desktop's: two different digits named in
  // words, to be pressed in that order on ten shuffled digit buttons. Any
  // other press, Escape, Return (Stay has the focus) and a tap beside the box
  // all mean "stay". A child's two random presses get through 1 time in 121.
  const gate = document.getElementById('gate');
  const gatePrompt = document.getElementById('gate-prompt');
  const gateHint = document.getElementById('gate-hint');
  const gateDigits = document.getElementById('gate-digits');
  const gateStay = document.getElementById('gate-stay');
  let gateState = null;

  function randomBelow(n) {
    const value = new Uint32Array(1);
    crypto.getRandomValues(value);
    return value[0] % n;
  }

  function closeGate(passed) {
    const state = gateState;
    gateState = null;
    gate.hidden = true;
    gateDigits.textContent = '';
    logLine('grown-up gate: ' + (passed ? 'passed' : 'stay'));
    canvas.focus();
    if (passed) state.onPass();
  }

  function openGate(purpose, onPass) {
    if (gateState) {
      logLine('grown-up gate: already open');
      return;
    }
    const digits = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
    const shuffle = () => {
      for (let i = digits.length - 1; i > 0; --i) {
        const j = randomBelow(i + 1);
        [digits[i], digits[j]] = [digits[j], digits[i]];
      }
    };
    shuffle();
    const answer = [digits[0], digits[1]];
    shuffle();
    gateState = {answer, pressed: 0, onPass};
    gatePrompt.textContent = text(('ask ' + purpose) in TEXTS ? 'ask ' + purpose : 'ask',
                                  {first: text('digit' + answer[0]), second: text('digit' + answer[1])});
    gateHint.textContent = text('gateHint');
    for (const digit of digits) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = String(digit);
      button.dataset.digit = digit;
      gateDigits.appendChild(button);
    }
    gate.hidden = false;
    gateStay.focus();
    logLine('grown-up gate: to ' + purpose);
  }

  gate.addEventListener('click', (event) => {
    if (!gateState) return;
    const digit = event.target.dataset && event.target.dataset.digit;
    if (digit === undefined || Number(digit) !== gateState.answer[gateState.pressed]) {
      closeGate(false);  // Stay, a wrong digit, or beside the box
      return;
    }
    gateState.pressed += 1;
    if (gateState.pressed === gateState.answer.length) {
      closeGate(true);
      return;
    }
    gateHint.textContent = text('gateNext', {digit: text('digit' + gateState.answer[gateState.pressed])});
    gateStay.focus();
  });

  // While the gate is open, no key, touch or click reaches the game. Letting
  // go does: a finger or button still down when the gate opened (the held
  // corner) would otherwise stay down for the game, which then misses the
  // next press; a release of nothing it holds does nothing there.
  const swallowed = ['keydown', 'keyup', 'keypress', 'mousedown', 'mousemove', 'touchstart', 'touchmove',
                     'wheel'];
  swallowed.forEach((type) => window.addEventListener(type, (event) => {
    if (!gateState) return;
    event.stopPropagation();
    if (type === 'keydown' && event.key === 'Escape') {
      event.preventDefault();
      closeGate(false);
    }
  }, true));

  // --- The data, in packs (data/packs.json, made from platform/web/packs.txt),
  // each checked against the digest the build gave it before it is used.
  // The first comes before the game starts (the page shows its splash
  // picture as soon as those bytes are in), beside the game's code. Then
  // the others stream in the plan's order, one at a time: the home screen's,
  // the frame's, the activities as the home screen offers them, the music
  // last. A screen that waits for packs (the game hurries them) has the line
  // to itself: the stream's fetch under way is cancelled, asked for again
  // later. A fetch that fails (missing, cut short, damaged, stalled) is
  // asked for again after 1 s, 2 s, 4 s ... at most 30 s, past any cache;
  // when a screen has waited 10 s for such a pack a line for grown-ups says
  // so over the game, until the pack is in. A tour has every pack before it
  // starts.
  const RETRY_FIRST = 1000, RETRY_LONGEST = 30000;
  const TELL_AFTER = 10000;   // a screen has waited this long for a pack that fails: say so
  const STALLED_AFTER = 10000;  // no byte for this long: the fetch has failed
  const WANTED_FOR = 2500;    // the game says every second that it still waits
  const packs = {list: [], byName: {}, streaming: false};
  const data = {
    has(name) {
      const pack = packs.byName[name];
      return Boolean(pack && pack.installed);
    },
    hurry(name) {
      if (!toyphone.hurried.includes(name)) toyphone.hurried.push(name);
      const pack = packs.byName[name];
      if (!pack || pack.installed) return;
      const now = performance.now();
      if (!wanted(pack, now)) {
        // A screen that starts waiting has it asked for at once, whatever failed before.
        pack.waitingSince = now;
        pack.retryAt = 0;
      }
      pack.wantedAt = now;
      schedule();
    },
  };

  // Back on the network: what failed is asked for again at once.
  window.addEventListener('online', () => {
    for (const pack of packs.list) pack.retryAt = 0;
    schedule();
  });

  function wanted(pack, now) {
    return pack.always || now - pack.wantedAt < WANTED_FOR;
  }

  // Fetched, and in the game's files or about to be.
  function got(pack) {
    return pack.installed || pack.bytes !== null;
  }

  function delayAfter(failures) {
    return Math.min(RETRY_LONGEST, RETRY_FIRST * 2 ** (failures - 1));
  }

  // Fetches what is asked for and wanted, then the stream; cancels the
  // stream's fetch while a screen waits.
  let scheduled = null;
  function schedule() {
    clearTimeout(scheduled);
    scheduled = null;
    const now = performance.now();
    const urgent = packs.list.filter((p) => !got(p) && wanted(p, now));
    let next = Infinity;
    const begin = (pack) => {
      if (pack.loading) return;
      if (pack.retryAt > now) next = Math.min(next, pack.retryAt);
      else startPack(pack);
    };
    if (urgent.length) {
      for (const pack of packs.list) {
        if (pack.loading && !urgent.includes(pack)) pack.loading.abort('the line is for a waiting screen');
      }
      urgent.forEach(begin);
      // Waiting ends when the game stops asking.
      next = Math.min(next, ...urgent.filter((p) => !p.always).map((p) => p.wantedAt + WANTED_FOR));
    } else if (packs.streaming && !packs.list.some((p) => p.loading)) {
      const pack = packs.list.find((p) => !got(p) && !(p.retryAt > now));
      if (pack) startPack(pack);
      else next = Math.min(...packs.list.filter((p) => !got(p)).map((p) => p.retryAt));
      if (packs.list.every((p) => p.installed)) {
        packs.streaming = false;
        keepForOffline();
      }
    }
    if (next < Infinity) scheduled = setTimeout(schedule, Math.max(0, next - now) + 5);
    tellGrownUps(now);
  }

  // The pack's bytes, whole and checked; onBytes(bytes, count) as they come.
  async function fetchChecked(pack, signal, onBytes) {
    const where = 'data/' + pack.file;
    // After a failure, past any cache: a copy kept there may be the damaged one.
    const response = await fetch(where, {signal, cache: pack.failures ? 'reload' : 'default'});
    if (!response.ok) throw new Error(where + ': ' + response.status);
    const bytes = new Uint8Array(pack.size);
    const reader = response.body.getReader();
    let count = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      if (count + value.length > pack.size) throw new Error(where + ' is longer than listed');
      bytes.set(value, count);
      count += value.length;
      pack.lastByteAt = performance.now();
      if (onBytes) onBytes(bytes, count);
    }
    if (count !== pack.size) throw new Error(where + ' is cut short (' + count + ' of ' + pack.size + ' bytes)');
    if (await digestOf(bytes) !== pack.sha256) throw new Error(where + ' is damaged (its digest differs)');
    return bytes;
  }

  // SHA-256 in hex. Browsers give crypto.subtle only to secure pages (https,
  // this computer); a page served over plain http from another computer
  // hashes with sha256.js (Debian's libjs-jshash) instead, fetched there only.
  async function digestOf(bytes) {
    if (window.crypto && crypto.subtle) {
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    await hashScript();
    // It hashes a string of one character a byte.
    const chunks = [];
    for (let i = 0; i < bytes.length; i += 8192) {
      chunks.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
    }
    return window.rstr2hex(window.rstr_sha256(chunks.join('')));
  }

  // Loaded once; asked for again by the next pack if it could not be had.
  let hashScriptLoaded = null;
  function hashScript() {
    if (!hashScriptLoaded) {
      hashScriptLoaded = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'sha256.js';
        script.onload = resolve;
        script.onerror = () => {
          script.remove();
          hashScriptLoaded = null;
          reject(new Error('sha256.js could not be had'));
        };
        document.head.appendChild(script);
      });
    }
    return hashScriptLoaded;
  }
  // Beside the first pack, not after it.
  if (!(window.crypto && crypto.subtle)) hashScript().catch(() => {});

  function startPack(pack) {
    const controller = new AbortController();
    pack.loading = controller;
    pack.lastByteAt = performance.now();
    const stall = setInterval(() => {
      if (performance.now() - pack.lastByteAt > STALLED_AFTER) controller.abort('stalled');
    }, 1000);
    fetchChecked(pack, controller.signal, pack.onBytes).then((bytes) => {
      install(pack, bytes);
      pack.failures = 0;
    }, (error) => {
      if (controller.signal.aborted && controller.signal.reason !== 'stalled') {
        logLine('data: ' + pack.file + ' put off: ' + controller.signal.reason);
        return;
      }
      failed(pack, controller.signal.aborted ? 'data/' + pack.file + ' stalled' : error.message);
    }).finally(() => {
      clearInterval(stall);
      pack.loading = null;
      schedule();
    });
  }

  // The line for grown-ups over the game, while a screen (or the start) has
  // waited 10 s for something that cannot be had.
  function tellGrownUps(now) {
    const lost = [listing, code, ...packs.list].find((p) =>
      !got(p) && wanted(p, now) && p.failures > 0 && now - p.waitingSince >= TELL_AFTER);
    clearTimeout(tellGrownUps.again);
    if (lost) {
      if (notice.hidden) logLine('grown-ups told: ' + lost.lastError);
      notice.textContent = text('packLost');
      notice.hidden = false;
      tellGrownUps.again = setTimeout(schedule, 1000);
    } else {
      if (!notice.hidden) logLine('grown-ups no longer told: nothing waits for what failed');
      notice.hidden = true;
      // Someone may be waiting for a failed fetch: look again when it would be 10 s.
      const failing = [listing, code, ...packs.list].filter((p) => !got(p) && wanted(p, now) && p.failures);
      if (failing.length) {
        tellGrownUps.again = setTimeout(schedule, Math.min(...failing.map((p) => p.waitingSince + TELL_AFTER)) - now);
      }
    }
  }

  function failed(need, why) {
    need.failures += 1;
    need.lastError = why;
    const delay = delayAfter(need.failures);
    need.retryAt = performance.now() + delay;
    logLine('data: ' + why + '; asked for again in ' + delay / 1000 + ' s');
    return delay;
  }

  // What the start waits for besides the packs: the list of packs and the code.
  const listing = {name: 'packs.json', installed: false, bytes: null, failures: 0, always: true,
                   waitingSince: performance.now()};
  const code = {name: 'toyphone.wasm', installed: false, bytes: null, failures: 0, always: true,
                waitingSince: performance.now(), size: 0, sent: 0, count: 0, downloaded: false};

  const packList = (async () => {
    for (;;) {
      try {
        const response = await fetch('data/packs.json', {cache: listing.failures ? 'reload' : 'default'});
        if (!response.ok) throw new Error('data/packs.json: ' + response.status);
        const json = await response.json();
        listing.installed = true;
        return json;
      } catch (error) {
        const delay = failed(listing, error.message);
        tellGrownUps(performance.now());
        await new Promise((resolve) => setTimeout(resolve, delay));
      }
    }
  })().then((json) => {
    for (const pack of json.packs) {
      Object.assign(pack, {installed: false, bytes: null, loading: null, failures: 0, retryAt: 0,
                           wantedAt: -Infinity, waitingSince: 0, always: false});
      packs.byName[pack.name] = pack;
    }
    packs.list = json.packs;
    Object.assign(code, json.code);
    return packs.list;
  });

  // --- The game's code, fetched by the page so that the bar follows it too;
  // it compiles while it downloads. Asked for again like a pack.
  function fetchCode() {
    code.count = 0;
    return fetch('toyphone.wasm', {cache: code.failures ? 'reload' : 'default'}).then((response) => {
      if (!response.ok) throw new Error('toyphone.wasm: ' + response.status);
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          const {done, value} = await reader.read();
          if (done) {
            code.downloaded = true;
            controller.close();
            startStreaming();
            return;
          }
          code.count += value.length;
          showProgress();
          controller.enqueue(value);
        },
        cancel(reason) {
          reader.cancel(reason);
        },
      });
      return new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
    });
  }
  let codeResponse = null;  // asked for once the splash picture is in

  async function instantiateCode(imports) {
    for (;;) {
      try {
        const response = await codeResponse;
        const result = WebAssembly.instantiateStreaming ?
            await WebAssembly.instantiateStreaming(response, imports) :
            await WebAssembly.instantiate(await response.arrayBuffer(), imports);
        code.installed = true;
        return result;
      } catch (error) {
        // A damaged download does not compile.
        const delay = failed(code, error.message);
        tellGrownUps(performance.now());
        await new Promise((resolve) => setTimeout(resolve, delay));
        codeResponse = fetchCode();
      }
    }
  }

  // The bar: the code and the first pack, by their bytes as sent.
  function showProgress() {
    const first = packs.list[0];
    if (!first || !code.size) return;
    const share = (done, size, sent) => (size ? Math.min(1, done / size) * sent : 0);
    const whole = code.sent + first.sent;
    const part = share(code.count, code.size, code.sent) + share(first.count || 0, first.size, first.sent);
    const percent = Math.min(100, (100 * part) / whole);
    progress.style.width = percent + '%';
    status.textContent = text('loadingPercent', {percent: Math.round(percent)});
  }

  // The stream behind the first screens starts once the first pack and the
  // code are in (before, it would slow them down).
  function startStreaming() {
    if (packs.streaming || !code.downloaded || !packs.list.length || !packs.list[0].installed) return;
    packs.streaming = true;
    schedule();
  }

  // The game's files can be written once its runtime is there; a pack that
  // came before waits for it.
  let fileSystem = false;
  function install(pack, bytes) {
    if (pack.installed) return;
    pack.bytes = bytes;
    if (!fileSystem) return;
    const FS = Module.FS;
    if (!FS.analyzePath('/data').exists) FS.mkdir('/data');
    for (const [name, start, end] of pack.files) FS.writeFile(name, bytes.subarray(start, end));
    pack.bytes = null;
    pack.installed = true;
    logLine('data: ' + pack.name + ' in');
    // A screen that waited for it opens now; the rest of its pictures (its
    // pack's name with "_more") come next.
    const now = performance.now();
    if (wanted(pack, now) && !pack.always) {
      for (const more of packs.list) {
        if (more.name.startsWith(pack.name + '_') && !got(more)) Object.assign(more, {wantedAt: now, waitingSince: now});
      }
    }
    if (pack === packs.list[1]) offerInstalling();
    if (pack === packs.list[0]) startStreaming();
    if (Module.calledRun && Module._toyphone_data_arrived) Module._toyphone_data_arrived();
    whenStartable();
  }

  // The game starts once its first pack (a tour: every pack) is in.
  let startable = null;
  function whenStartable() {
    if (!startable) return;
    const needed = tour !== null ? packs.list : packs.list.slice(0, 1);
    if (needed.every((p) => p.installed)) {
      startable();
      startable = null;
    }
  }

  // The manifest and the icons are asked for only once the splash and the
  // home screen have their packs: on a slow line they would hold them up.
  function offerInstalling() {
    if (document.querySelector('link[rel="manifest"]')) return;
    const links = [['manifest', 'manifest.webmanifest'], ['icon', 'icon-192.png'],
                   ['apple-touch-icon', 'apple-touch-icon.png']];
    for (const [rel, href] of links) {
      const old = document.querySelector('link[rel="' + rel + '"]');
      if (old) old.remove();
      const link = document.createElement('link');
      link.rel = rel;
      link.href = href;
      document.head.appendChild(link);
    }
  }

  // The service worker keeps this build for playing offline; it fetches the
  // files again only where the browser's own cache does not have them.
  function keepForOffline() {
    if (tour !== null || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(
        () => logLine('offline: kept by the service worker'),
        (error) => logLine('offline: no service worker (' + error.message + ')'));
  }

  // The splash picture as the game will draw it: over the frame, squeezed on tall screens.
  function showSplash(picture) {
    const [width, height] = frame || [768, 1024];
    const area = safeArea();
    const [areaWidth, areaHeight] = turn ? [area.height, area.width] : [area.width, area.height];
    const scale = Math.min(areaWidth / width, areaHeight / height);
    const w = Math.round(width * scale), h = Math.round(height * scale);
    const tall = Math.min(width, height) / Math.max(width, height) <= 0.7;
    splash.style.left = Math.floor(middle[0] - w / 2) + 'px';
    splash.style.top = Math.floor(middle[1] - h / 2) + 'px';
    splash.style.width = w + 'px';
    splash.style.height = h + 'px';
    splash.style.transform = (turn ? 'rotate(' + turn + 'deg) ' : '') + (tall ? 'scaleY(0.75)' : '');
    splash.src = URL.createObjectURL(new Blob([picture]));
    splash.decode().then(() => {
      loading.classList.add('splash');
      toyphone.splashAt = performance.now();
    }, () => {});
  }

  // The code and the game's script, once the splash picture is in: before,
  // they would share the line with it.
  function loadGame() {
    if (codeResponse) return;
    codeResponse = fetchCode();
    const game = document.createElement('script');
    game.src = 'toyphone.js';
    game.async = true;
    game.dataset.game = '';
    document.body.appendChild(game);
  }

  // The first pack (a tour: every pack) is wanted from the start; it moves
  // the bar and shows the splash once its first picture is in.
  function loadFirstPack(list) {
    const first = list[0];
    const title = first.files.find(([name]) => name === '/data/title.png');
    first.count = 0;
    first.onBytes = (bytes, count) => {
      first.count = count;
      showProgress();
      if (title && count >= title[2] && !codeResponse) {
        showSplash(bytes.slice(title[1], title[2]));
        loadGame();
      }
    };
    for (const pack of tour !== null ? list : [first]) pack.always = true;
    schedule();
    // The pack may have come whole in one piece, or without the title.
    const started = setInterval(() => {
      if (!got(first)) return;
      clearInterval(started);
      loadGame();
    }, 50);
  }

  // --- The browser's back (its button, an edge swipe) is the phone's back
  // key. An entry of the page's own is kept in history in front of the game:
  // going back from it presses the back key, and the page is left only when
  // the grown-up gate that the back key opens on the home screen is passed.
  // It is made at the start, and again at the first touch: browsers that
  // skip entries made before any touch (and the one they were made from)
  // keep that one. A phone's back is also a close request, which a close
  // watcher hears before any touch too (a watcher closed by it is set
  // again); the Escape key is one as well, and the game has that already.
  let guarded = false;
  let browserBack = false;
  // Entries of the page's own in front of the one it was opened at.
  const depth = () => (history.state && history.state.toyphone === 'back' ? history.state.depth : 0);
  function guard() {
    history.pushState({toyphone: 'back', depth: depth() + 1}, '');
  }
  function pressBack() {
    if (gateState) {
      closeGate(false);
    } else if (Module._toyphone_back) {
      browserBack = true;
      Module._toyphone_back();
      setTimeout(() => { browserBack = false; }, 1000);
    }
  }
  if (tour === null) {
    guarded = true;
    guard();
    const guardTouched = () => {
      ['pointerdown', 'touchend', 'keydown'].forEach((e) => document.removeEventListener(e, guardTouched, true));
      if (guarded) guard();
    };
    ['pointerdown', 'touchend', 'keydown'].forEach((e) => document.addEventListener(e, guardTouched, true));
  }
  window.addEventListener('popstate', () => {
    if (!guarded) return;
    guard();
    pressBack();
  });
  let escapeAt = -Infinity;
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') escapeAt = performance.now();
  }, true);
  function watchForClose() {
    if (tour !== null || typeof CloseWatcher !== 'function') return;
    let watcher;
    try {
      watcher = new CloseWatcher();
    } catch (error) {
      return;
    }
    watcher.addEventListener('close', () => {
      if (performance.now() - escapeAt > 500) pressBack();
      watchForClose();
    });
  }
  watchForClose();

  // Leaving: after the browser's back, to the page before this one (starting
  // this one again where there is none); after the game's back key, to the
  // page's start without its address's settings.
  function leave(fromBrowser) {
    if (fromBrowser) {
      guarded = false;
      history.go(-depth() - 1);
      setTimeout(() => location.replace(location.pathname), 1000);
    } else {
      location.replace(location.pathname);
    }
  }

  // --- On a phone the game takes the whole screen at the first touch and
  // keeps it awake while the page is seen, where the browser allows; the
  // browser lets both go while the tab is hidden, and the screen is asked
  // to stay awake again when it is back.
  let wakeLock = null;
  function keepAwake() {
    if (tour !== null || wakeLock || document.hidden || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then((lock) => {
      wakeLock = lock;
      lock.addEventListener('release', () => { wakeLock = null; });
      logLine('screen kept awake');
    }, () => {});
  }
  // An installed app has its screen already; an iPhone has no full-screen
  // call at all (an iPad has it under WebKit's own name). In full screen the
  // screen is held upright where the browser allows.
  function fillScreen() {
    document.removeEventListener('pointerup', fillScreen, true);
    keepAwake();
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    const installed = navigator.standalone || matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (tour !== null || document.fullscreenElement || document.webkitFullscreenElement || !request || installed ||
        !touchScreen) return;
    Promise.resolve(request.call(root, {navigationUI: 'hide'})).then(() => {
      logLine('full screen');
      if (screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('portrait').then(() => logLine('held upright'), () => {});
      }
    }, () => {});
  }
  document.addEventListener('pointerup', fillScreen, true);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (wakeLock) wakeLock.release();
      if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
    } else {
      keepAwake();
    }
  });

  // --- The host's half (platform/WebPage.cpp calls these).
  const page = {
    offerPicture(png, toShare) {
      if (toShare) openGate(text('toShare'), () => share(png));
      else download(png);
    },
    confirmExit() {
      const fromBrowser = browserBack;
      browserBack = false;
      openGate(text('toLeave'), () => leave(fromBrowser));
    },
    askGrownUp(purpose) {
      openGate(purpose, () => Module._toyphone_grown_up_passed());
    },
  };

  // --- Drawing: the page makes the game's WebGL context itself, so that a
  // browser that cannot draw says so before the game is even fetched. The
  // canvas keeps its picture between frames: the game draws only what changed.
  let context = null;
  try {
    context = canvas.getContext('webgl', {alpha: false, depth: true, stencil: true, antialias: false,
                                          preserveDrawingBuffer: true, powerPreference: 'low-power'});
  } catch (error) {
    context = null;
  }

  window.Module = {
    canvas,
    preinitializedWebGLContext: context,
    arguments: args,
    toyphonePage: page,
    print: logLine,
    printErr: logLine,
    toyphoneData: data,
    preRun: [() => {
      if (tour !== null) Module.FS.writeFile('/tour.txt', tour);
      // The game starts once its first pack (a tour: every pack) is in.
      Module.addRunDependency('data');
      startable = () => Module.removeRunDependency('data');
      fileSystem = true;
      packList.then((list) => {
        for (const pack of list) if (pack.bytes) install(pack, pack.bytes);
        whenStartable();
      });
    }],
    instantiateWasm(imports, receive) {
      instantiateCode(imports).then(({instance, module}) => receive(instance, module));
      return {};
    },
    onRuntimeInitialized() {
      status.textContent = text('starting');
    },
    onAbort(what) {
      showFailure(text('stopped', {reason: what}));
    },
    onExit() {
      // The game ends only when it cannot go on; its last line says why.
      if (toyphone.lines.some((l) => /cannot create the (GL context|window)/.test(l))) {
        showFailure(text('noDrawing'));
        return;
      }
      let reason = (toyphone.lines.filter((l) => l.startsWith('toyphone: ')).pop() || '').replace('toyphone: ', '');
      // main.cpp's line for a setting in the address that the game cannot use.
      const address = 'The page\'s address has a bad setting: ';
      if (reason.startsWith(address)) reason = text('badAddress', {reason: reason.slice(address.length)});
      showFailure(text('stoppedBecause', {reason}));
    },
    toyphoneFirstFrame() {
      toyphone.firstFrameAt = performance.now();
      loading.hidden = true;
      canvas.focus();
    },
    toyphoneTourShot(file) {
      toyphone.shots.push(file);
      toyphone.waitingShot = file;
    },
    toyphoneTourEnded(ok, message) {
      toyphone.tourEnded = {ok, message};
      logLine(ok ? 'tour ended' : 'tour failed: ' + message);
    },
  };

  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // WebKit zooms on a pinch whatever the viewport says; two fingers are the child's.
  document.addEventListener('gesturestart', (event) => event.preventDefault());
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    showFailure(text('drawingTaken'));
  });
  if (!context) {
    showFailure(text('noDrawing'));
    return;
  }
  // Asked for only by a browser that can draw the game.
  const early = document.createElement('link');
  Object.assign(early, {rel: 'preload', href: 'data/start.data', as: 'fetch', crossOrigin: 'anonymous'});
  document.head.appendChild(early);
  packList.then(loadFirstPack);
})();
