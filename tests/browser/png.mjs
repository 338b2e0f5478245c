// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Indexed 8-bit PNG files, as the scripted runner writes them: each pixel value is a colour
// number 0..15.
import { readFileSync, writeFileSync } from "node:fs";
import { deflateSync, inflateSync } from "node:zlib";

function chunks(bytes) {
  const list = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    list.push({ type: bytes.toString("latin1", at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return list;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Indexed pictures of 8 bits or 4 bits a pixel (the runner's); the filters work on bytes.
export function readIndexedPng(path) {
  const bytes = readFileSync(path);
  const list = chunks(bytes);
  const header = list.find((c) => c.type === "IHDR").data;
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const depth = header[8];
  if ((depth !== 8 && depth !== 4) || header[9] !== 3 || header[12] !== 0) {
    throw new Error(`${path}: not an 8-bit or 4-bit indexed PNG without interlacing`);
  }
  const raw = inflateSync(Buffer.concat(list.filter((c) => c.type === "IDAT").map((c) => c.data)));
  const stride = Math.ceil((width * depth) / 8);
  const pixels = new Array(width * height);
  const previous = new Uint8Array(stride);
  const row = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const at = y * (stride + 1);
    const filter = raw[at];
    for (let x = 0; x < stride; ++x) {
      const value = raw[at + 1 + x];
      const left = x > 0 ? row[x - 1] : 0;
      const up = previous[x];
      const upLeft = x > 0 ? previous[x - 1] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`${path}: unknown filter ${filter}`);
      row[x] = (value + predictor) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      pixels[y * width + x] = depth === 8 ? row[x] : (row[x >> 1] >> (x & 1 ? 0 : 4)) & 15;
    }
    previous.set(row);
  }
  return { width, height, pixels };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// `palette`: 0xRRGGBB per index; colour numbers outside it are written as index 16 (magenta).
export function writeIndexedPng(path, { width, height, pixels }, palette) {
  const colours = [...palette, 0xff00ff];
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 3;
  const plte = Buffer.alloc(colours.length * 3);
  colours.forEach((rgb, i) => { plte[3 * i] = rgb >> 16; plte[3 * i + 1] = (rgb >> 8) & 0xff; plte[3 * i + 2] = rgb & 0xff; });
  const raw = Buffer.alloc(height * (width + 1));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const p = pixels[y * width + x];
      raw[y * (width + 1) + 1 + x] = p < palette.length ? p : palette.length;
    }
  }
  writeFileSync(path, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
                                     chunk("PLTE", plte), chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]));
}
