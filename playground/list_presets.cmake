# Writes presets.txt, the page's list of preset files (one name a line, the demonstration's
# first), from the .json files of PRESET_DIR.
file(GLOB presets RELATIVE "${PRESET_DIR}" "${PRESET_DIR}/*.json")
list(SORT presets)
list(REMOVE_ITEM presets demo.json)
list(PREPEND presets demo.json)
list(JOIN presets "\n" text)
file(WRITE "${PRESET_DIR}/presets.txt" "${text}\n")
