// The playground in headless Chromium: the page as a user drives it (controls, the file
// picker, a drop, the download), its canvas read back, and a downloaded effect file rendered
// by the native glintkit-render for comparison.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { deflateSync } from "node:zlib";
import { join } from "node:path";
import * as h from "./harness.mjs";

let site;
let browser;
let page;

before(async () => {
  site = await h.serveSite();
  browser = await h.launchBrowser();
  page = await h.openPlayground(browser, site.url);
});

after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

// Types a value into a control and commits it, as a user does.
async function setControl(id, value) {
  await page.evaluate((target, text) => {
    const input = document.getElementById(target);
    input.value = text;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  }, id, String(value));
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
}

async function messageText() {
  return page.$eval("#message", (m) => (m.hidden ? "" : m.textContent));
}

async function demoFrame(frames) {
  await page.evaluate(() => window.playground.loadPreset("demo.json"));
  await h.framesFromStart(page, frames);
  return h.readCanvas(page);
}

function sameBytes(a, b) {
  return Buffer.compare(a.data, b.data) === 0;
}

describe("the demonstration preset", () => {
  test("loads with no console error and draws the column at the bottom centre", async () => {
    assert.deepEqual(page.problems, []);
    const first = await demoFrame(1);
    assert.equal(h.litPixels(first).count, 0, "the first frame only releases a particle");

    const image = await demoFrame(120);
    const lit = h.litPixels(image);
    assert.equal(await page.evaluate(() => window.playground.particleCount()), 50);
    // The column stands on the bottom edge around x = 320 and rises at most 58 pixels plus
    // half the largest size.
    assert.ok(lit.count > 20, `only ${lit.count} lit pixels`);
    assert.ok(lit.left >= 316 && lit.right <= 323, `column spans x ${lit.left}..${lit.right}`);
    assert.equal(lit.bottom, 479, "the column starts at the bottom row");
    assert.ok(lit.top >= 479 - 61 && lit.top <= 479 - 30, `column top at row ${lit.top}`);
    // White at the bottom, green at the top: the top lit pixel has lost its red and blue.
    const at = (x, y) => image.data.subarray((y * 640 + x) * 4, (y * 640 + x) * 4 + 3);
    let top = null;
    for (let x = lit.left; x <= lit.right && !top; x += 1) {
      for (let y = lit.top; y <= lit.top + 3 && !top; y += 1) {
        const [r, g, b] = at(x, y);
        if (Math.max(r, g, b) > 40) top = [r, g, b];
      }
    }
    assert.ok(top[1] > top[0] && top[1] > top[2], `top pixel ${top} is not green`);
    assert.deepEqual(page.problems, []);
  });
});

describe("controls", () => {
  test("a change changes the picture, and undoing it replays the same frame", async () => {
    const before = await demoFrame(60);
    await h.framesFromStart(page, 60);
    assert.ok(sameBytes(before, await h.readCanvas(page)), "restart replays frame 60 exactly");

    await setControl("e0-origin.x", 200);
    assert.equal(await messageText(), "");
    await h.framesFromStart(page, 60);
    const moved = h.litPixels(await h.readCanvas(page));
    assert.ok(moved.left >= 196 && moved.right <= 203, `moved column at ${moved.left}..${moved.right}`);

    await setControl("e0-maxSize", 12);
    await h.framesFromStart(page, 60);
    const wider = h.litPixels(await h.readCanvas(page));
    assert.ok(wider.right - wider.left > moved.right - moved.left, "larger sprites draw wider");

    await setControl("e0-origin.x", 320);
    await setControl("e0-maxSize", 5);
    await h.framesFromStart(page, 60);
    assert.ok(sameBytes(before, await h.readCanvas(page)), "the same settings give the same frame");
    assert.deepEqual(page.problems, []);
  });

  test("a colour picker sets the three channels of its colour", async () => {
    await demoFrame(60);
    // The demonstration's particles end green; an end colour of pure red turns them red.
    await setControl("e0-colour.end", "#ff0000");
    assert.equal(await messageText(), "");
    const channel = (key) => page.$eval(`[id="e0-${key}"]`, (input) => Number(input.value));
    assert.deepEqual([await channel("red.end"), await channel("green.end"), await channel("blue.end")],
      [1, 0, 0]);
    await h.framesFromStart(page, 120);
    const image = await h.readCanvas(page);
    let red = 0;
    let green = 0;
    for (let i = 0; i < image.data.length; i += 4) {
      red += image.data[i];
      green += image.data[i + 1];
    }
    assert.ok(red > green, `red ${red} against green ${green}`);
    await setControl("e0-colour.end", "#00ff00");
    assert.deepEqual([await channel("red.end"), await channel("green.end"), await channel("blue.end")],
      [0, 1, 0]);
    assert.deepEqual(page.problems, []);
  });

  test("a setting the library refuses shows why and leaves the effect running as it was", async () => {
    const before = await demoFrame(60);
    const cases = [
      { id: "e0-life.min", value: 60, message: /"life\.max" must be at least "life\.min"/ },
      { id: "e0-particles", value: 0, message: /particles/ },
      { id: "e0-particles", value: 2.5, message: /particles must be a whole number/ },
      { id: "e0-maxSize", value: "", message: /maxSize must be a number/ },
    ];
    for (const c of cases) {
      await setControl(c.id, c.value);
      const shown = await messageText();
      assert.match(shown, c.message, `${c.id} = ${c.value}`);
      const control = await page.$eval(`[id="${c.id}"]`, (i) => ({ value: i.value, refused: i.classList.contains("refused") }));
      assert.ok(control.refused, `${c.id} is marked`);
      assert.notEqual(control.value, String(c.value), `${c.id} shows the running value again`);
      await h.framesFromStart(page, 60);
      assert.ok(sameBytes(before, await h.readCanvas(page)), `${c.id} = ${c.value} changed the picture`);
    }
    // The only emitter cannot go; a second one can be added and removed again.
    await page.click("#emitters .remove");
    assert.match(await messageText(), /at least one emitter/);
    await page.click("#add-emitter");
    assert.equal(await page.$$eval("#emitters fieldset", (f) => f.length), 2);
    await page.click('#emitters fieldset[data-emitter="1"] .remove');
    assert.equal(await page.$$eval("#emitters fieldset", (f) => f.length), 1);
    await h.framesFromStart(page, 60);
    assert.ok(sameBytes(before, await h.readCanvas(page)));
    assert.deepEqual(page.problems, []);
  });
});

// glintkit-render's picture of an effect file after some frames, decoded by the browser.
async function renderNativeDecoded(file, frames, directory) {
  const out = join(directory, "native.png");
  execFileSync(h.RENDER_TOOL, [file, "-o", out, "--frames", String(frames)], {
    env: { ...process.env, XDG_CACHE_HOME: process.env.XDG_CACHE_HOME || directory },
  });
  return h.decodePng(page, readFileSync(out));
}

// The page's frame against glintkit-render's. Both run the same library code with the same
// random values (the page carries the Linux generator), so the particles are the same and in
// the same places. The two rasterizers (llvmpipe's fixed-function path natively, SwiftShader's
// WebGL 2 in the browser) snap corners to their sub-pixel grids and filter and blend with
// different rounding: most pixels differ by a level or two; a particle edge that falls almost
// on a pixel centre can land one pixel over (a whole column of that particle moves), and
// small, minified sprites and deep stacks of translucent particles drift by several levels.
// Allowed: at most 1 pixel in 100 off by more than 2 levels (each blend of a stack of
// translucent particles rounds once more), and at most 1 pixel in 10,000
// that no pixel within one pixel of it in the other picture matches to within 12 levels. A
// missing, extra or misplaced particle breaks the second at once. Presets whose pictures
// round differently over more of their area name looser shares in LOOSER_SHARES.
function assertLikeNative(t, web, native, what, unmatchedPer = 10000, slightPer = 100) {
  const lit = h.litPixels(web);
  assert.ok(lit.count > 50, `${what}: only ${lit.count} lit pixels`);
  const slight = h.pixelsDifferingBy(web, native, 2);
  const unmatched = h.pixelsUnmatchedNearby(web, native, 12);
  t.diagnostic(`${what}: ${slight.count} pixels off by more than 2 levels (largest ` +
    `${slight.largest}), ${unmatched} unmatched within a pixel`);
  assert.ok(slight.count <= (640 * 480) / slightPer, `${what}: ${slight.count} pixels off by more than 2 levels`);
  assert.ok(unmatched <= (640 * 480) / unmatchedPer, `${what}: ${unmatched} pixels unmatched within a pixel`);
}

describe("effect files", () => {
  const broken = readFileSync(join(h.SITE_DIR, "effects", "demo.json"), "utf8")
    .replace('"gravity"', '"gravty"');
  const directory = mkdtempSync(join(tmpdir(), "glintkit-playground-"));
  writeFileSync(join(directory, "broken.json"), broken);

  test("a malformed file shows the loader's message, picked or dropped, and changes nothing", async () => {
    const before = await demoFrame(60);
    let expected = /^broken\.json:\d+:\d+: error: unknown key "gravty" \(did you mean "gravity"\?\)$/;
    if (h.RENDER_TOOL) {
      // glintkit-render prints the loader's message for the path it was given.
      const run = spawnSync(h.RENDER_TOOL, ["broken.json", "--check"], { cwd: directory, encoding: "utf8" });
      assert.equal(run.status, 1);
      expected = run.stderr.trim();
    }
    const input = await page.$("#file");
    await input.uploadFile(join(directory, "broken.json"));
    await page.waitForFunction(() => !document.getElementById("message").hidden);
    const picked = await messageText();
    await h.framesFromStart(page, 60);
    assert.ok(sameBytes(before, await h.readCanvas(page)), "the running effect is kept");

    await page.evaluate(() => { document.getElementById("message").hidden = true; });
    await page.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], "broken.json", { type: "application/json" }));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    }, broken);
    await page.waitForFunction(() => !document.getElementById("message").hidden);
    const dropped = await messageText();
    for (const shown of [picked, dropped]) {
      if (typeof expected === "string") assert.equal(shown, expected);
      else assert.match(shown, expected);
    }
  });

  test("a file's own sprite comes with it; a missing one draws squares; no path leaves the folder", async () => {
    const demo = readFileSync(join(h.SITE_DIR, "effects", "demo.json"), "utf8");
    const withSprite = join(directory, "own.json");
    writeFileSync(withSprite, demo.replace('"particleTGA.tga"', '"own-dot.tga"'));
    copyFileSync(join(h.SITE_DIR, "effects", "particleTGA.tga"), join(directory, "own-dot.tga"));
    const preset = await demoFrame(60);

    const input = await page.$("#file");
    await input.uploadFile(withSprite, join(directory, "own-dot.tga"));
    await page.waitForFunction(() => JSON.parse(window.playground.effectFile()).sprite === "own-dot.tga");
    assert.equal(await messageText(), "");
    await h.framesFromStart(page, 60);
    assert.ok(sameBytes(preset, await h.readCanvas(page)), "the same sprite under another name");

    const requested = [];
    const listen = (request) => requested.push(request.url());
    page.on("request", listen);
    for (const sprite of ["absent.tga", "../index.html", "/etc/passwd.tga", "sub/dir.tga"]) {
      const ok = await page.evaluate((text) => window.playground.loadText(text, "other.json"),
        demo.replace('"particleTGA.tga"', JSON.stringify(sprite)));
      assert.equal(ok, true, sprite);
      assert.equal(await messageText(), `sprite not available, drawn as plain squares: ${sprite}`);
      await h.framesFromStart(page, 60);
      assert.ok(!sameBytes(preset, await h.readCanvas(page)), `${sprite}: squares, not the sprite`);
    }
    page.off("request", listen);
    assert.deepEqual(requested, [], "only the presets' own sprites are fetched");
    assert.deepEqual(page.problems, []);
  });

  // Waits for a download the page started to arrive in directory under name.
  async function downloaded(directory, name) {
    for (let i = 0; i < 100 && !readdirSync(directory).includes(name); i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return join(directory, name);
  }

  test("a downloaded effect carries its sprites and renders natively where it lands", async (t) => {
    await demoFrame(1);
    await setControl("e0-origin.x", 250);
    await setControl("e0-maxSize", 9);
    await setControl("e0-speed.max.x", 6);
    const landing = mkdtempSync(join(tmpdir(), "glintkit-download-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: landing });
    const text = await page.evaluate(() => window.playground.effectFile());
    assert.match(text, /"x": 250/);

    await page.click("#download-json");
    assert.equal(readFileSync(await downloaded(landing, "demo.json"), "utf8"), text,
      "the effect file alone, as the library writes it");
    await page.click("#download");
    const archive = await downloaded(landing, "demo.tar");
    assert.equal(await messageText(), "");
    // The archive is a plain tar: the system's tar lists and extracts it.
    assert.deepEqual(execFileSync("tar", ["-tf", archive], { encoding: "utf8" }).split("\n").filter((l) => l),
      ["demo/demo.json", "demo/particleTGA.tga"]);
    execFileSync("tar", ["-xf", archive, "-C", landing]);
    const landed = join(landing, "demo", "demo.json");
    assert.equal(readFileSync(landed, "utf8"), text, "the effect file is unchanged");
    assert.ok(readFileSync(join(landing, "demo", "particleTGA.tga"))
      .equals(readFileSync(join(h.SITE_DIR, "effects", "particleTGA.tga"))), "the page's sprite");

    await page.click("#copy");
    const cpp = await page.$eval("#cpp", (area) => area.value);
    assert.match(cpp, /InitParticle\(50, 40, 50, /);
    assert.match(cpp, /\{250, 0, 0, 1\}/);

    await h.framesFromStart(page, 90);
    const web = await h.readCanvas(page);
    await setControl("e0-origin.x", 320);
    await setControl("e0-maxSize", 5);
    await setControl("e0-speed.max.x", 0);
    if (!h.RENDER_TOOL) {
      t.skip("GLINTKIT_RENDER names no glintkit-render");
      return;
    }
    // Where it lands, from another working directory, the effect renders as the same file
    // does beside the presets' own sprite, byte for byte.
    const reference = mkdtempSync(join(tmpdir(), "glintkit-reference-"));
    writeFileSync(join(reference, "demo.json"), text);
    copyFileSync(join(h.SITE_DIR, "effects", "particleTGA.tga"), join(reference, "particleTGA.tga"));
    const render = (file, out) => execFileSync(h.RENDER_TOOL, [file, "-o", out, "--frames", "90"],
      { cwd: tmpdir(), env: { ...process.env, XDG_CACHE_HOME: process.env.XDG_CACHE_HOME || reference } });
    render(landed, join(landing, "landed.png"));
    render(join(reference, "demo.json"), join(reference, "reference.png"));
    assert.ok(readFileSync(join(landing, "landed.png")).equals(readFileSync(join(reference, "reference.png"))),
      "the extracted download renders byte for byte as the effect beside its sprite");
    assertLikeNative(t, web, await renderNativeDecoded(landed, 90, landing), "the downloaded effect");
    assert.deepEqual(page.problems, []);
  });

  test("a downloaded archive leaves out, and names, the sprites it cannot carry", async () => {
    const demo = readFileSync(join(h.SITE_DIR, "effects", "demo.json"), "utf8");
    const landing = mkdtempSync(join(tmpdir(), "glintkit-download-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: landing });
    const effect = JSON.parse(demo);
    effect.emitters.push({ ...effect.emitters[0], name: "second", sprite: "../outside.tga" });
    effect.emitters.push({ ...effect.emitters[0], name: "third", sprite: "absent.tga" });
    assert.equal(await page.evaluate((file) => window.playground.loadText(file, "mixed.json"),
      JSON.stringify(effect)), true);
    await page.click("#download");
    const archive = await downloaded(landing, "mixed.tar");
    assert.equal(await messageText(), "mixed.tar holds no ../outside.tga (a path outside the " +
      "effect's folder), absent.tga (not available to the page)");
    assert.deepEqual(execFileSync("tar", ["-tf", archive], { encoding: "utf8" }).split("\n").filter((l) => l),
      ["mixed/mixed.json", "mixed/particleTGA.tga"]);
    assert.deepEqual(page.problems, []);
  });
});

// Presets whose pictures the two rasterizers round differently over more than the default
// shares allow, with the shares they get (1 pixel in unmatchedPer unmatched within a pixel,
// 1 in slightPer off by more than 2 levels; see assertLikeNative), measured against
// glintkit-render at frame 90. Snow, sparks and smoke drawn natively through the player's
// core-profile draw on llvmpipe differ from the GL 1.1 arrays by at most one level in every
// pixel: what remains is SwiftShader against llvmpipe, not a difference in what is drawn.
const LOOSER_SHARES = {
  // Sprites with detail of a single texel minified to a few pixels without mipmaps, where the
  // two rasterizers' texture coordinates land a fraction of a texel apart: one sample hits a
  // thin arm in one picture and the gap beside it in the other, and the neighbouring pixels,
  // texels away, cannot match it. The fountain's drops are streaks a pixel or two wide turned
  // to their movement.
  "fountain.json": { unmatchedPer: 500 },
  // The flakes: a 64-texel crystal of one-texel arms drawn at most 14 pixels wide, turned to
  // any angle. Measured: 8,912 pixels off by more than 2 levels (1 in 34; largest 112, a flake
  // one pixel wide sampled on an arm and beside it), 1,651 unmatched (1 in 186), spread over
  // 394 cells of 16 x 16 pixels, as many on either side, their total light within 0.08 %.
  "snow.json": { unmatchedPer: 150, slightPer: 30 },
  // The showers: a 32-texel streak drawn at most 4 pixels wide and stretched 2.5 times along
  // the movement, minified 8 times or more across it. Measured: 123 unmatched (1 in 2,498; 63 and 60 on
  // either side) along the streaks, 898 off by more than 2 levels (largest 45).
  "sparks.json": { unmatchedPer: 2000 },
  // Large, soft puffs stacked many deep round once more per layer over a wide area: the
  // explosion's smoke, and the rising smoke's 230 faint puffs of 64 texels grown to 170
  // pixels, where each layer's rim adds less than a level and the two blenders round it
  // differently (the rims show as rings in the difference). Measured for
  // smoke: 14,156 off by more than 2 levels (1 in 22; largest 10, the page darker by 0.43 of
  // a level on average), none unmatched, so the test of unmatched pixels stays as strict.
  "explosion.json": { slightPer: 50 },
  "smoke.json": { slightPer: 20 },
};

describe("presets", () => {
  test("every preset draws as glintkit-render draws it", async (t) => {
    if (!h.RENDER_TOOL) {
      t.skip("GLINTKIT_RENDER names no glintkit-render");
      return;
    }
    const directory = mkdtempSync(join(tmpdir(), "glintkit-presets-"));
    const names = readFileSync(join(h.SITE_DIR, "effects", "presets.txt"), "utf8").split("\n").filter((n) => n);
    assert.ok(names.length >= 6, `presets: ${names}`);
    const failures = [];
    for (const name of names) {
      assert.equal(await page.evaluate((n) => window.playground.loadPreset(n), name), true, name);
      assert.equal(await messageText(), "", name);
      await h.framesFromStart(page, 90);
      const web = await h.readCanvas(page);
      const native = await renderNativeDecoded(join(h.SITE_DIR, "effects", name), 90, directory);
      // Every preset is compared, so that one run names every preset that differs.
      try {
        const shares = LOOSER_SHARES[name] || {};
        assertLikeNative(t, web, native, name, shares.unmatchedPer, shares.slightPer);
      } catch (error) {
        failures.push(error.message);
      }
    }
    assert.deepEqual(failures, []);
    assert.deepEqual(page.problems, []);
  });
});

describe("limits", () => {
  const file = (emitters) => JSON.stringify({ format: "glintkit-effect", version: 1, emitters });

  test("an effect over the budget says how the page raises it, and the page plays on", async () => {
    const before = await demoFrame(60);
    const big = file([{ particles: 600000 }, { particles: 600000 }]);
    assert.equal(await page.evaluate((t) => window.playground.loadText(t, "big.json"), big), false);
    assert.match(await messageText(), new RegExp(
      // The bytes are those of a particle in WebAssembly's 32-bit memory.
      '^big\\.json:1:\\d+: error: "particles" brings the effect to 1200000 particles \\(about ' +
      "[\\d.]+ MiB\\), more than the budget of 1000000 \\(about [\\d.]+ MiB\\) \\(open the " +
      "page with \\?max-particles=N to raise the budget\\)$"));
    await h.framesFromStart(page, 60);
    assert.ok(sameBytes(before, await h.readCanvas(page)), "the running effect changed");

    // A page opened with a budget of 40 refuses the demonstration's 50 particles.
    const small = await h.openPlayground(browser, `${site.url}?max-particles=40`);
    try {
      const shown = await small.$eval("#message", (m) => m.textContent);
      assert.match(shown, /more than the budget of 40 \(about [\d.]+ KiB\)/);
      assert.equal(await small.evaluate((t) => window.playground.loadText(t, "ten.json"),
        file([{ particles: 10 }])), true);
      assert.equal(await small.evaluate(() => window.playground.particleCount()) >= 0, true);
      assert.deepEqual(small.problems, []);
    } finally {
      await small.close();
    }
    assert.deepEqual(page.problems, []);
  });

  test("speeds on both sides of zero are a warning, and the effect plays", async () => {
    const spread = file([{ particles: 5, speed: { min: { x: -8 }, max: { x: 8 } } }]);
    assert.equal(await page.evaluate((t) => window.playground.loadText(t, "spread.json"), spread), true);
    assert.match(await messageText(), /^spread\.json:1:\d+: warning: "speed\.min\.x" -8 and "speed\.max\.x" 8 lie on both sides of zero, .* two mirrored emitters/);
    assert.equal(await page.$eval("#message", (m) => m.className), "note");
    // An edit that makes such bounds says so too, naming the emitter as the page does.
    await page.evaluate(() => window.playground.loadPreset("demo.json"));
    assert.equal(await messageText(), "");
    await setControl("e0-speed.min.y", -8);
    assert.match(await messageText(), /^warning: emitter 1 \("column"\): "speed\.min\.y" -8 and "speed\.max\.y" 10 lie on both sides of zero/);
    await page.evaluate(() => window.playground.loadPreset("demo.json"));
    assert.deepEqual(page.problems, []);
  });
});

// A PNG file of width x height RGBA pixels (the top row first), written with the smallest
// encoder that makes one: no filter, one deflated block.
function pngFile(width, height, rgba) {
  const table = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = table[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < height; y += 1) {
    rows.push(Buffer.from([0]), Buffer.from(rgba.subarray(y * width * 4, (y + 1) * width * 4)));
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header), chunk("IDAT", deflateSync(Buffer.concat(rows))), chunk("IEND", Buffer.alloc(0))]);
}

// The demonstration's TGA sprite (uncompressed, 32 bits, rows from the bottom) as RGBA pixels
// with the top row first.
function tgaPixels(bytes) {
  const width = bytes.readUInt16LE(12);
  const height = bytes.readUInt16LE(14);
  const start = 18 + bytes[0];
  const topFirst = (bytes[17] & 0x20) !== 0;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    const row = topFirst ? y : height - 1 - y;
    for (let x = 0; x < width; x += 1) {
      const from = start + (row * width + x) * 4;
      rgba.set([bytes[from + 2], bytes[from + 1], bytes[from], bytes[from + 3]], (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

describe("the effects layer", () => {
  const directory = mkdtempSync(join(tmpdir(), "glintkit-layer-"));
  // One emitter of each kind of look, over the demonstration's sprite cut as a sheet.
  const layered = {
    format: "glintkit-effect", version: 2, name: "layered", sprite: "particleTGA.tga",
    emitters: [
      { particles: 300, life: { min: 30, max: 60 }, maxSize: 14, origin: { x: 220, y: 160, z: 0 },
        speed: { min: { x: 5, y: 10 }, max: { x: 25, y: 30 } }, spread: 120,
        blend: "additive", rotation: { min: 0, max: 90 }, spin: { min: -4, max: 4 }, stretch: 2,
        sheet: { columns: 2, rows: 2, mode: "age" },
        red: { start: 1, end: 0.2 }, green: { start: 0.6, end: 0.1 }, blue: { start: 0.2, end: 0 } },
      { particles: 120, life: { min: 40, max: 50 }, maxSize: 20, origin: { x: 420, y: 200, z: 0 },
        alpha: 0.7, speed: { min: { x: 1, y: 5 }, max: { x: 10, y: 20 } }, mirror: "x",
        emission: { rate: 1.5 }, acceleration: { x: 0, y: -0.05 },
        blend: "premultiplied", rotation: { min: 10, max: 80 } },
    ],
  };

  test("a version-2 effect plays through the player as glintkit-render draws it", async (t) => {
    const text = JSON.stringify(layered);
    assert.equal(await page.evaluate((e) => window.playground.loadText(e, "layered.json"), text), true);
    assert.equal(await messageText(), "");
    await h.framesFromStart(page, 90);
    const web = await h.readCanvas(page);
    assert.ok(h.litPixels(web).count > 500, "the layered effect drew little");
    if (!h.RENDER_TOOL) {
      t.skip("GLINTKIT_RENDER names no glintkit-render");
      return;
    }
    writeFileSync(join(directory, "layered.json"), text);
    copyFileSync(join(h.SITE_DIR, "effects", "particleTGA.tga"), join(directory, "particleTGA.tga"));
    assertLikeNative(t, web, await renderNativeDecoded(join(directory, "layered.json"), 90, directory),
      "the layered effect");
    assert.deepEqual(page.problems, []);
  });

  test("every key of the table has a control, and a version-2 key edited plays", async () => {
    await page.evaluate(() => window.playground.loadPreset("demo.json"));
    const keys = JSON.parse(await page.evaluate(() => window.playground.emitterKeys()));
    assert.ok(keys.some((key) => key.version === 2), "the table holds version-2 keys");
    for (const key of keys) {
      assert.notEqual(await page.$(`[id="e0-${key.path}"]`), null, `no control for ${key.path}`);
    }
    // A version-1 file shows the version-2 keys at their defaults; the words come as a list.
    assert.equal(await page.$eval('[id="e0-blend"]', (s) => `${s.tagName} ${s.value}`), "SELECT alpha");
    assert.equal(await page.$eval('[id="e0-spread"]', (i) => i.value), "0");
    const plain = await demoFrame(60);

    await setControl("e0-blend", "additive");
    assert.equal(await messageText(), "");
    let saved = JSON.parse(await page.evaluate(() => window.playground.effectFile()));
    assert.equal(saved.version, 2);
    assert.equal(saved.emitters[0].blend, "additive");
    await h.framesFromStart(page, 60);
    assert.ok(!sameBytes(plain, await h.readCanvas(page)), "additive blending drew the same picture");

    await setControl("e0-spread", 180);
    await h.framesFromStart(page, 60);
    const spread = h.litPixels(await h.readCanvas(page));
    assert.ok(spread.right - spread.left > 20, `spread column spans x ${spread.left}..${spread.right}`);

    // A word the key does not take is the library's refusal, the effect left as it was.
    await page.evaluate(() => {
      const select = document.getElementById("e0-blend");
      select.append(new Option("glow", "glow"));
    });
    await setControl("e0-blend", "glow");
    assert.match(await messageText(), /blend/);
    saved = JSON.parse(await page.evaluate(() => window.playground.effectFile()));
    assert.equal(saved.emitters[0].blend, "additive");

    await page.evaluate(() => window.playground.loadPreset("demo.json"));
    assert.equal(JSON.parse(await page.evaluate(() => window.playground.effectFile())).version, 1);
    assert.deepEqual(page.problems, []);
  });

  test("a curve's stops are edited over the life axis: added, moved, removed", async (t) => {
    const keys = JSON.parse(await page.evaluate(() => window.playground.emitterKeys()));
    if (!keys.some((key) => key.path === "overLife.alpha" && key.kind === "stops")) {
      t.skip("this build's table has no alpha over life");
      return;
    }
    const curve = JSON.stringify({ format: "glintkit-effect", version: 2, emitters: [{
      particles: 40, life: { min: 30, max: 30 }, maxSize: 8, origin: { x: 320, y: 240, z: 0 },
      speed: { min: { x: 5, y: 5 }, max: { x: 10, y: 10 } }, overLife: { alpha: [[0, 1], [1, 1]] } }] });
    assert.equal(await page.evaluate((e) => window.playground.loadText(e, "curve.json"), curve), true);
    const stopsOf = async () => JSON.parse(await page.evaluate(() => window.playground.effectFile()))
      .emitters[0].overLife.alpha;
    const editor = '[id="e0-overLife.alpha"]';
    assert.equal((await page.$$(`${editor} circle.stop`)).length, 2);
    await h.framesFromStart(page, 60);
    const opaquePicture = await h.readCanvas(page);
    const opaque = h.litPixels(opaquePicture);

    // A click at the middle of the axis, a quarter of the way up: a stop at age 0.5 of 0.25.
    await page.$eval(editor, (svg) => svg.scrollIntoView({ block: "center" }));
    const box = await (await page.$(editor)).boundingBox();
    await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * 0.75);
    await page.waitForFunction(() => JSON.parse(window.playground.effectFile())
      .emitters[0].overLife.alpha.length === 3);
    const [, middle] = await stopsOf();
    assert.ok(Math.abs(middle[0] - 0.5) < 0.02 && Math.abs(middle[1] - 0.25) < 0.03, `stop ${middle}`);
    assert.equal(await messageText(), "");
    await h.framesFromStart(page, 60);
    assert.ok(!sameBytes(opaquePicture, await h.readCanvas(page)), "the new stop changed nothing");

    // Dragged to the right and down, between its neighbours; the selected stop's field.
    const marker = await page.$(`${editor} circle.stop[data-stop="1"]`);
    const at = await marker.boundingBox();
    await page.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.8, box.y + box.height * 0.9, { steps: 4 });
    await page.mouse.up();
    await page.waitForFunction(() => JSON.parse(window.playground.effectFile())
      .emitters[0].overLife.alpha[1][0] > 0.7);
    const [, dragged] = await stopsOf();
    assert.ok(Math.abs(dragged[0] - 0.8) < 0.02 && dragged[1] < 0.15, `dragged to ${dragged}`);
    await page.evaluate(() => {
      const input = document.querySelector('.stop-fields input[data-component="1"]');
      input.value = "0.5";
      input.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await page.waitForFunction(() => JSON.parse(window.playground.effectFile())
      .emitters[0].overLife.alpha[1][1] === 0.5);

    // A value outside 0..1 is the library's refusal; the stops stay as they were.
    await page.evaluate(() => {
      const input = document.querySelector('.stop-fields input[data-component="1"]');
      input.value = "3";
      input.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await page.waitForFunction(() => document.getElementById("message").textContent !== "");
    assert.match(await messageText(), /overLife\.alpha/);
    assert.equal((await stopsOf())[1][1], 0.5);

    // A right click removes the stop.
    const again = await (await page.$(`${editor} circle.stop[data-stop="1"]`)).boundingBox();
    await page.mouse.click(again.x + again.width / 2, again.y + again.height / 2, { button: "right" });
    await page.waitForFunction(() => JSON.parse(window.playground.effectFile())
      .emitters[0].overLife.alpha.length === 2);
    await h.framesFromStart(page, 60);
    assert.equal(h.litPixels(await h.readCanvas(page)).count, opaque.count, "the curve is as it began");
    await page.evaluate(() => window.playground.loadPreset("demo.json"));
    assert.deepEqual(page.problems, []);
  });

  test("a PNG sprite is decoded by the browser and drawn upright, as its TGA form is", async () => {
    const tga = tgaPixels(readFileSync(join(h.SITE_DIR, "effects", "particleTGA.tga")));
    writeFileSync(join(directory, "dot.png"), pngFile(tga.width, tga.height, tga.rgba));
    const demo = readFileSync(join(h.SITE_DIR, "effects", "demo.json"), "utf8");
    writeFileSync(join(directory, "png.json"), demo.replace('"particleTGA.tga"', '"dot.png"'));
    const preset = await demoFrame(60);
    const input = await page.$("#file");
    await input.uploadFile(join(directory, "png.json"), join(directory, "dot.png"));
    await page.waitForFunction(() => JSON.parse(window.playground.effectFile()).sprite === "dot.png");
    assert.equal(await messageText(), "");
    await h.framesFromStart(page, 60);
    // The canvas the browser decodes into keeps premultiplied pixels: faint texels may round.
    const fromPng = await h.readCanvas(page);
    assert.ok(h.pixelsDifferingBy(fromPng, preset, 2).count <= 10, "the PNG sprite drew otherwise");

    // Top half red, bottom half green: still particles at one place show red above green.
    const halves = Buffer.alloc(2 * 2 * 4);
    halves.set([255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255]);
    writeFileSync(join(directory, "halves.png"), pngFile(2, 2, halves));
    writeFileSync(join(directory, "halves.json"), JSON.stringify({
      format: "glintkit-effect", version: 1, sprite: "halves.png",
      emitters: [{ particles: 20, life: { min: 40, max: 40 }, maxSize: 40,
        origin: { x: 320, y: 240, z: 0 } }],
    }));
    await input.uploadFile(join(directory, "halves.json"), join(directory, "halves.png"));
    await page.waitForFunction(() => JSON.parse(window.playground.effectFile()).sprite === "halves.png");
    await h.framesFromStart(page, 30);
    const image = await h.readCanvas(page);
    const at = (x, y) => Array.from(image.data.subarray((y * 640 + x) * 4, (y * 640 + x) * 4 + 3));
    // Canvas rows run from the top. Every square (of whatever size) covering a point above the
    // centre shows it from the sprite's upper half, which linear filtering mixes with the
    // lower one by less than half.
    const square = h.litPixels(image);
    assert.ok(square.bottom - square.top >= 8, `the particle is ${square.bottom - square.top} pixels high`);
    const x = Math.round((square.left + square.right) / 2);
    const upper = Math.round(square.top + (square.bottom - square.top) / 4);
    const lower = Math.round(square.bottom - (square.bottom - square.top) / 4);
    const [topRed, topGreen] = at(x, upper);
    const [bottomRed, bottomGreen] = at(x, lower);
    assert.ok(topRed > topGreen + 60, `the top of the sprite is ${at(x, upper)}, not red`);
    assert.ok(bottomGreen > bottomRed + 60, `the bottom is ${at(x, lower)}, not green`);
    assert.deepEqual(page.problems, []);
  });
});
