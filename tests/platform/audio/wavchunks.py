#!/usr/bin/env python3
"""WAV files with broadcast chunks, made and read from the chunk layouts.

  wavchunks.py make SPEC.json OUT.wav   writes the file SPEC describes
  wavchunks.py read FILE.wav            prints what the file holds as JSON

SPEC: {"chunks": [CHUNK, ...], "riff_size": N (optional, else the true one),
       "form": "WAVE" (optional)}
CHUNK: {"id": "fmt ", "hex": "0100..."}                   raw content
       {"id": "data", "bytes": N}                          N bytes of a ramp
       {"id": "cart", "fields": {...}, "tag": "...", "size": N}
       {"id": "bext", "fields": {...}, "history": "...", "size": N}
  "size" cuts or fills the content (fill: NUL bytes); "claim" writes another size in the header;
  "pad": false leaves out the pad byte after odd content. Texts are Windows-1252; a field given
  as {"hex": "..."} is written as those bytes.
"""
import json
import struct
import sys

CART = [("Version", 4), ("Title", 64), ("Artist", 64), ("CutID", 64), ("ClientID", 64),
        ("Category", 64), ("Classification", 64), ("OutCue", 64), ("StartDate", 10),
        ("StartTime", 8), ("EndDate", 10), ("EndTime", 8), ("ProducerAppID", 64),
        ("ProducerAppVersion", 64), ("UserDef", 64), ("LevelReference", "i32"),
        ("PostTimer", "timers"), ("Reserved", 276), ("URL", 1024)]
BEXT = [("Description", 256), ("Originator", 32), ("OriginatorReference", 32),
        ("OriginationDate", 10), ("OriginationTime", 8), ("TimeReferenceLow", "u32"),
        ("TimeReferenceHigh", "u32"), ("Version", "u16"), ("UMID", "raw64"), ("Reserved", 190)]
CART_FIXED = 2048
BEXT_FIXED = 602


def text_bytes(value, width):
    if isinstance(value, dict):
        raw = bytes.fromhex(value["hex"])
    else:
        raw = value.encode("cp1252")
    return raw[:width].ljust(width, b" ")


def fixed_part(layout, fields):
    out = b""
    for name, kind in layout:
        value = fields.get(name)
        if isinstance(kind, int):
            out += text_bytes(value if value is not None else "", kind)
        elif kind == "i32":
            out += struct.pack("<i", value or 0)
        elif kind == "u32":
            out += struct.pack("<I", value or 0)
        elif kind == "u16":
            out += struct.pack("<H", value or 0)
        elif kind == "raw64":
            out += bytes.fromhex(value or "").ljust(64, b"\0")[:64]
        elif kind == "timers":
            timers = value or []
            for i in range(8):
                usage, pos = timers[i] if i < len(timers) else ("", -1)
                out += text_bytes(usage, 4) + struct.pack("<i", pos)
    return out


def parse_fixed(layout, raw):
    fields = {}
    at = 0
    for name, kind in layout:
        if isinstance(kind, int):
            fields[name] = raw[at:at + kind].decode("cp1252", errors="replace")
            at += kind
        elif kind in ("i32", "u32"):
            fields[name] = struct.unpack_from("<i" if kind == "i32" else "<I", raw, at)[0]
            at += 4
        elif kind == "u16":
            fields[name] = struct.unpack_from("<H", raw, at)[0]
            at += 2
        elif kind == "raw64":
            fields[name] = raw[at:at + 64].hex()
            at += 64
        elif kind == "timers":
            timers = []
            for _ in range(8):
                timers.append([raw[at:at + 4].decode("cp1252", errors="replace"),
                               struct.unpack_from("<i", raw, at + 4)[0]])
                at += 8
            fields[name] = timers
    return fields


def content_of(chunk):
    cid = chunk["id"]
    if "hex" in chunk:
        body = bytes.fromhex(chunk["hex"])
    elif cid == "data":
        body = bytes((i * 7) & 0xFF for i in range(chunk.get("bytes", 0)))
    elif cid == "cart":
        body = fixed_part(CART, chunk.get("fields", {})) + chunk.get("tag", "").encode("cp1252")
    elif cid == "bext":
        body = fixed_part(BEXT, chunk.get("fields", {})) + chunk.get("history", "").encode("cp1252")
    else:
        body = b""
    if "size" in chunk:
        body = body[:chunk["size"]].ljust(chunk["size"], b"\0")
    return body


def make(spec, out):
    body = spec.get("form", "WAVE").encode("ascii")
    for chunk in spec["chunks"]:
        content = content_of(chunk)
        size = chunk.get("claim", len(content))
        body += chunk["id"].encode("ascii") + struct.pack("<I", size) + content
        if len(content) % 2 and chunk.get("pad", True):
            body += b"\0"
    riff_size = spec.get("riff_size", len(body))
    data = b"RIFF" + struct.pack("<I", riff_size) + body
    with open(out, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    result = {"length": len(data), "riff_size": None, "form": None, "chunks": [], "cart": None,
              "bext": None, "odd_offsets": False, "pad_bytes_zero": True}
    if len(data) < 12 or data[:4] != b"RIFF":
        print(json.dumps(result))
        return
    result["riff_size"] = struct.unpack_from("<I", data, 4)[0]
    result["form"] = data[8:12].decode("latin-1")
    at = 12
    while at + 8 <= len(data):
        cid = data[at:at + 4].decode("latin-1")
        size = struct.unpack_from("<I", data, at + 4)[0]
        content = data[at + 8:at + 8 + size]
        entry = {"id": cid, "offset": at, "size": size, "held": len(content)}
        if at % 2:
            result["odd_offsets"] = True
        if size % 2 and at + 8 + size < len(data):
            entry["pad"] = data[at + 8 + size]
            if data[at + 8 + size] != 0:
                result["pad_bytes_zero"] = False
        result["chunks"].append(entry)
        if cid == "cart" and result["cart"] is None:
            fixed = content[:CART_FIXED].ljust(CART_FIXED, b"\0")
            tag = content[CART_FIXED:]
            result["cart"] = {"fields": parse_fixed(CART, fixed), "tag_length": len(tag),
                              "tag": tag.decode("cp1252", errors="replace")}
        if cid == "bext" and result["bext"] is None:
            fixed = content[:BEXT_FIXED].ljust(BEXT_FIXED, b"\0")
            result["bext"] = {"fields": parse_fixed(BEXT, fixed),
                              "history": content[BEXT_FIXED:].decode("cp1252", errors="replace")}
        at += 8 + size + (size % 2)
    print(json.dumps(result))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        with open(sys.argv[2], encoding="utf-8") as spec_file:
            make(json.load(spec_file), sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        sys.exit(__doc__)
