// The README's picture of the playground: the page with the camp fire preset after 150 frames.
// Usage: GLINTKIT_PLAYGROUND_SITE=SITE node screenshot.mjs OUT.png
import * as h from "./harness.mjs";

const out = process.argv[2];
if (!out) {
  console.error("usage: node screenshot.mjs OUT.png");
  process.exit(2);
}
const site = await h.serveSite();
const browser = await h.launchBrowser();
try {
  const page = await h.openPlayground(browser, site.url);
  await page.setViewport({ width: 1240, height: 760 });
  await page.select("#preset", "fire.json");
  await page.waitForFunction(() => JSON.parse(window.playground.effectFile()).name === "camp fire");
  await h.framesFromStart(page, 150);
  await page.screenshot({ path: out });
  if (page.problems.length > 0) throw new Error(page.problems.join("\n"));
} finally {
  await browser.close();
  await site.close();
}
