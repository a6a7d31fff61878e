// The emitter controls: every parameter of an effect file's emitter, in its unit, built from
// the effect as the library formats it. Keys are the effect file's own ("life.min",
// "speed.max.y"), which the library's setter takes as they are.
"use strict";

const GLINTKIT_PARAMETERS = [
  { key: "particles", label: "particles", unit: "in the pool", step: 1 },
  { key: "life.min", label: "life min", unit: "frames", step: 1 },
  { key: "life.max", label: "life max", unit: "frames", step: 1 },
  { key: "maxSize", label: "max size", unit: "units", step: 1 },
  { key: "gravity", label: "gravity", unit: "units / frame", step: 0.005 },
  { key: "origin.x", label: "origin x", unit: "units", step: 1 },
  { key: "origin.y", label: "origin y", unit: "units", step: 1 },
  { key: "origin.z", label: "origin z", unit: "units", step: 1 },
  { key: "red.start", label: "red start", unit: "0 to 1", step: 0.01 },
  { key: "red.end", label: "red end", unit: "0 to 1", step: 0.01 },
  { key: "green.start", label: "green start", unit: "0 to 1", step: 0.01 },
  { key: "green.end", label: "green end", unit: "0 to 1", step: 0.01 },
  { key: "blue.start", label: "blue start", unit: "0 to 1", step: 0.01 },
  { key: "blue.end", label: "blue end", unit: "0 to 1", step: 0.01 },
  { key: "alpha", label: "alpha", unit: "opacity at spawn", step: 0.01 },
  { key: "speed.min.x", label: "speed min x", unit: "tenths / frame", step: 1 },
  { key: "speed.min.y", label: "speed min y", unit: "tenths / frame", step: 1 },
  { key: "speed.max.x", label: "speed max x", unit: "tenths / frame", step: 1 },
  { key: "speed.max.y", label: "speed max y", unit: "tenths / frame", step: 1 },
  { key: "drag", label: "drag", unit: "thousandths / frame", step: 1 },
  { key: "userFlag", label: "user flag", unit: "", checkbox: true },
];

// A channel value (clamped to 0..1) as two hex digits, and back with three decimals.
function glintkitChannelHex(value) {
  const byte = Math.round(Math.min(1, Math.max(0, Number(value))) * 255);
  return byte.toString(16).padStart(2, "0");
}

function glintkitHexChannel(hex) {
  return Math.round((parseInt(hex, 16) / 255) * 1000) / 1000;
}

// A colour picker for the start or end colour of an emitter, beside the six channel fields.
function glintkitColourRow(index, emitter, which, handlers) {
  const id = `e${index}-colour.${which}`;
  const channels = ["red", "green", "blue"];
  const picker = glintkitElement("input", { id, type: "color" });
  picker.dataset.key = `colour.${which}`;
  picker.value = "#" + channels.map((c) => glintkitChannelHex(emitter[c][which])).join("");
  picker.addEventListener("change", () => {
    channels.forEach((channel, i) => {
      const value = glintkitHexChannel(picker.value.slice(1 + 2 * i, 3 + 2 * i));
      handlers.onNumber(index, `${channel}.${which}`, value, picker);
    });
  });
  return glintkitElement("div", { className: "row" }, [
    glintkitElement("label", { htmlFor: id, textContent: `${which} colour` }), picker,
    glintkitElement("span", { className: "unit", textContent: "sets red, green and blue" }),
  ]);
}

function glintkitValueAt(object, key) {
  return key.split(".").reduce((node, part) => (node == null ? undefined : node[part]), object);
}

function glintkitElement(tag, properties, children) {
  const element = document.createElement(tag);
  Object.assign(element, properties || {});
  for (const child of children || []) element.append(child);
  return element;
}

// Fills container with one fieldset per emitter. onNumber(emitter, key, value, input),
// onText(emitter, key, text, input) and onRemove(emitter) are called on edits.
function glintkitBuildEmitterControls(container, effect, handlers) {
  container.replaceChildren();
  effect.emitters.forEach((emitter, index) => {
    const remove = glintkitElement("button", {
      type: "button", className: "remove", textContent: "Remove",
      title: "Remove this emitter",
    });
    remove.addEventListener("click", () => handlers.onRemove(index));
    const fieldset = glintkitElement("fieldset", { className: "emitter" }, [
      glintkitElement("legend", { textContent: `emitter ${index + 1}` }), remove,
    ]);
    fieldset.dataset.emitter = String(index);

    const nameId = `e${index}-name`;
    const name = glintkitElement("input", { id: nameId, type: "text", value: emitter.name });
    name.dataset.key = "name";
    name.addEventListener("change", () => handlers.onText(index, "name", name.value, name));
    fieldset.append(glintkitElement("div", { className: "row" }, [
      glintkitElement("label", { htmlFor: nameId, textContent: "name" }), name]));

    for (const parameter of GLINTKIT_PARAMETERS) {
      const id = `e${index}-${parameter.key}`;
      const value = glintkitValueAt(emitter, parameter.key);
      const input = glintkitElement("input", { id });
      input.dataset.key = parameter.key;
      if (parameter.checkbox) {
        input.type = "checkbox";
        input.checked = Boolean(value);
        input.addEventListener("change",
          () => handlers.onNumber(index, parameter.key, input.checked ? 1 : 0, input));
      } else {
        input.type = "number";
        input.step = String(parameter.step);
        input.value = String(value);
        input.addEventListener("change", () => {
          const number = input.value.trim() === "" ? NaN : Number(input.value);
          handlers.onNumber(index, parameter.key, number, input);
        });
      }
      fieldset.append(glintkitElement("div", { className: "row" }, [
        glintkitElement("label", { htmlFor: id, textContent: parameter.label }), input,
        glintkitElement("span", { className: "unit", textContent: parameter.unit }),
      ]));
      if (parameter.key === "blue.end") {
        fieldset.append(glintkitColourRow(index, emitter, "start", handlers));
        fieldset.append(glintkitColourRow(index, emitter, "end", handlers));
      }
    }

    const spriteId = `e${index}-sprite`;
    const sprite = glintkitElement("input", { id: spriteId, type: "text", value: emitter.sprite || "" });
    sprite.dataset.key = "sprite";
    sprite.addEventListener("change", () => handlers.onText(index, "sprite", sprite.value, sprite));
    fieldset.append(glintkitElement("div", { className: "row" }, [
      glintkitElement("label", { htmlFor: spriteId, textContent: "sprite (empty: the effect's)" }),
      sprite]));
    container.append(fieldset);
  });
}
