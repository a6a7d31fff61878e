// The page: the compiled library behind the canvas, the presets, the controls, loading and
// taking home effect files. Every change goes through the library, which refuses what
// InitParticle would refuse; a refusal is shown and the running effect stays as it was.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const message = $("message");
  const state = {
    lib: null,
    keys: [],  // the library's table of an emitter's keys
    playing: true,
    fileName: "demo.json",
    userSprites: new Map(),  // sprite name -> bytes, from files the user gave the page
    spriteBytes: new Map(),  // sprite path -> the bytes its texture was made from
    presetSprites: new Set(),  // sprite files of the presets' folder
    frameTimes: [],
    firstFrameAt: null,
  };


  function showMessage(text, note) {
    message.textContent = text;
    message.className = note ? "note" : "";
    message.hidden = text === "";
  }

  function bind(module) {
    const c = (name, result, args) => module.cwrap(name, result, args);
    return {
      module,
      start: c("glintkit_start", "number", ["string"]),
      error: c("glintkit_error", "string", []),
      warnings: c("glintkit_warnings", "string", []),
      emitterKeys: c("glintkit_emitter_keys", "string", []),
      setMaxParticles: c("glintkit_set_max_particles", "number", ["number"]),
      load: c("glintkit_load", "number", ["string", "string"]),
      setNumber: c("glintkit_set_number", "number", ["number", "string", "number"]),
      setText: c("glintkit_set_text", "number", ["number", "string", "string"]),
      addEmitter: c("glintkit_add_emitter", "number", ["number"]),
      removeEmitter: c("glintkit_remove_emitter", "number", ["number"]),
      addSpriteRaw: c("glintkit_add_sprite", "number", ["string", "number", "number"]),
      addSpritePixelsRaw: c("glintkit_add_sprite_pixels", "number",
        ["string", "number", "number", "number"]),
      missingSprites: c("glintkit_missing_sprites", "string", []),
      effectFile: c("glintkit_effect_file", "string", []),
      effectCpp: c("glintkit_effect_cpp", "string", []),
      restart: c("glintkit_restart", null, []),
      frame: c("glintkit_frame", null, ["number"]),
      frameNumber: c("glintkit_frame_number", "number", []),
      particleCount: c("glintkit_particle_count", "number", []),
      addSprite(name, bytes) {
        const pointer = module._malloc(Math.max(bytes.length, 1));
        module.HEAPU8.set(bytes, pointer);
        const ok = this.addSpriteRaw(name, pointer, bytes.length);
        module._free(pointer);
        return ok === 1;
      },
      // RGBA pixels, the top row first, as the browser decodes an image.
      addSpritePixels(name, image) {
        const pointer = module._malloc(Math.max(image.data.length, 1));
        module.HEAPU8.set(image.data, pointer);
        const ok = this.addSpritePixelsRaw(name, pointer, image.width, image.height);
        module._free(pointer);
        return ok === 1;
      },
    };
  }

  function isPng(bytes) {
    const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
    return bytes.length >= 8 && signature.every((byte, i) => bytes[i] === byte);
  }

  // A PNG file's pixels, decoded by the browser (the module has no PNG decoder): RGBA, the top
  // row first, as the file holds them (no colour conversion). A canvas keeps its pixels
  // premultiplied, so the colour of a nearly transparent pixel can come back a level or two
  // off. Null when the browser cannot decode the bytes.
  async function decodePng(bytes) {
    try {
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
        { premultiplyAlpha: "none", colorSpaceConversion: "none" });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      bitmap.close();
      return context.getImageData(0, 0, canvas.width, canvas.height);
    } catch (error) {
      return null;
    }
  }

  // Makes a texture of a sprite file's bytes: a PNG file through the browser's decoder, a TGA
  // file through the library's. \returns an empty string, or why it could not.
  async function addSprite(name, bytes) {
    const lib = state.lib;
    if (!isPng(bytes)) return lib.addSprite(name, bytes) ? "" : lib.error();
    const image = await decodePng(bytes);
    if (!image) return `${name}: the browser cannot decode this PNG file`;
    return lib.addSpritePixels(name, image) ? "" : lib.error();
  }

  // Textures for the sprites the effect names: the user's own files first, then the presets'.
  async function provideSprites() {
    const lib = state.lib;
    const names = lib.missingSprites().split("\n").filter((name) => name !== "");
    const absent = [];
    for (const name of names) {
      const base = name.split("/").pop();
      let bytes = state.userSprites.get(name) || state.userSprites.get(base);
      // Only the files the presets' folder lists are fetched: a loaded file cannot make the
      // page request anything else of the server.
      if (!bytes && state.presetSprites.has(name)) {
        try {
          const response = await fetch(`effects/${name}`);
          if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
        } catch (error) {
          bytes = undefined;
        }
      }
      const why = bytes ? await addSprite(name, bytes) : name;
      if (why) absent.push(why);
      else state.spriteBytes.set(name, bytes);
    }
    if (absent.length > 0) {
      showMessage(`sprite not available, drawn as plain squares: ${absent.join(", ")}`, true);
    }
  }

  function refreshControls() {
    const effect = JSON.parse(state.lib.effectFile());
    $("effect-name").value = effect.name || "";
    $("effect-sprite").value = effect.sprite || "";
    glintkitBuildEmitterControls($("emitters"), effect, state.keys, {
      onNumber: (emitter, key, value, input) =>
        apply(() => state.lib.setNumber(emitter, key, value), input),
      onText: (emitter, key, text, input) =>
        apply(() => state.lib.setText(emitter, key, text), input),
      onStops: (emitter, key, stops) => apply(() => setStops(emitter, key, stops), null),
      onRemove: (emitter) => apply(() => state.lib.removeEmitter(emitter), null),
    });
    $("cpp").value = state.lib.effectCpp();
  }

  // New stops for a key: the effect file as the library writes it, with the key's stops
  // replaced (or left out when there are none, as a file must), read again by the library,
  // which checks them as it checks a file.
  function setStops(emitter, key, stops) {
    const effect = JSON.parse(state.lib.effectFile());
    const parts = key.split(".");
    let node = effect.emitters[emitter];
    for (const part of parts.slice(0, -1)) node = node[part] = node[part] || {};
    if (stops.length > 0) node[parts[parts.length - 1]] = stops;
    else delete node[parts[parts.length - 1]];
    return state.lib.load(JSON.stringify(effect, null, 2), state.fileName);
  }

  // Runs one change through the library. On a refusal the reason is shown, the control that
  // asked for it is marked and the controls show the running effect's values again.
  async function apply(change, input) {
    if (change() !== 1) {
      const why = state.lib.error();
      refreshControls();
      if (input && input.id) {
        const again = document.getElementById(input.id);
        if (again) again.classList.add("refused");
      }
      showMessage(why);
      return false;
    }
    // What works but surely not as meant (speeds that cancel out) is said, not refused.
    showMessage(state.lib.warnings(), true);
    refreshControls();
    await provideSprites();
    drawIfPaused();
    return true;
  }

  function drawIfPaused() {
    if (!state.playing) {
      state.lib.frame(0);
      updateStats(null);
    }
  }

  async function loadText(text, fileName) {
    const ok = await apply(() => state.lib.load(text, fileName), null);
    if (ok) state.fileName = fileName;
    return ok;
  }

  async function loadPreset(name) {
    const response = await fetch(`effects/${name}`);
    if (!response.ok) {
      showMessage(`${name}: the preset could not be fetched (HTTP ${response.status})`);
      return false;
    }
    return loadText(await response.text(), name);
  }

  async function loadFiles(files) {
    const list = Array.from(files);
    const sprite = (f) => /\.(tga|png)$/i.test(f.name);
    for (const file of list.filter(sprite)) {
      state.userSprites.set(file.name, new Uint8Array(await file.arrayBuffer()));
    }
    const effectFile = list.find((f) => !sprite(f));
    if (effectFile) {
      $("preset").value = "";
      await loadText(await effectFile.text(), effectFile.name);
    } else if (list.length > 0) {
      await provideSprites();
      drawIfPaused();
    }
  }

  function downloadName() {
    return /\.json$/i.test(state.fileName) ? state.fileName : `${state.fileName}.json`;
  }

  function saveAs(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  function downloadEffectFile() {
    saveAs(new Blob([state.lib.effectFile()], { type: "application/json" }), downloadName());
  }

  // The sprite paths an effect file names, each once, in the order they appear.
  function spritePaths(effect) {
    const paths = new Set();
    if (effect.sprite) paths.add(effect.sprite);
    for (const emitter of effect.emitters || []) if (emitter.sprite) paths.add(emitter.sprite);
    return Array.from(paths);
  }

  // A path that stays inside the folder it is extracted to: relative, with no empty, "." or
  // ".." part.
  function staysInside(path) {
    return !path.startsWith("/") &&
      path.split("/").every((part) => part !== "" && part !== "." && part !== "..");
  }

  // The effect file and the sprites it names, in one archive: NAME.tar holding NAME/NAME.json
  // and each sprite under NAME/ at the path the file names it by, so that the extracted
  // effect plays where it lands (glintkit-render NAME/NAME.json), with no change to the file.
  function downloadWithSprites() {
    const text = state.lib.effectFile();
    const file = downloadName();
    let stem = file.replace(/\.json$/i, "");
    if (stem === "" || stem === "." || stem === "..") stem = "effect";
    const entries = [{ name: `${stem}/${file}`, bytes: new TextEncoder().encode(text) }];
    const left = [];
    for (const path of spritePaths(JSON.parse(text))) {
      const bytes = state.spriteBytes.get(path);
      if (!staysInside(path)) left.push(`${path} (a path outside the effect's folder)`);
      else if (path === file) left.push(`${path} (the effect file's own name)`);
      else if (!bytes) left.push(`${path} (not available to the page)`);
      else entries.push({ name: `${stem}/${path}`, bytes });
    }
    const { archive, skipped } = glintkitTarArchive(entries);
    for (const name of skipped) left.push(`${name.slice(stem.length + 1)} (a path too long)`);
    saveAs(new Blob([archive], { type: "application/x-tar" }), `${stem}.tar`);
    showMessage(left.length > 0 ? `${stem}.tar holds no ${left.join(", ")}` : "", true);
  }

  async function copyCpp() {
    const text = state.lib.effectCpp();
    $("cpp").value = text;
    $("cpp-box").open = true;
    try {
      await navigator.clipboard.writeText(text);
      showMessage("InitParticle calls copied to the clipboard", true);
    } catch (error) {
      $("cpp").select();
      showMessage("the browser refused the clipboard: the calls are selected below", true);
    }
  }

  function updateStats(milliseconds) {
    $("particles").textContent = String(state.lib.particleCount());
    $("frame").textContent = String(state.lib.frameNumber());
    if (milliseconds !== null) {
      state.frameTimes.push(milliseconds);
      if (state.frameTimes.length > 30) state.frameTimes.shift();
      const mean = state.frameTimes.reduce((a, b) => a + b, 0) / state.frameTimes.length;
      $("frame-time").textContent = `${mean.toFixed(2)} ms`;
    }
  }

  function tick() {
    if (state.playing) {
      const start = performance.now();
      state.lib.frame(0);
      const end = performance.now();
      if (state.firstFrameAt === null) state.firstFrameAt = end;
      updateStats(end - start);
    }
    requestAnimationFrame(tick);
  }

  function setPlaying(playing) {
    state.playing = playing;
    $("play").textContent = playing ? "Pause" : "Play";
  }

  function wireUp() {
    $("play").addEventListener("click", () => setPlaying(!state.playing));
    $("restart").addEventListener("click", () => {
      state.lib.restart();
      showMessage("");
      drawIfPaused();
      updateStats(null);
    });
    $("step").addEventListener("click", () => {
      setPlaying(false);
      state.lib.frame(0);
      updateStats(null);
    });
    $("preset").addEventListener("change", () => {
      if ($("preset").value) loadPreset($("preset").value);
    });
    $("file").addEventListener("change", async () => {
      await loadFiles($("file").files);
      $("file").value = "";
    });
    $("download").addEventListener("click", downloadWithSprites);
    $("download-json").addEventListener("click", downloadEffectFile);
    $("copy").addEventListener("click", copyCpp);
    $("add-emitter").addEventListener("click",
      () => apply(() => state.lib.addEmitter(-1), null));
    for (const id of ["effect-name", "effect-sprite"]) {
      const input = $(id);
      input.addEventListener("change",
        () => apply(() => state.lib.setText(-1, input.dataset.key, input.value), input));
    }
    $("effect-form").addEventListener("submit", (event) => event.preventDefault());

    const veil = $("drop-veil");
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      veil.hidden = false;
    });
    document.addEventListener("dragleave", (event) => {
      if (event.relatedTarget === null) veil.hidden = true;
    });
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      veil.hidden = true;
      if (event.dataTransfer && event.dataTransfer.files.length > 0) loadFiles(event.dataTransfer.files);
    });
  }

  async function fillPresets() {
    const select = $("preset");
    const response = await fetch("effects/presets.txt");
    const names = response.ok ? (await response.text()).split("\n").filter((n) => n) : ["demo.json"];
    select.replaceChildren(new Option("(your file)", ""));
    for (const name of names) select.append(new Option(name.replace(/\.json$/, ""), name));
    select.value = "demo.json";
    const sprites = await fetch("effects/sprites.txt");
    if (sprites.ok) {
      for (const name of (await sprites.text()).split("\n")) if (name) state.presetSprites.add(name);
    }
  }

  // What the tests and curious users reach from the console.
  window.playground = {
    ready: null,
    pause: () => setPlaying(false),
    play: () => setPlaying(true),
    step(count) {
      for (let i = 0; i < (count || 1); i += 1) state.lib.frame(0);
      updateStats(null);
    },
    // Frames drawn to the end, each timed with the GL finished (milliseconds per frame).
    timeFrames(count) {
      const start = performance.now();
      for (let i = 0; i < count; i += 1) state.lib.frame(1);
      return (performance.now() - start) / count;
    },
    restart: () => { state.lib.restart(); updateStats(null); },
    loadText,
    loadPreset,
    effectFile: () => state.lib.effectFile(),
    // The sprites the effect names that have no texture yet, one a line: a loaded file's PNG
    // sprites arrive once the browser has decoded them.
    missingSprites: () => state.lib.missingSprites(),
    emitterKeys: () => state.lib.emitterKeys(),
    particleCount: () => state.lib.particleCount(),
    firstFrameAt: () => state.firstFrameAt,
  };

  // The library's GL objects die with the context; say so rather than show a black canvas.
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    console.error("glintkit playground: the WebGL 2 context was lost; reload the page");
    showMessage("The WebGL 2 context was lost: reload the page.");
  });

  window.playground.ready = (async () => {
    const module = await createGlintkit({
      printErr: (text) => console.error(text),
    });
    state.lib = bind(module);
    // The page plays through the effects player, so it offers every key of the table.
    state.keys = JSON.parse(state.lib.emitterKeys());
    if (state.lib.start("#canvas") !== 1) {
      showMessage(`The playground needs WebGL 2: ${state.lib.error()}`);
      throw new Error(state.lib.error());
    }
    // The page's particle budget: ?max-particles=N raises (or lowers) it.
    const budget = new URLSearchParams(window.location.search).get("max-particles");
    const budgetTaken = budget === null || state.lib.setMaxParticles(Number(budget)) === 1;
    wireUp();
    await fillPresets();
    await loadPreset("demo.json");
    if (!budgetTaken) showMessage(`?max-particles takes a whole number of at least 1, not "${budget}"`);
    requestAnimationFrame(tick);
  })();
})();
