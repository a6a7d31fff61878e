// What the playground's tests share: the built site served on 127.0.0.1, the system's
// Chromium driven headless through puppeteer-core, and the canvas read back as RGBA pixels.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";
import puppeteer from "puppeteer-core";

export const SITE_DIR = process.env.GLINTKIT_PLAYGROUND_SITE;
export const RENDER_TOOL = process.env.GLINTKIT_RENDER;
export const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".txt": "text/plain; charset=utf-8",
  ".tga": "application/octet-stream",
};

// A static file server for the site on a free port of 127.0.0.1.
export async function serveSite(root = SITE_DIR) {
  if (!root) throw new Error("GLINTKIT_PLAYGROUND_SITE must name the built site folder");
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(normalize(root) + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) };
}

export function chromiumFlags() {
  const flags = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-gpu-sandbox",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ];
  // Chromium's own sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return flags;
}

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: chromiumFlags(),
    userDataDir: process.env.GLINTKIT_CHROMIUM_PROFILE,
    dumpio: Boolean(process.env.GLINTKIT_CHROMIUM_LOG),
  });
}

// Opens the playground and waits until the demonstration preset runs. Console errors and
// uncaught exceptions are collected in page.problems.
export async function openPlayground(browser, url) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("console", (entry) => {
    if (entry.type() === "error") page.problems.push(`console: ${entry.text()}`);
  });
  page.on("pageerror", (error) => page.problems.push(`exception: ${error.message}`));
  page.on("requestfailed", (request) => page.problems.push(`request failed: ${request.url()}`));
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url, { waitUntil: "load" });
  await page.evaluate(() => window.playground.ready);
  return page;
}

// The canvas as RGBA bytes, top row first.
export async function readCanvas(page) {
  const base64 = await page.evaluate(() => {
    const source = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = source.width;
    copy.height = source.height;
    const context = copy.getContext("2d");
    context.drawImage(source, 0, 0);
    const bytes = context.getImageData(0, 0, copy.width, copy.height).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return btoa(text);
  });
  return { width: 640, height: 480, data: Buffer.from(base64, "base64") };
}

// A PNG file decoded by the browser, as RGBA bytes, top row first.
export async function decodePng(page, bytes) {
  const base64 = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const copy = document.createElement("canvas");
    copy.width = image.width;
    copy.height = image.height;
    const context = copy.getContext("2d");
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 8192) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
    }
    return btoa(text);
  }, Buffer.from(bytes).toString("base64"));
  return { width: 640, height: 480, data: Buffer.from(base64, "base64") };
}

// Runs frames deterministically: paused, the effect restarted, then count frames.
export async function framesFromStart(page, count) {
  await page.evaluate((n) => {
    window.playground.pause();
    window.playground.restart();
    window.playground.step(n);
  }, count);
}

// Bounding box and count of pixels brighter than a threshold in any colour channel.
export function litPixels(image, threshold = 40) {
  let count = 0;
  let left = image.width, right = -1, top = image.height, bottom = -1;
  for (let y = 0; y < image.height; y += 1) {
    for (let x = 0; x < image.width; x += 1) {
      const i = (y * image.width + x) * 4;
      const d = image.data;
      if (d[i] > threshold || d[i + 1] > threshold || d[i + 2] > threshold) {
        count += 1;
        left = Math.min(left, x);
        right = Math.max(right, x);
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
      }
    }
  }
  return { count, left, right, top, bottom };
}

// Pixels whose largest channel difference exceeds limit.
export function pixelsDifferingBy(a, b, limit) {
  let count = 0;
  let largest = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const d = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]),
      Math.abs(a.data[i + 2] - b.data[i + 2]));
    largest = Math.max(largest, d);
    if (d > limit) count += 1;
  }
  return { count, largest };
}

// Pixels of a that no pixel of b within one pixel matches to within limit levels (and the
// same from b to a): what remains when edges may fall one pixel apart.
export function pixelsUnmatchedNearby(a, b, limit) {
  const one = (p, q) => {
    let count = 0;
    for (let y = 0; y < p.height; y += 1) {
      for (let x = 0; x < p.width; x += 1) {
        const i = (y * p.width + x) * 4;
        let matched = false;
        for (let dy = -1; dy <= 1 && !matched; dy += 1) {
          for (let dx = -1; dx <= 1 && !matched; dx += 1) {
            const u = x + dx;
            const v = y + dy;
            if (u < 0 || v < 0 || u >= q.width || v >= q.height) continue;
            const j = (v * q.width + u) * 4;
            matched = Math.abs(p.data[i] - q.data[j]) <= limit &&
              Math.abs(p.data[i + 1] - q.data[j + 1]) <= limit &&
              Math.abs(p.data[i + 2] - q.data[j + 2]) <= limit;
          }
        }
        if (!matched) count += 1;
      }
    }
    return count;
  };
  return one(a, b) + one(b, a);
}
