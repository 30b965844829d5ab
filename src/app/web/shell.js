// The page around the game: the Module settings brickguard.js reads when it starts (where its files
// are, download progress, errors), the audio unlock, and the service worker for offline play.
'use strict';

(function () {
  var build = document.querySelector('meta[name="brickguard-build"]').content;
  var bar = document.querySelector('#loading .fill');
  var status = document.querySelector('#loading .status');
  var hook = window.brickguard = window.brickguard || {};

  function showError(message) {
    if (hook.error) return;  // the first error is the one worth reading
    hook.error = message;
    hook.exitCode = 1;
    var box = document.getElementById('error');
    box.querySelector('pre').textContent = message;
    box.hidden = false;
    document.body.classList.add('failed');
  }

  window.Module = {
    // Every file of one build is asked for with the same ?v=, so the browser's and the service
    // worker's caches can never hand out a .wasm from another build than the .js.
    locateFile: function (path) { return path + '?v=' + build; },
    // The data package reports "Downloading data... (loaded/total)"; the wasm file is fetched
    // alongside it and is the smaller of the two.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m && +m[2] > 0) {
        bar.style.width = Math.min(100, 100 * m[1] / m[2]).toFixed(1) + '%';
        status.textContent = 'Loading… ' + Math.round(m[2] / 1024) + ' KB';
      } else if (!text) {
        bar.style.width = '100%';
        status.textContent = 'Starting…';
      }
    },
    monitorRunDependencies: function (left) {
      if (left === 0) Module.setStatus('');
    },
    onAbort: function (what) {
      showError('The game stopped: ' + what);
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  window.addEventListener('error', function (e) {
    // A script that fails to load (offline without a cached copy) never reaches onAbort.
    if (e.target && e.target.tagName === 'SCRIPT') showError('Could not load ' + e.target.src + '.');
  }, true);

  // Sound: browsers keep an AudioContext suspended until the player touches the page. The sound
  // code shares one context through window.brickguardAudioContext (it may be created at any time)
  // and calls window.brickguardUnlockAudio() itself after creating it; the page calls it on every
  // gesture until the context runs.
  window.brickguardUnlockAudio = function () {
    var ctx = window.brickguardAudioContext;
    if (!ctx || ctx.state === 'running') return;
    ctx.resume();
    // iOS only unlocks for a sound started inside the gesture: a one-sample silent buffer does.
    var source = ctx.createBufferSource();
    source.buffer = ctx.createBuffer(1, 1, 22050);
    source.connect(ctx.destination);
    source.start(0);
  };
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () { window.brickguardUnlockAudio(); }, { capture: true, passive: true });
  });

  // No long-press menu over the canvas.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Offline play: the worker caches this build (it only runs on https or on localhost).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('service worker not registered: ' + e);
      });
    });
  }
})();
