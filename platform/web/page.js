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

  // What the page knows about the running game; tests and measurements read it.
  const toyphone = {
    lines: [],            // the game's log and trace lines, oldest first
    firstFrameAt: null,   // performance.now() when the first frame was drawn
    shots: [],            // tour screenshots taken so far
    waitingShot: null,    // the shot the tour waits on
    tourEnded: null,      // {ok, message} once a tour has ended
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
  const tour = params.get('tour');
  if (tour !== null) args.push('--script', '/tour.txt');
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
  const WORDS = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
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
    gatePrompt.textContent = 'Grown-ups: to ' + purpose + ', press ' + WORDS[answer[0]] + ', then ' +
        WORDS[answer[1]] + '.';
    gateHint.textContent = 'Stay keeps playing.';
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
    gateHint.textContent = 'Now press ' + WORDS[gateState.answer[gateState.pressed]] + '.';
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
  function showSplash(png) {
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
      status.textContent = 'Loading… ' + Math.round((100 * count) / first.size) + '%';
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
  const NO_DRAWING = 'This browser cannot draw the game: its WebGL is off, blocked or missing. ' +
      'Try turning on hardware acceleration (graphics) in the browser\'s settings, updating the browser ' +
      'or another browser, then reload the page.';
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
                (error) => showFailure('Toyphone could not load its pictures and sounds (' + error.message +
                                       '). Check the connection, then reload the page.'));
      firstData.then(streamTheRest, () => {});
    }],
    onRuntimeInitialized() {
      status.textContent = 'Starting…';
    },
    onAbort(what) {
      showFailure('Toyphone stopped: ' + what);
    },
    onExit() {
      // The game ends only when it cannot go on; its last line says why.
      if (toyphone.lines.some((l) => /cannot create the (GL context|window)/.test(l))) {
        showFailure(NO_DRAWING);
        return;
      }
      const reason = toyphone.lines.filter((l) => l.startsWith('toyphone: ')).pop() || '';
      showFailure('Toyphone stopped. ' + reason.replace('toyphone: ', ''));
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
    showFailure('The browser took the game\'s drawing away. Reload the page to play again.');
  });
  if (!context) {
    showFailure(NO_DRAWING);
    return;
  }
  const firstData = packList.then((list) => loadFirstPack(list[0]));
  firstData.catch((error) => showFailure('Toyphone could not load (' + error.message +
                                         '). Check the connection, then reload the page.'));
})();
