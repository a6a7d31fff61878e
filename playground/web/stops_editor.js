// The small editor of a key of stops (a curve or a colour gradient over a particle's life):
// the stops drawn over the life axis, age 0 at the left and 1 at the right. A click on the
// axis adds a stop there (its value read off the curve, or the height clicked for a curve),
// dragging a stop moves it (between its neighbours), a right click removes it, and the fields
// below edit the selected stop's age and value. Every change goes to onChange(stops) whole, for
// the library to check: what it refuses is shown and the stops come back as they were.
"use strict";

const GLINTKIT_STOPS_WIDTH = 240;
const GLINTKIT_STOPS_HEIGHT = 56;
const GLINTKIT_SVG = "http://www.w3.org/2000/svg";
// The selected stop of each editor, by its id: the controls are made again after every change.
const glintkitSelectedStops = new Map();

// The value at age between the stops around it (the first's before it, the last's after).
function glintkitSampleStops(stops, age, components) {
  if (stops.length === 0) return new Array(components).fill(0);
  if (age <= stops[0][0]) return stops[0].slice(1);
  for (let i = 1; i < stops.length; i += 1) {
    const [a, b] = [stops[i - 1], stops[i]];
    if (age <= b[0]) {
      const t = b[0] > a[0] ? (age - a[0]) / (b[0] - a[0]) : 1;
      return a.slice(1).map((v, c) => v + (b[c + 1] - v) * t);
    }
  }
  return stops[stops.length - 1].slice(1);
}

function glintkitSvg(tag, attributes) {
  const element = document.createElementNS(GLINTKIT_SVG, tag);
  for (const [name, value] of Object.entries(attributes || {})) element.setAttribute(name, value);
  return element;
}

// A row for one key of stops. id names the editor (the page's control id); key is the table's
// row (components, lowest, highest, unit, label).
function glintkitStopsRow(id, key, given, onChange) {
  const stops = (given || []).map((stop) => stop.slice());
  const colour = key.components === 3;
  // A curve's height: 0 to 1, or to a quarter above its largest value for open ranges.
  const largest = Math.max(1, ...stops.map((s) => Math.max(...s.slice(1))));
  const top = key.highest <= 1 ? key.highest : largest * 1.25;
  const ageAt = (x) => Math.min(1, Math.max(0, x / GLINTKIT_STOPS_WIDTH));
  const valueAt = (y) => Math.min(top, Math.max(key.lowest, (1 - y / GLINTKIT_STOPS_HEIGHT) * top));
  const xOf = (age) => age * GLINTKIT_STOPS_WIDTH;
  const yOf = (value) => (1 - value / top) * GLINTKIT_STOPS_HEIGHT;
  const round = (v) => Math.round(v * 1000) / 1000;
  let selected = Math.min(glintkitSelectedStops.get(id) || 0, stops.length - 1);
  const select = (i) => {
    selected = i;
    glintkitSelectedStops.set(id, i);
  };

  const svg = glintkitSvg("svg", {
    id, class: "stops", width: GLINTKIT_STOPS_WIDTH, height: GLINTKIT_STOPS_HEIGHT,
    viewBox: `0 0 ${GLINTKIT_STOPS_WIDTH} ${GLINTKIT_STOPS_HEIGHT}`,
  });
  svg.dataset.key = key.path;
  const fields = glintkitElement("div", { className: "stop-fields" });

  function draw() {
    svg.replaceChildren();
    if (colour) {
      const gradient = glintkitSvg("linearGradient", { id: `${id}-gradient` });
      for (const stop of stops) {
        const [r, g, b] = stop.slice(1).map((v) => Math.round(Math.min(1, Math.max(0, v)) * 255));
        gradient.append(glintkitSvg("stop", { offset: stop[0], "stop-color": `rgb(${r},${g},${b})` }));
      }
      const defs = glintkitSvg("defs");
      defs.append(gradient);
      svg.append(defs, glintkitSvg("rect", {
        x: 0, y: 0, width: GLINTKIT_STOPS_WIDTH, height: GLINTKIT_STOPS_HEIGHT,
        fill: stops.length > 0 ? `url(#${id}-gradient)` : "none", class: "axis",
      }));
    } else {
      svg.append(glintkitSvg("rect", {
        x: 0, y: 0, width: GLINTKIT_STOPS_WIDTH, height: GLINTKIT_STOPS_HEIGHT, class: "axis",
      }));
      const points = [];
      for (let x = 0; x <= GLINTKIT_STOPS_WIDTH; x += 4) {
        points.push(`${x},${yOf(glintkitSampleStops(stops, ageAt(x), 1)[0])}`);
      }
      if (stops.length > 0) svg.append(glintkitSvg("polyline", { points: points.join(" "), class: "curve" }));
    }
    stops.forEach((stop, i) => {
      const marker = glintkitSvg("circle", {
        cx: xOf(stop[0]), cy: colour ? GLINTKIT_STOPS_HEIGHT / 2 : yOf(stop[1]), r: 5,
        class: i === selected ? "stop selected" : "stop",
      });
      marker.dataset.stop = String(i);
      svg.append(marker);
    });
    fields.replaceChildren();
    if (selected < 0) return;
    const names = ["age", ...(colour ? ["red", "green", "blue"] : [key.unit || "value"])];
    names.forEach((name, c) => {
      const input = glintkitElement("input", {
        type: "number", step: String(c === 0 ? 0.01 : key.step), value: String(stops[selected][c]),
        title: name,
      });
      input.dataset.component = String(c);
      input.addEventListener("change", () => {
        const number = Number(input.value);
        if (input.value.trim() === "" || !Number.isFinite(number)) return;
        stops[selected][c] = number;
        onChange(stops);
      });
      fields.append(glintkitElement("label", { textContent: name }), input);
    });
  }

  // Where a pointer is, in the editor's own units.
  const place = (event) => {
    const box = svg.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  };
  let dragging = -1;
  let moved = false;
  svg.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    const target = event.target.dataset ? event.target.dataset.stop : undefined;
    if (target !== undefined) {
      dragging = Number(target);
      select(dragging);
      moved = false;
      svg.setPointerCapture(event.pointerId);
      draw();
      return;
    }
    const [x, y] = place(event);
    const age = round(ageAt(x));
    const value = colour ? glintkitSampleStops(stops, age, 3).map(round) : [round(valueAt(y))];
    let at = stops.findIndex((stop) => stop[0] > age);
    if (at < 0) at = stops.length;
    stops.splice(at, 0, [age, ...value]);
    select(at);
    onChange(stops);
  });
  svg.addEventListener("pointermove", (event) => {
    if (dragging < 0) return;
    const [x, y] = place(event);
    const low = dragging > 0 ? stops[dragging - 1][0] : 0;
    const high = dragging < stops.length - 1 ? stops[dragging + 1][0] : 1;
    stops[dragging][0] = round(Math.min(high, Math.max(low, ageAt(x))));
    if (!colour) stops[dragging][1] = round(valueAt(y));
    moved = true;
    draw();
  });
  svg.addEventListener("pointerup", () => {
    if (dragging >= 0 && moved) onChange(stops);
    dragging = -1;
  });
  svg.addEventListener("contextmenu", (event) => {
    event.preventDefault();
    const target = event.target.dataset ? event.target.dataset.stop : undefined;
    if (target === undefined) return;
    stops.splice(Number(target), 1);
    select(Math.min(selected, stops.length - 1));
    onChange(stops);
  });
  draw();

  const label = `${key.label} (${key.unit})`;
  return glintkitElement("div", { className: "row stops-row" }, [
    glintkitElement("label", { textContent: label, title: key.meaning }),
    glintkitElement("div", { className: "stops-editor" }, [svg, fields]),
  ]);
}
