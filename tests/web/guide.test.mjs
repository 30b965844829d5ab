// The first-run guide played from a fresh profile on a 412 × 915 phone, by touch only, as a new
// player would: a finger on the joystick steers towards whatever the guide shows — the arrow over a
// place, or the hint at the screen's edge while that place is out of view, and after the sale a pad
// that pulses — and lifts to mine, repair, sell or buy. Once along the guide's own path, once with a
// full backpack from a brick field first. Each must finish within 3 minutes of game time. Pictures
// of every step go to tests/web/artifacts (docs/shots keeps the checked ones).
// Run through tests/web/run (BRICKGUARD_WEB_URL, CHROMIUM).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { artifacts, framesReached, launchBrowser, moreFrames, openPhone, tallPhone } from './browser.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const kArrows = ['Tutorial/ArrowOre', 'Tutorial/ArrowWall', 'Tutorial/ArrowSellPoint', 'Tutorial/ArrowUpgrade'];
const kEdgeHint = 'Canvas/Pointers/Tutorial';
const kPads = ['Backpack', 'MiningSpeed', 'MoneyPerBatch', 'MoneyPerKill', 'WallHealth', 'BrickField0', 'BrickField1'];
const kGameSeconds = 180;

// What a player sees this moment, in one call: the game time, whether the guide is done, the
// character, the arrow on show, the edge hint, the pads' floors (and with `field`, the state dump
// for the bricks of the first field and the backpack).
function look(page, field = false) {
  return page.evaluate(({ arrows, hint, pads, field }) => {
    const h = window.brickguard;
    const s = {
      time: h.stats().time, finished: localStorage.getItem('brickguard.TutorialCompliete') === '1',
      player: h.query('Player'), arrows: arrows.map((p) => h.query(p)), hint: h.query(hint),
      pads: pads.map((n) => ({ name: n, floor: h.query('UpgradePads/' + n + '/Floor') })),
    };
    if (field) {
      const d = h.dump();
      s.backpack = d.player;
      s.field = Object.entries(d.objects)
        .filter(([p, o]) => p.startsWith('BrickFields/BrickField[0]/Bricks/') && p.split('/').length === 4 && o.active)
        .map(([, o]) => o.position);
    }
    return s;
  }, { arrows: kArrows, hint: kEdgeHint, pads: kPads, field });
}

// One finger on the joystick's area: it goes down once, then drags to point the way (full deflection)
// and lifts to stand still. Directions are on the screen: x right, y down.
class Finger {
  constructor(cdp, base) {
    this.cdp = cdp;
    this.base = base;
    this.down = false;
    this.last = null;
  }
  // `push` from 0 to 1 of the way to the rim (the ring's radius is about 60 CSS pixels here).
  async steer(dx, dy, push = 1) {
    const len = Math.hypot(dx, dy);
    if (len < 1e-6) return this.lift();
    const reach = 64 * Math.min(1, Math.max(0.25, push));
    const to = { x: this.base.x + (dx / len) * reach, y: this.base.y + (dy / len) * reach, id: 7 };
    if (!this.down) {
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...this.base, id: 7 }] });
      this.down = true;
    }
    if (this.last && Math.hypot(to.x - this.last.x, to.y - this.last.y) < 3) return;
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [to] });
    this.last = to;
  }
  async lift() {
    if (!this.down) return;
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    this.down = false;
    this.last = null;
  }
}

// Walks towards a ground point with the finger, slowing down near it (a loaded machine looks at the
// game a few times a second only), sidestepping for a moment when it makes no headway (a table or a
// post in the way). Answers true once within `reach` (the finger lifted).
class Walker {
  constructor(finger) {
    this.finger = finger;
    this.best = Infinity;
    this.bestAt = 0;
    this.sideUntil = -1;
    this.goal = null;
  }
  async towards(s, goal, reach) {
    const [px, , pz] = s.player.position;
    const dx = goal[0] - px, dz = goal[2] - pz;
    const dist = Math.hypot(dx, dz);
    if (!this.goal || Math.hypot(goal[0] - this.goal[0], goal[2] - this.goal[2]) > 0.5) {
      this.goal = goal;
      this.best = Infinity;
      this.bestAt = s.time;
    }
    if (dist <= reach) {
      await this.finger.lift();
      this.best = Infinity;
      this.bestAt = s.time;
      return true;
    }
    if (dist < this.best - 0.1) {
      this.best = dist;
      this.bestAt = s.time;
    } else if (s.time - this.bestAt > 1.0 && s.time > this.sideUntil) {
      this.sideUntil = s.time + 0.6;
      this.bestAt = s.time + 0.6;
    }
    // World +x is the screen's right and world +z its up.
    if (s.time < this.sideUntil) await this.finger.steer(dz, dx);
    else await this.finger.steer(dx, -dz, dist / 5);
    return false;
  }
  // Towards the edge hint: from where the character shows on the screen to the hint.
  async alongHint(s) {
    const r = s.hint.rect;
    await this.finger.steer(r.left + r.width / 2 - s.player.screen.x, r.top + r.height / 2 - s.player.screen.y);
  }
}

const shownArrow = (s) => s.arrows.findIndex((a) => a && a.active);

// Plays until the guide is finished, steering by what it shows; saves a picture the first time each
// step is on show. Answers the game time it took.
async function followTheGuide(page, walker, pictures, name) {
  const pulsing = new Set();
  for (;;) {
    const s = await look(page);
    if (s.finished) {
      await walker.finger.lift();
      return s.time;
    }
    assert.ok(s.time < kGameSeconds, `${name}: the guide is not finished after ${s.time.toFixed(0)} s of game time`);
    const shown = shownArrow(s);
    if (process.env.GUIDE_TRACE) {
      console.log(JSON.stringify({ t: s.time.toFixed(1), shown, hint: s.hint.active,
        at: s.player.position.map((v) => +v.toFixed(1)), pulsing: [...pulsing] }));
    }
    const picture = shown >= 0 ? `guide-${name}-${['ore', 'wall', 'sell', 'upgrade'][shown]}` : null;
    if (shown >= 0) {
      if (s.hint.active) await walker.alongHint(s);
      // Well inside each place's zone: the ore's (beside the solid deposit), the wall's repair strip,
      // the sell zone.
      else await walker.towards(s, s.arrows[shown].position, [2.0, 1.0, 0.8, 0.8][shown]);
    } else {
      // After the sale: a pad the money covers pulses (its floor swells past its size).
      for (const p of s.pads) if (p.floor && p.floor.scale[0] > 2.65) pulsing.add(p.name);
      const [px, , pz] = s.player.position;
      const away = (p) => Math.hypot(p.floor.position[0] - px, p.floor.position[2] - pz);
      const pad = s.pads.filter((p) => pulsing.has(p.name)).sort((a, b) => away(a) - away(b))[0];
      if (pad) {
        if (!pictures.has('pad')) {
          pictures.add('pad');
          await save(page, `guide-${name}-pad-pulsing`);
        }
        await walker.towards(s, pad.floor.position, 1.0);
      } else {
        await walker.finger.lift();
      }
    }
    if (picture && !pictures.has(picture)) {
      pictures.add(picture);
      await save(page, picture);
    }
    await moreFrames(page, 1);
  }
}

async function save(page, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, name + '.png') });
}

async function startPlaying(page) {
  await framesReached(page, 5);
  const area = await page.evaluate(() => window.brickguard.query('Canvas/Joystick'));
  const { left, top, width, height } = area.rect;
  const cdp = await page.context().newCDPSession(page);
  return new Walker(new Finger(cdp, { x: left + width / 2, y: top + height * 0.6 }));
}

const kReports = ['01_PickBrick_01', '02_WallFix', '03_PickBrick_02', '04_SellBricks', '05_UpgradeZone'];

async function tutorialReports(page) {
  const raw = await page.evaluate(() => localStorage.getItem('brickguard-analytics'));
  assert.ok(raw, 'no analytics outbox');
  return JSON.parse(raw).events.map(([, text]) => JSON.parse(text))
    .filter((e) => e.event === 'tutorial').map((e) => e.params.step_name);
}

test('a new player follows the guide from the ore to the first purchase', { timeout: 900_000 }, async () => {
  const { context, page, errors } = await openPhone(browser, undefined, { device: tallPhone });
  try {
    const walker = await startPlaying(page);
    const took = await followTheGuide(page, walker, new Set(), 'normal');
    assert.ok(took < kGameSeconds);
    assert.deepEqual(await tutorialReports(page), kReports);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a player who fills the backpack at a field first is led to the wall and on', { timeout: 900_000 }, async () => {
  const { context, page, errors } = await openPhone(browser, undefined, { device: tallPhone });
  try {
    const walker = await startPlaying(page);
    // The player's own idea: pick the field clean until the backpack is full.
    for (;;) {
      const s = await look(page, true);
      if (s.backpack.bricks >= s.backpack.capacity) break;
      assert.ok(s.time < kGameSeconds, 'the backpack is not full');
      const [px, , pz] = s.player.position;
      const nearest = s.field.sort((a, b) => Math.hypot(a[0] - px, a[2] - pz) - Math.hypot(b[0] - px, b[2] - pz))[0];
      if (nearest) await walker.towards(s, nearest, 0.05);
      else await walker.finger.lift();
      await moreFrames(page, 1);
    }
    await walker.finger.lift();
    await moreFrames(page, 3);
    const full = await look(page);
    assert.equal(shownArrow(full), 1, 'a full backpack at the first step is sent to the wall');
    await save(page, 'guide-fields-full-to-wall');
    const took = await followTheGuide(page, walker, new Set(), 'fields');
    assert.ok(took < kGameSeconds);
    assert.deepEqual(await tutorialReports(page), kReports);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
