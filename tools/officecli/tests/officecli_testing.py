"""Shared helpers of the officecli checks: running the tool, reading its JSON,
looking inside packages, and one headless LibreOffice that converts a whole
batch of files per start (it takes seconds to start)."""

import json
import os
import shutil
import subprocess
import tempfile
import struct
import zipfile
import zlib

TOOL = os.environ.get("OFFICECLI", "")


def run(*args, expect_ok=True):
    """Runs officecli; returns (exit status, stdout, stderr) as texts."""
    done = subprocess.run([TOOL, *args], capture_output=True, timeout=120)
    out, err = done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
    if expect_ok and done.returncode != 0:
        raise AssertionError(f"officecli {' '.join(args)} failed ({done.returncode}): {err}")
    return done.returncode, out, err


def view(path, *extra):
    return json.loads(run("view", path, "text", "--json", *extra)[1])


def get(path):
    return json.loads(run("get", path, "/", "--depth", "2", "--json")[1])


def part(path, name):
    with zipfile.ZipFile(path) as archive:
        return archive.read(name)


def parts(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: archive.read(info.filename) for info in archive.infolist()}


def write_package(path, members, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", compression) as archive:
        for name, data in members.items():
            archive.writestr(name, data)


def write_packed_package(path, members, packed, directory_extras=None):
    """A package whose `packed` members ({name: (raw deflate bytes, plain
    bytes)}) are stored exactly as given, the others deflated by zipfile:
    the way to hand the tool a stream of a chosen shape. `directory_extras`
    ({name: bytes}) gives members extra fields in the zip directory."""
    write_package(path, members)
    with zipfile.ZipFile(path) as archive:
        kept = [(info, archive.read(info)) for info in archive.infolist()]
    entries, directory = bytearray(), bytearray()
    for info, data in kept:
        name = info.filename.encode()
        stream, plain = packed.get(info.filename, (None, data))
        if stream is None:
            stream = raw_deflate(data)
        extra = (directory_extras or {}).get(info.filename, b"")
        fields = struct.pack("<HHHHHIIIH", 20, 0, 8, 0, 0x21, zlib.crc32(plain), len(stream), len(plain), len(name))
        directory += (b"PK\x01\x02" + struct.pack("<H", 20) + fields + struct.pack("<H", len(extra)) +
                      struct.pack("<HHHII", 0, 0, 0, 0, len(entries)) + name + extra)
        entries += b"PK\x03\x04" + fields + struct.pack("<H", 0) + name + stream
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(kept), len(kept), len(directory), len(entries), 0)
    with open(path, "wb") as f:
        f.write(bytes(entries + directory + end))


def raw_deflate(*pieces):
    """Raw deflate of the pieces, each but the last ended by a sync flush (a
    byte-aligned block boundary), the last by the end of the stream."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    out = b""
    for n, piece in enumerate(pieces):
        out += packer.compress(piece) + packer.flush(zlib.Z_FINISH if n == len(pieces) - 1 else zlib.Z_SYNC_FLUSH)
    return out


RESUME_FIELD = 0x7069
RESUME_VALUES = ("packed_size", "plain_size", "crc", "packed_offset", "plain_offset", "crc_before",
                 "boundary_packed_offset", "boundary_plain_offset", "boundary_crc_before", "empty_blocks",
                 "relationships_crc", "relationships_size", "tail_crc")


def resume_record(path, name="word/document.xml"):
    """The resume record the tool keeps in the directory entry of a packed part."""
    with zipfile.ZipFile(path) as archive:
        return resume_record_in(archive.getinfo(name).extra)


def resume_record_in(extra):
    """The resume record in a directory entry's extra fields, as a dict (None
    when there is none): version 4, thirteen little-endian 32-bit values, a
    64-bit hash of the packed part, the namespace prefix (after its length in
    one byte), the window (after its length in two) and a CRC-32 of what
    precedes it."""
    at = 0
    while at + 4 <= len(extra):
        field, size = struct.unpack_from("<HH", extra, at)
        if field == RESUME_FIELD:
            data = extra[at + 4:at + 4 + size]
            version, *values, packed_hash, prefix_size = struct.unpack_from("<B13IQB", data)
            fixed = struct.calcsize("<B13IQB")
            prefix = data[fixed:fixed + prefix_size]
            (window_size,) = struct.unpack_from("<H", data, fixed + prefix_size)
            window = data[fixed + prefix_size + 2:fixed + prefix_size + 2 + window_size]
            (check,) = struct.unpack_from("<I", data, len(data) - 4)
            if version != 4 or fixed + prefix_size + 2 + window_size + 4 != len(data) or check != zlib.crc32(data[:-4]):
                raise ValueError("damaged resume record")
            return dict(zip(RESUME_VALUES, values), packed_hash=packed_hash, prefix=prefix, window=window)
        at += 4 + size
    return None


class Folder:
    """A temporary folder, removed with everything in it."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="officecli-test-")

    def __truediv__(self, name):
        return os.path.join(self.path, name)

    def write(self, name, text):
        with open(self / name, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return self / name

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


class LibreOffice:
    """Headless LibreOffice with a profile of its own, so that several test
    programs can run it at once."""

    def __init__(self, folder):
        self.folder = folder
        self.profile = "file://" + os.path.join(folder.path, "lo-profile")

    def convert(self, files, target, infilter=None):
        """Converts every file in one start; returns {input: output path}.
        A file LibreOffice cannot open has no output and fails the caller."""
        out = os.path.join(self.folder.path, "lo-" + target.split(":")[0])
        os.makedirs(out, exist_ok=True)
        command = ["soffice", "-env:UserInstallation=" + self.profile, "--headless", "--norestore"]
        if infilter:
            command += ["--infilter=" + infilter]
        command += ["--convert-to", target, "--outdir", out, *files]
        subprocess.run(command, capture_output=True, timeout=900)
        extension = target.split(":")[0]
        results = {}
        for name in files:
            converted = os.path.join(out, os.path.splitext(os.path.basename(name))[0] + "." + extension)
            results[name] = converted if os.path.exists(converted) and os.path.getsize(converted) > 0 else None
        return results


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, check=True).stdout.decode()
