// The page around the game: it shows the loading progress, lets the sound
// start at the first touch, keeps the grown-up gate in front of share and
// exit, and hands pictures to the browser. toyphone.js (the game) reads its
// settings from `Module`.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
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
  const args = [];
  if (params.has('clock')) args.push('--clock', params.get('clock'));
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.get('trace') === '1') args.push('--trace');
  const tour = params.get('tour');
  if (tour !== null) args.push('--script', '/tour.txt');

  function showFailure(text) {
    loading.hidden = false;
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

  // While the gate is open, no key, touch or click reaches the game.
  const swallowed = ['keydown', 'keyup', 'keypress', 'mousedown', 'mouseup', 'mousemove', 'touchstart',
                     'touchmove', 'touchend', 'wheel'];
  swallowed.forEach((type) => window.addEventListener(type, (event) => {
    if (!gateState) return;
    event.stopPropagation();
    if (type === 'keydown' && event.key === 'Escape') {
      event.preventDefault();
      closeGate(false);
    }
  }, true));

  // --- The host's half (platform/WebPage.cpp calls these).
  const page = {
    offerPicture(png, toShare) {
      if (toShare) openGate('share the picture', () => share(png));
      else download(png);
    },
    confirmExit() {
      // Leaving a page means starting it again: the page's start, without a tour.
      openGate('leave Toyphone', () => location.replace(location.pathname));
    },
  };

  window.Module = {
    canvas,
    arguments: args,
    toyphonePage: page,
    print: logLine,
    printErr: logLine,
    preRun: [() => {
      if (tour !== null) Module.FS.writeFile('/tour.txt', tour);
    }],
    onRuntimeInitialized() {
      status.textContent = 'Starting…';
    },
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && Number(m[2]) > 0) {
        progress.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
        status.textContent = 'Loading… ' + Math.round((100 * Number(m[1])) / Number(m[2])) + '%';
      }
    },
    onAbort(what) {
      showFailure('Toyphone stopped: ' + what);
    },
    onExit() {
      // The game ends only when it cannot go on; its last line says why.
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
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    showFailure('The browser took the game\'s drawing away. Reload the page to play again.');
  });
  if (!document.createElement('canvas').getContext('webgl')) {
    showFailure('This browser cannot draw the game: WebGL is off or missing.');
  }
})();
