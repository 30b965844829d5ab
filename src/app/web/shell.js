// The page around the game: the Module settings brickguard.js reads when it starts (where its files
// are, download progress, errors), the audio unlock, one tab at a time on the saved progress, the
// "updated" notice, and the service worker for offline play and updates.
'use strict';

(function () {
  var build = document.querySelector('meta[name="brickguard-build"]').content;
  var params = new URLSearchParams(location.search);
  // ?bot and ?stress play on a memory store with no analytics delivery (main.cpp): nothing of the
  // player's is read or written, so they need no lock and leave the build mark alone.
  var playerFree = params.has('bot') || params.has('stress');
  var bar = document.querySelector('#loading .fill');
  var status = document.querySelector('#loading .status');
  var hook = window.brickguard = window.brickguard || {};

  // Set once this page asks for no more files of its build: a new build's worker may then take over.
  var settled = false;
  var newWorker = null;
  function offerTakeOver() {
    if (settled && newWorker && newWorker.state === 'installed') newWorker.postMessage('take-over');
  }
  function settle() {
    settled = true;
    offerTakeOver();
  }

  function showError(message) {
    if (hook.error) return;  // the first error is the one worth reading
    hook.error = message;
    hook.exitCode = 1;
    var box = document.getElementById('error');
    box.querySelector('pre').textContent = message;
    box.hidden = false;
    document.body.classList.add('failed');
    settle();
  }

  // A small note over the game that lets touches through and goes away by itself.
  function showNotice(id) {
    var notice = document.getElementById(id);
    notice.hidden = false;
    setTimeout(function () { notice.classList.add('gone'); }, 6000);
    setTimeout(function () { notice.hidden = true; }, 6600);
  }

  // Download progress of the two big files, weighted by their sizes (written into the page by the
  // build, so that a server compressing them does not skew the bar).
  var sizes = document.querySelector('meta[name="brickguard-sizes"]').content.split(',').map(Number);
  var loaded = { wasm: 0, data: 0 };
  function progress(part, fraction) {
    loaded[part] = Math.max(loaded[part], Math.min(1, fraction));
    var total = sizes[0] + sizes[1];
    var done = (loaded.wasm * sizes[0] + loaded.data * sizes[1]) / total;
    bar.style.width = (100 * done).toFixed(1) + '%';
    status.textContent = done < 1 ? 'Loading… ' + Math.floor(100 * done) + ' %' : 'Starting…';
  }

  function locate(path) {
    // Every file of one build is asked for with the same ?v=, so the browser's and the service
    // worker's caches can never hand out a .wasm from another build than the .js.
    return path + '?v=' + build;
  }

  // Compiles the wasm while it downloads, as the default loader does, counting the bytes on the way.
  function instantiateWasm(imports, receiveInstance) {
    function counted(response) {
      if (!response.ok) throw new Error('brickguard.wasm: HTTP ' + response.status);
      if (!response.body || !window.ReadableStream) return response;
      var reader = response.body.getReader();
      var bytes = 0;
      var stream = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              progress('wasm', 1);
              controller.close();
              return;
            }
            bytes += chunk.value.length;
            progress('wasm', bytes / sizes[0]);
            controller.enqueue(chunk.value);
          });
        }
      });
      return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
    }
    fetch(locate('brickguard.wasm'), { credentials: 'same-origin' })
      .then(counted)
      .then(function (response) {
        if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(response, imports);
        return response.arrayBuffer().then(function (b) { return WebAssembly.instantiate(b, imports); });
      })
      .then(function (result) {
        progress('wasm', 1);
        receiveInstance(result.instance, result.module);
      }, function (e) {
        showError('Could not load the game: ' + e);
      });
    return {};  // asynchronous: the exports arrive through receiveInstance
  }

  window.Module = {
    locateFile: locate,
    instantiateWasm: instantiateWasm,
    // The data package reports "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m && /data/.test(text) && +m[2] > 0) progress('data', m[1] / m[2]);
    },
    monitorRunDependencies: function (left) {
      if (left === 0) progress('data', 1);
    },
    onAbort: function (what) {
      showError('The game stopped: ' + what);
    },
    // main() has run: the page has every file of its build it will ask for.
    postRun: [function () {
      settle();
      if (updatedFrom) {
        hook.updateNotice = true;
        showNotice('update-notice');
      }
    }],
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

  // Saved progress lives in localStorage. Where the browser keeps none (storage blocked, private
  // mode that refuses writes, a full quota) the game plays on from memory; the player is told once.
  // The store calls brickguardStorageRefused() when a later write is refused.
  var storageNoticeShown = false;
  window.brickguardStorageRefused = function () {
    if (storageNoticeShown) return;
    storageNoticeShown = true;
    hook.storageNotice = true;
    showNotice('storage-notice');
  };
  function storageWorks() {
    try {
      var probe = 'brickguard.probe';
      localStorage.setItem(probe, '1');
      localStorage.removeItem(probe);
      return true;
    } catch (e) {
      return false;
    }
  }

  // The build this browser ran last, under a key of the page's own (the progress store's are
  // "brickguard.<name>"): a player coming back to a new build is told so once it runs.
  var BUILD_KEY = 'brickguard-build';
  var updatedFrom = null;
  function markBuild() {
    try {
      var last = localStorage.getItem(BUILD_KEY);
      if (last === build) return;
      localStorage.setItem(BUILD_KEY, build);
      updatedFrom = last;
    } catch (e) {
      // no storage: the storage notice says what matters
    }
  }

  // Where analytics go is set where the page is deployed: analytics.json beside it (docs/analytics.md),
  // never the address, so no link can send a player's events elsewhere. The network's copy first,
  // past every cache (a deploy may change the file without a new build), else the copy the service
  // worker keeps for offline play; the game reads window.brickguardAnalyticsConfig (null: none).
  function analyticsConfig(text) { window.brickguardAnalyticsConfig = text; }
  fetch('analytics.json?t=' + Date.now(), { cache: 'no-store', credentials: 'same-origin' })
    .then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.text();
    })
    .catch(function () {
      if (!window.caches) return null;
      return caches.match('analytics.json').then(function (hit) { return hit ? hit.text() : null; });
    })
    .then(analyticsConfig, function () { analyticsConfig(null); });

  var started = false;
  function startGame() {
    if (started) return;
    started = true;
    if (!playerFree) {
      if (storageWorks()) markBuild(); else window.brickguardStorageRefused();
    }
    var script = document.createElement('script');
    script.src = locate('brickguard.js');
    script.async = true;
    document.body.appendChild(script);
  }

  // One page at a time plays on the saved progress and the analytics outbox: the game starts only in
  // the page that holds the lock (until the page goes away). Another tab or window of the page says
  // the game is open elsewhere, starts nothing and writes nothing, and reloads when the lock comes
  // free (the other page was closed), to play on from what that one saved. Without Web Locks
  // (browsers before 2022, plain http other than localhost) every page plays.
  var LOCK = 'brickguard.store';
  function openElsewhere() {
    hook.openElsewhere = true;
    document.getElementById('elsewhere').hidden = false;
    document.body.classList.add('elsewhere');
    settle();  // it loads nothing; when it plays it is a new load
    navigator.locks.request(LOCK, function () {
      location.reload();
      return new Promise(function () {});
    });
  }
  if (playerFree || !(navigator.locks && navigator.locks.request)) {
    startGame();
  } else {
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (!lock) {
        openElsewhere();
        return null;
      }
      startGame();
      return new Promise(function () {});  // held for the life of the page
    }).catch(function (e) {
      console.warn('no lock on the saved progress (' + e + '); playing without one');
      startGame();
    });
  }

  // No long-press menu over the canvas.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Offline play and updates: the worker caches this build (it only runs on https or on localhost).
  // The page asks for a new worker when it loads and whenever it is shown again. A new build's
  // worker installs beside the old one and waits until this page needs no more files of its own
  // build (the game started, could not start, or never will here), then takes over; the next load
  // is the new build, offline too.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').then(function (registration) {
        function watch(worker) {
          if (!worker) return;
          newWorker = worker;
          worker.addEventListener('statechange', offerTakeOver);
          offerTakeOver();
        }
        watch(registration.waiting || registration.installing);
        registration.addEventListener('updatefound', function () { watch(registration.installing); });
        function check() {
          registration.update().catch(function () {});  // offline: the next check tries again
        }
        check();
        document.addEventListener('visibilitychange', function () {
          if (document.visibilityState === 'visible') check();
        });
      }).catch(function (e) {
        console.warn('service worker not registered: ' + e);
      });
    });
  }
})();
