// Figures of the playground in headless Chromium (software WebGL through SwiftShader): page
// weight gzipped, time to the first drawn frame, and frame time at 1,000 and 10,000 particles.
// Usage: GLINTKIT_PLAYGROUND_SITE=SITE node measure.mjs
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import * as h from "./harness.mjs";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function pageWeight() {
  const sizes = {};
  for (const file of ["glintkit.js", "glintkit.wasm", "index.html", "playground.js", "controls.js",
    "tar_archive.js", "playground.css"]) {
    const bytes = readFileSync(join(h.SITE_DIR, file));
    sizes[file] = { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  }
  return sizes;
}

// An effect of `emitters` copies of the demonstration's emitter, `each` particles apiece,
// all of them in play once the pools have filled.
function crowd(emitters, each) {
  const demo = JSON.parse(readFileSync(join(h.SITE_DIR, "effects", "demo.json"), "utf8"));
  const template = demo.emitters[0];
  demo.name = `${emitters * each} particles`;
  demo.emitters = Array.from({ length: emitters }, (_, i) => ({
    ...template,
    name: `column ${i + 1}`,
    particles: each,
    // One release per frame: the pool fills in `each` frames (the interval is the longest life
    // over the pool size).
    life: { min: Math.round(each * 0.9), max: each },
    origin: { x: Math.round(40 + (560 * i) / Math.max(emitters - 1, 1)), y: 0, z: 0 },
    speed: { min: { x: -4, y: 2 }, max: { x: 4, y: 9 } },
  }));
  return JSON.stringify(demo);
}

const site = await h.serveSite();
const browser = await h.launchBrowser();
try {
  const weight = pageWeight();
  const core = weight["glintkit.js"].gzip + weight["glintkit.wasm"].gzip;
  console.log("page weight (gzip -9):");
  for (const [file, size] of Object.entries(weight)) console.log(`  ${file}: ${size.gzip} B (${size.raw} B raw)`);
  console.log(`  JavaScript + WebAssembly: ${core} B = ${(core / 1024).toFixed(1)} KiB`);

  const firstFrames = [];
  for (let i = 0; i < 5; i += 1) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(site.url, { waitUntil: "load" });
    await page.evaluate(() => window.playground.ready);
    await page.waitForFunction(() => window.playground.firstFrameAt() !== null);
    firstFrames.push(await page.evaluate(() => window.playground.firstFrameAt()));
    await context.close();
  }
  console.log(`time to the first drawn frame (from navigation, fresh profile, 5 loads): median ` +
    `${median(firstFrames).toFixed(0)} ms (${firstFrames.map((t) => t.toFixed(0)).join(", ")})`);

  const page = await h.openPlayground(browser, site.url);
  for (const [emitters, each] of [[10, 100], [10, 1000]]) {
    const ok = await page.evaluate((text) => window.playground.loadText(text, "crowd.json"), crowd(emitters, each));
    if (!ok) throw new Error(await page.$eval("#message", (m) => m.textContent));
    await h.framesFromStart(page, each + 5);
    const count = await page.evaluate(() => window.playground.particleCount());
    const runs = [];
    for (let i = 0; i < 5; i += 1) runs.push(await page.evaluate(() => window.playground.timeFrames(60)));
    const submit = await page.evaluate(() => {
      const start = performance.now();
      window.playground.step(60);
      return (performance.now() - start) / 60;
    });
    console.log(`${count} particles: ${median(runs).toFixed(2)} ms per frame drawn to the end ` +
      `(median of 5 x 60 frames, glFinish each), ${submit.toFixed(2)} ms per frame without waiting for the GL`);
  }
  if (page.problems.length > 0) console.log("problems:", page.problems);
} finally {
  await browser.close();
  await site.close();
}
