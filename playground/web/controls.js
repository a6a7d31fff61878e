// The emitter controls: every key of an effect file's emitter (the effects layer's version-2
// keys included), in its unit, built from the library's table of keys (glintkit_emitter_keys)
// and the effect as the library formats it.
// Keys are the effect file's own ("life.min", "speed.max.y"), which the library's setter takes
// as they are.
"use strict";

// A channel value (clamped to 0..1) as two hex digits, and back with three decimals.
function glintkitChannelHex(value) {
  const byte = Math.round(Math.min(1, Math.max(0, Number(value))) * 255);
  return byte.toString(16).padStart(2, "0");
}

function glintkitHexChannel(hex) {
  return Math.round((parseInt(hex, 16) / 255) * 1000) / 1000;
}

// A colour picker for the start or end colour of an emitter, beside the channel fields: paths
// are its red, green and blue keys ("red.start", ...).
function glintkitColourRow(index, emitter, which, paths, handlers) {
  const id = `e${index}-colour.${which}`;
  const picker = glintkitElement("input", { id, type: "color" });
  picker.dataset.key = `colour.${which}`;
  picker.value = "#" + paths.map((path) => glintkitChannelHex(glintkitValueAt(emitter, path))).join("");
  picker.addEventListener("change", () => {
    paths.forEach((path, i) => {
      const value = glintkitHexChannel(picker.value.slice(1 + 2 * i, 3 + 2 * i));
      handlers.onNumber(index, path, value, picker);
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

// One control for one key of the table: a list of its words, a text field, a checkbox or a
// number field. A key the file leaves out (a version-1 file holds no version-2 key) shows its
// default.
function glintkitKeyRow(index, emitter, key, handlers) {
  const id = `e${index}-${key.path}`;
  const words = key.choices || [];
  const given = glintkitValueAt(emitter, key.path);
  const fallback = words.length > 0 ? words[0] : key.kind === "text" ? "" : key.default;
  const value = given === undefined ? fallback : given;
  const input = glintkitElement(words.length > 0 ? "select" : "input", { id });
  input.dataset.key = key.path;
  if (key.kind === "stops") {
    return glintkitStopsRow(id, key, given, (stops) => handlers.onStops(index, key.path, stops));
  }
  if (!["text", "integer", "number", "flag"].includes(key.kind)) {
    // A kind of value this page has no editor for yet: shown as the file holds it, kept and
    // saved as it is, edited in the effect file.
    input.type = "text";
    input.readOnly = true;
    input.value = JSON.stringify(value === undefined ? null : value);
    input.title = "edit this key in the effect file";
  } else if (words.length > 0) {
    for (const word of words) input.append(new Option(word, word));
    input.value = value;
    input.addEventListener("change", () => handlers.onText(index, key.path, input.value, input));
  } else if (key.kind === "text") {
    input.type = "text";
    input.value = value || "";
    input.addEventListener("change", () => handlers.onText(index, key.path, input.value, input));
  } else if (key.kind === "flag") {
    input.type = "checkbox";
    input.checked = Boolean(value);
    input.addEventListener("change",
      () => handlers.onNumber(index, key.path, input.checked ? 1 : 0, input));
  } else {
    input.type = "number";
    input.step = String(key.step);
    input.value = String(value);
    input.addEventListener("change", () => {
      const number = input.value.trim() === "" ? NaN : Number(input.value);
      handlers.onNumber(index, key.path, number, input);
    });
  }
  // A text field takes the whole row, its unit beside its label.
  if (key.kind === "text" && words.length === 0) {
    const label = key.unit ? `${key.label} (${key.unit})` : key.label;
    return glintkitElement("div", { className: "row" }, [
      glintkitElement("label", { htmlFor: id, textContent: label }), input]);
  }
  return glintkitElement("div", { className: "row" }, [
    glintkitElement("label", { htmlFor: id, textContent: key.label }), input,
    glintkitElement("span", { className: "unit", textContent: key.unit }),
  ]);
}

// Fills container with one fieldset per emitter, a row per key of keys (the library's table)
// in its order, and after a colour's last channel the pickers of its colours.
// onNumber(emitter, key, value, input), onText(emitter, key, text, input),
// onStops(emitter, key, stops) (stops_editor.js) and onRemove(emitter) are called on edits.
function glintkitBuildEmitterControls(container, effect, keys, handlers) {
  const channels = keys.filter((key) => key.widget === "colour-channel");
  const lastChannel = channels.length > 0 ? channels[channels.length - 1].path : null;
  const ends = [...new Set(channels.map((key) => key.path.split(".").pop()))];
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
    for (const key of keys) {
      fieldset.append(glintkitKeyRow(index, emitter, key, handlers));
      if (key.path === lastChannel) {
        for (const which of ends) {
          const paths = channels.filter((c) => c.path.endsWith(`.${which}`)).map((c) => c.path);
          fieldset.append(glintkitColourRow(index, emitter, which, paths, handlers));
        }
      }
    }
    container.append(fieldset);
  });
}
