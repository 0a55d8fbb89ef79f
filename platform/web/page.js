// The page around the game: it shows the loading progress, lets the sound
// start at the first touch, keeps the grown-up gate in front of share, exit
// and the grown-ups' corner, and hands pictures to the browser. toyphone.js (the game) reads its
// settings from `Module`.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const splash = document.getElementById('splash');
  const params = new URLSearchParams(location.search);
  // Settings may also follow '#', which is never sent to the server: a long
  // tour would not fit in the request line a server accepts.
  for (const [key, value] of new URLSearchParams(location.hash.slice(1))) params.set(key, value);

  // --- The grown-ups' words in the parent's language: the first of the
  // browser's languages that the catalogue has (words.js, made from po/),
  // or the address's lang=; English otherwise.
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
  // tr(text) or tr(context, text); {name} in the text is filled in from `values`.
  function tr(context, text) {
    if (text === undefined) [context, text] = ['', context];
    const words = catalogue[lang] || {};
    return words[context ? context + '\u0004' + text : text] || text;
  }
  function fillIn(text, values) {
    return text.replace(/\{([a-z]+)\}/g, (all, name) => (name in values ? String(values[name]) : all));
  }

  // What the page knows about the running game; tests and measurements read it.
  const toyphone = {
    lines: [],            // the game's log and trace lines, oldest first
    firstFrameAt: null,   // performance.now() when the first frame was drawn
    shots: [],            // tour screenshots taken so far
    waitingShot: null,    // the shot the tour waits on
    tourEnded: null,      // {ok, message} once a tour has ended
    language: lang,       // the grown-ups' words are in this one
    resume() {            // the tour goes on after a shot
      toyphone.waitingShot = null;
      Module._toyphone_tour_resume();
    },
  };
  window.toyphone = toyphone;

  // --- The game's command line, from the page's address: a tour and its
  // fixed clock and seed, as the desktop program takes them. The canvas
  // fills the window; the game shows its frame in it letterboxed.
  const args = [];
  if (params.has('clock')) args.push('--clock', params.get('clock'));
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.get('trace') === '1') args.push('--trace');
  const tour = params.get('tour');
  if (tour !== null) args.push('--script', '/tour.txt');
  // A tour speaks English, as on the desktop, unless its address says otherwise.
  if (tour === null || params.has('lang')) args.push('--lang', lang);
  const frame = frameSize();
  if (frame) args.push('--size', frame.join('x'));

  // A portrait window is the phone's screen: the game is laid out for its
  // shape in device pixels (tall screens get their own layout), as --size
  // lays out the desktop program. Anything else keeps the usual 3:4 frame.
  // The shape is taken once: a later turn or resize letterboxes it.
  function frameSize() {
    const ratio = window.devicePixelRatio || 1;
    let width = Math.round(innerWidth * ratio), height = Math.round(innerHeight * ratio);
    if (!(width > 0 && width < height)) return null;
    const largest = 16384;  // what --size takes
    if (height > largest) {
      width = Math.max(1, Math.round((width * largest) / height));
      height = largest;
    }
    return [width, height];
  }

  function showFailure(text) {
    loading.hidden = false;
    loading.classList.remove('splash');
    loading.classList.add('failed');
    status.textContent = text;
  }

  function logLine(text) {
    toyphone.lines.push(text);
    console.log(text);
  }

  // --- Sound: browsers keep audio silent until the first touch, click or
  // key. The game's mixer does not advance meanwhile, so the music and any
  // effect asked for before then start late rather than never.
  const unlockEvents = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
  function unlockAudio() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === 'running') {
      unlockEvents.forEach((e) => document.removeEventListener(e, unlockAudio, true));
      return;
    }
    context.resume().then(unlockAudio, () => {});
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
  // The digits as the question says them ("press seven, then one").
  const WORDS = [tr('digit', 'zero'), tr('digit', 'one'), tr('digit', 'two'), tr('digit', 'three'),
                 tr('digit', 'four'), tr('digit', 'five'), tr('digit', 'six'), tr('digit', 'seven'),
                 tr('digit', 'eight'), tr('digit', 'nine')];
  // The question for each purpose the page or the game asks it for.
  const QUESTIONS = {
    'leave Toyphone': tr('Grown-ups: to leave Toyphone, press {first}, then {second}.'),
    'share the picture': tr('Grown-ups: to share the picture, press {first}, then {second}.'),
    'open the grown-ups\' corner': tr('Grown-ups: to open the grown-ups\' corner, press {first}, then {second}.'),
  };
  const gate = document.getElementById('gate');
  const gatePrompt = document.getElementById('gate-prompt');
  const gateHint = document.getElementById('gate-hint');
  const gateDigits = document.getElementById('gate-digits');
  const gateStay = document.getElementById('gate-stay');
  document.getElementById('gate-title').textContent = tr('Grown-ups only');
  gateStay.textContent = tr('Stay');
  status.textContent = tr('Loading…');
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
    gatePrompt.textContent = fillIn(QUESTIONS[purpose] || tr('Grown-ups: press {first}, then {second}.'),
                                    {first: WORDS[answer[0]], second: WORDS[answer[1]]});
    gateHint.textContent = tr('Stay keeps playing.');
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
    gateHint.textContent = fillIn(tr('Now press {digit}.'), {digit: WORDS[gateState.answer[gateState.pressed]]});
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

  // --- The data, in packs (data/packs.json, made from platform/web/packs.txt):
  // the first before the game starts, its splash picture shown by the page
  // as soon as its bytes are in; the others behind it, one at a time in their
  // order, once the game's code is in (so that they do not slow it down),
  // the home screen's first: it comes while the splash shows. A pack the
  // game needs now (hurry) is fetched at once. A tour has every pack before
  // it starts.
  const packs = {list: [], byName: {}};
  const data = {
    has(name) {
      const pack = packs.byName[name];
      return Boolean(pack && pack.installed);
    },
    hurry(name) {
      const pack = packs.byName[name];
      if (pack) loadPack(pack).catch(() => {});
    },
  };
  const packList = fetch('data/packs.json').then((response) => {
    if (!response.ok) throw new Error('data/packs.json: ' + response.status);
    return response.json();
  }).then((listing) => {
    packs.list = listing.packs;
    for (const pack of packs.list) packs.byName[pack.name] = pack;
    return packs.list;
  });

  // The pack's bytes; onBytes(bytes, count) as they come.
  function fetchPack(pack, onBytes) {
    if (!pack.fetched) {
      pack.fetched = fetch('data/' + pack.file).then(async (response) => {
        if (!response.ok) throw new Error('data/' + pack.file + ': ' + response.status);
        const bytes = new Uint8Array(pack.size);
        const reader = response.body.getReader();
        let count = 0;
        for (;;) {
          const {done, value} = await reader.read();
          if (done) break;
          if (count + value.length > pack.size) throw new Error('data/' + pack.file + ' is longer than listed');
          bytes.set(value, count);
          count += value.length;
          if (onBytes) onBytes(bytes, count);
        }
        if (count !== pack.size) throw new Error('data/' + pack.file + ' is shorter than listed');
        return bytes;
      });
      // A pack that failed may be asked for again.
      pack.fetched.catch(() => { pack.fetched = null; });
    }
    return pack.fetched;
  }

  function install(pack, bytes) {
    if (pack.installed) return;
    const FS = Module.FS;
    if (!FS.analyzePath('/data').exists) FS.mkdir('/data');
    for (const [name, start, end] of pack.files) FS.writeFile(name, bytes.subarray(start, end));
    pack.installed = true;
    if (Module.calledRun && Module._toyphone_data_arrived) Module._toyphone_data_arrived();
  }

  function loadPack(pack) {
    return fetchPack(pack).then((bytes) => install(pack, bytes));
  }

  async function streamTheRest() {
    for (const [index, pack] of packs.list.entries()) {
      try {
        await loadPack(pack);
      } catch (error) {
        logLine('data: ' + error.message + '; asked for again when needed');
      }
      if (index === 1) offerInstalling();
    }
    keepForOffline();
  }

  // The manifest and the icons are asked for only once the splash and the
  // home screen have their packs: on a slow line they would hold them up.
  function offerInstalling() {
    if (document.querySelector('link[rel="manifest"]')) return;
    const links = [['manifest', 'manifest.webmanifest'], ['icon', 'icon-192.png']];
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
  function showSplash(png) {
    const [width, height] = frame || [768, 1024];
    const scale = Math.min(innerWidth / width, innerHeight / height);
    const w = Math.round(width * scale), h = Math.round(height * scale);
    const tall = Math.min(width, height) / Math.max(width, height) <= 0.7;
    splash.style.left = Math.floor((innerWidth - w) / 2) + 'px';
    splash.style.top = Math.floor((innerHeight - h) / 2) + 'px';
    splash.style.width = w + 'px';
    splash.style.height = h + 'px';
    splash.style.transform = tall ? 'scaleY(0.75)' : '';
    splash.src = URL.createObjectURL(new Blob([png], {type: 'image/png'}));
    splash.decode().then(() => {
      loading.classList.add('splash');
      toyphone.splashAt = performance.now();
    }, () => {});
  }

  function loadGame() {
    if (document.querySelector('script[data-game]')) return;
    const game = document.createElement('script');
    game.src = 'toyphone.js';
    game.async = true;
    game.dataset.game = '';
    document.body.appendChild(game);
  }

  // The first pack: its progress, the splash once its first picture is in.
  function loadFirstPack(first) {
    const title = first.files.find(([name]) => name === '/data/title.png');
    let shown = false;
    return fetchPack(first, (bytes, count) => {
      progress.style.width = Math.min(100, (100 * count) / first.size) + '%';
      status.textContent = fillIn(tr('Loading… {percent}%'), {percent: Math.round((100 * count) / first.size)});
      if (!shown && title && count >= title[2]) {
        shown = true;
        showSplash(bytes.slice(title[1], title[2]));
        loadGame();
      }
    }).then((bytes) => {
      loadGame();
      return bytes;
    });
  }

  // --- The browser's back (its button, an edge swipe) is the phone's back
  // key. An entry of the page's own is kept in history in front of the game:
  // going back from it presses the back key, and the page is left only when
  // the grown-up gate that the back key opens on the home screen is passed.
  // (Browsers skip entries made before the first touch, so it is made then.)
  let guarded = false;
  let browserBack = false;
  function guardHistory() {
    if (guarded || tour !== null) return;
    guarded = true;
    history.pushState({toyphone: 'back'}, '');
  }
  ['pointerdown', 'touchend', 'keydown'].forEach((e) => document.addEventListener(e, guardHistory, true));
  window.addEventListener('popstate', () => {
    if (!guarded) return;
    history.pushState({toyphone: 'back'}, '');
    if (gateState) {
      closeGate(false);
    } else if (Module._toyphone_back) {
      browserBack = true;
      Module._toyphone_back();
      setTimeout(() => { browserBack = false; }, 1000);
    }
  });

  // Leaving: after the browser's back, to the page before this one (starting
  // this one again where there is none); after the game's back key, to the
  // page's start without its address's settings.
  function leave(fromBrowser) {
    if (fromBrowser) {
      guarded = false;
      history.go(-2);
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
  function fillScreen() {
    document.removeEventListener('pointerup', fillScreen, true);
    keepAwake();
    const root = document.documentElement;
    if (tour !== null || document.fullscreenElement || !root.requestFullscreen ||
        !matchMedia('(pointer: coarse)').matches) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(() => logLine('full screen'), () => {});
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
      if (toShare) openGate('share the picture', () => share(png));
      else download(png);
    },
    confirmExit() {
      const fromBrowser = browserBack;
      browserBack = false;
      openGate('leave Toyphone', () => leave(fromBrowser));
    },
    askGrownUp(purpose) {
      openGate(purpose, () => Module._toyphone_grown_up_passed());
    },
  };

  // --- Drawing: the page makes the game's WebGL context itself, so that a
  // browser that cannot draw says so before the game is even fetched. The
  // canvas keeps its picture between frames: the game draws only what changed.
  const NO_DRAWING = tr('This browser cannot draw the game: its WebGL is off, blocked or missing. ' +
      'Try turning on hardware acceleration (graphics) in the browser\'s settings, updating the browser ' +
      'or another browser, then reload the page.');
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
      // The game starts once its first pack (a tour: every pack) is in;
      // the others stream in from now on.
      Module.addRunDependency('data');
      firstData.then(() => Promise.all((tour !== null ? packs.list : packs.list.slice(0, 1)).map(loadPack)))
          .then(() => Module.removeRunDependency('data'),
                (error) => showFailure(fillIn(tr('Toyphone could not load its pictures and sounds ({reason}). ' +
                                                 'Check the connection, then reload the page.'),
                                              {reason: error.message})));
      firstData.then(streamTheRest, () => {});
    }],
    onRuntimeInitialized() {
      status.textContent = tr('Starting…');
    },
    onAbort(what) {
      showFailure(fillIn(tr('Toyphone stopped: {reason}'), {reason: what}));
    },
    onExit() {
      // The game ends only when it cannot go on; its last line says why.
      if (toyphone.lines.some((l) => /cannot create the (GL context|window)/.test(l))) {
        showFailure(NO_DRAWING);
        return;
      }
      let reason = (toyphone.lines.filter((l) => l.startsWith('toyphone: ')).pop() || '').replace('toyphone: ', '');
      // main.cpp's line for a setting in the address the game cannot use.
      const address = 'The page\'s address has a bad setting: ';
      if (reason.startsWith(address)) {
        reason = fillIn(tr('The page\'s address has a bad setting: {reason}'), {reason: reason.slice(address.length)});
      }
      showFailure(fillIn(tr('Toyphone stopped. {reason}'), {reason}));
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
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    showFailure(tr('The browser took the game\'s drawing away. Reload the page to play again.'));
  });
  if (!context) {
    showFailure(NO_DRAWING);
    return;
  }
  const firstData = packList.then((list) => loadFirstPack(list[0]));
  firstData.catch((error) => showFailure(fillIn(tr('Toyphone could not load ({reason}). ' +
                                                   'Check the connection, then reload the page.'),
                                                {reason: error.message})));
})();
