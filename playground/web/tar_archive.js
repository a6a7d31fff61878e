// An uncompressed tar archive (POSIX ustar) written in the page: how a downloaded effect
// carries its sprites. Each entry is a regular file, mode 0644, owned by user and group 0,
// stamped with the time of the download; folders are implied by the names, as tar programs
// create them on extraction.
"use strict";

const GLINTKIT_TAR_BLOCK = 512;

// Where a name's bytes go in a header: ustar keeps 100 bytes of name and 155 of prefix, split
// at a slash. \returns null when the name fits neither way.
function glintkitTarNameFields(bytes) {
  if (bytes.length <= 100) return { name: bytes, prefix: new Uint8Array(0) };
  for (let slash = Math.min(bytes.length - 2, 155); slash > 0; slash -= 1) {
    if (bytes[slash] === 0x2f && bytes.length - slash - 1 <= 100) {
      return { name: bytes.subarray(slash + 1), prefix: bytes.subarray(0, slash) };
    }
  }
  return null;
}

function glintkitTarOctal(header, offset, width, value) {
  const digits = value.toString(8).padStart(width - 1, "0");
  for (let i = 0; i < width - 1; i += 1) header[offset + i] = digits.charCodeAt(i);
  header[offset + width - 1] = 0;
}

function glintkitTarHeader(nameBytes, size, mtime) {
  const fields = glintkitTarNameFields(nameBytes);
  if (!fields) return null;
  const header = new Uint8Array(GLINTKIT_TAR_BLOCK);
  header.set(fields.name, 0);
  glintkitTarOctal(header, 100, 8, 0o644);
  glintkitTarOctal(header, 108, 8, 0);
  glintkitTarOctal(header, 116, 8, 0);
  glintkitTarOctal(header, 124, 12, size);
  glintkitTarOctal(header, 136, 12, mtime);
  header[156] = 0x30;  // "0": a regular file
  header.set([0x75, 0x73, 0x74, 0x61, 0x72, 0x00, 0x30, 0x30], 257);  // "ustar\0" "00"
  header.set(fields.prefix, 345);
  // The checksum is the sum of the header's bytes with its own field read as eight blanks,
  // written as six octal digits, a NUL and a blank.
  header.fill(0x20, 148, 156);
  let sum = 0;
  for (const byte of header) sum += byte;
  glintkitTarOctal(header, 148, 7, sum);
  header[155] = 0x20;
  return header;
}

// entries: [{ name, bytes }] with name a relative path and bytes a Uint8Array.
// \returns { archive: Uint8Array, skipped: [names too long for a ustar header] }.
function glintkitTarArchive(entries, mtime = Math.floor(Date.now() / 1000)) {
  const encoder = new TextEncoder();
  const pieces = [];
  const skipped = [];
  let length = 0;
  for (const entry of entries) {
    const header = glintkitTarHeader(encoder.encode(entry.name), entry.bytes.length, mtime);
    if (!header) {
      skipped.push(entry.name);
      continue;
    }
    const padded = Math.ceil(entry.bytes.length / GLINTKIT_TAR_BLOCK) * GLINTKIT_TAR_BLOCK;
    pieces.push({ offset: length, bytes: header });
    pieces.push({ offset: length + GLINTKIT_TAR_BLOCK, bytes: entry.bytes });
    length += GLINTKIT_TAR_BLOCK + padded;
  }
  // Two zero blocks end the archive.
  const archive = new Uint8Array(length + 2 * GLINTKIT_TAR_BLOCK);
  for (const piece of pieces) archive.set(piece.bytes, piece.offset);
  return { archive, skipped };
}
