# Writes the page's lists of what the presets' folder holds, one name a line: presets.txt (the
# effect files, the demonstration's first) and sprites.txt (the TGA sprites), from PRESET_DIR.
file(GLOB presets RELATIVE "${PRESET_DIR}" "${PRESET_DIR}/*.json")
list(SORT presets)
list(REMOVE_ITEM presets demo.json)
list(PREPEND presets demo.json)
list(JOIN presets "\n" text)
file(WRITE "${PRESET_DIR}/presets.txt" "${text}\n")

file(GLOB sprites RELATIVE "${PRESET_DIR}" "${PRESET_DIR}/*.tga")
list(SORT sprites)
list(JOIN sprites "\n" text)
file(WRITE "${PRESET_DIR}/sprites.txt" "${text}\n")
