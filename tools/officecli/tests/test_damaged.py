"""Files that are not what their names say, damaged or hostile: each is
refused with a clear message and exit status 1, nothing is unpacked beyond
the limits, no external entity is read, and the file stays as it was."""

import io
import os
import shutil
import subprocess
import unittest
import zipfile
import zlib

from officecli_testing import Folder, parts, resume_record_in, run, write_package

folder = None
SECRET = "the-secret-behind-the-entity"


def setUpModule():
    global folder
    folder = Folder()
    run("create", folder / "good.docx")
    run("add", folder / "good.docx", "/body", "--type", "paragraph", "--prop", "text=" + "filler text " * 200)
    # Enough adds and text that the part is repacked with a resume point past its start.
    for n in range(70):
        run("add", folder / "good.docx", "/body", "--type", "paragraph", "--prop",
            "text=" + " ".join(f"word{n * 7919 + k * 104729}" for k in range(25)))
    run("create", folder / "good.xlsx")


def tearDownModule():
    folder.remove()


def good_members():
    return parts(folder / "good.docx")


# Where a field sits in the local header and in the directory record.
CRC, PACKED_SIZE, PLAIN_SIZE = (14, 16), (18, 20), (22, 24)


def patched(data, name, field, change):
    """The archive with `name`'s `field` in both headers replaced by change(old value)."""
    data = bytearray(data)
    encoded = name.encode()
    for signature, field_offset, name_offset in zip((b"PK\x03\x04", b"PK\x01\x02"), field, (30, 46)):
        at = data.find(signature)
        while at >= 0:
            if data[at + name_offset:at + name_offset + len(encoded)] == encoded:
                old = int.from_bytes(data[at + field_offset:at + field_offset + 4], "little")
                data[at + field_offset:at + field_offset + 4] = change(old).to_bytes(4, "little")
            at = data.find(signature, at + 4)
    return bytes(data)


def flipped_in_document(data, where=lambda info: info.compress_size // 2):
    """The archive with one byte of the main part's packed bytes changed, by
    default one in the middle."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        info = archive.getinfo("word/document.xml")
    local = info.header_offset  # the local header's own name and extra field lengths
    start = local + 30 + int.from_bytes(data[local + 26:local + 28], "little") + \
        int.from_bytes(data[local + 28:local + 30], "little")
    data = bytearray(data)
    data[start + where(info)] ^= 0x55
    return bytes(data)


def before_resume_point(info):
    """A packed byte the quick add does not unpack: one before its resume point."""
    point = resume_record_in(info.extra)["packed_offset"]
    assert point > 0
    return point // 2


def in_closing_run(info):
    """A packed byte the quick add copies without unpacking: one of the closing run's."""
    record = resume_record_in(info.extra)
    assert record["boundary_packed_offset"] < info.compress_size - 4
    return info.compress_size - 4


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def write_bomb(path):
    """A package whose document unpacks to 300 MB of spaces (a few hundred KB packed)."""
    members = good_members()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in members.items():
            if name != "word/document.xml":
                archive.writestr(name, data)
        with archive.open("word/document.xml", "w", force_zip64=True) as member:
            chunk = b" " * (1 << 20)
            for _ in range(300):
                member.write(chunk)


class DamagedFiles(unittest.TestCase):
    def cases(self):
        with open(folder / "good.docx", "rb") as f:
            good = f.read()
        members = good_members()
        secret = folder.write("secret.txt", SECRET)
        entity_document = (f'<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY x SYSTEM "file://{secret}">]>'
                           '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
                           '<w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>')
        yield "text.docx", lambda p: write_bytes(p, b"just some text, no zip"), "not a zip package"
        yield "empty.docx", lambda p: write_bytes(p, b""), "not a zip package"
        yield "truncated.docx", lambda p: write_bytes(p, good[:len(good) // 2]), "not a zip package"
        yield "old.docx", lambda p: write_bytes(p, b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(600)), \
            "encrypted or old-format"
        yield "no-main.docx", lambda p: write_package(
            p, {n: d for n, d in members.items() if n != "word/document.xml"}), \
            "its main part 'word/document.xml' is missing"
        yield "no-rels.docx", lambda p: write_package(p, {"hello.txt": b"hi"}), \
            "its main part 'word/document.xml' is missing"
        yield "bomb.docx", write_bomb, "would unpack to 314572800 bytes"
        # The main part of good.docx is packed for quick adds; each of these
        # damages it in a way the quick add must notice too.
        for damaged, change in (("lying.docx", lambda d: patched(d, "word/document.xml", PLAIN_SIZE, lambda _: 100)),
                                ("wrong-crc.docx", lambda d: patched(d, "word/document.xml", CRC, lambda c: c ^ 1)),
                                ("cut-stream.docx", lambda d: patched(d, "word/document.xml", PACKED_SIZE,
                                                                      lambda n: n - 40)),
                                ("flipped.docx", flipped_in_document),
                                ("flipped-before-resume.docx", lambda d: flipped_in_document(d, before_resume_point)),
                                ("flipped-closing-run.docx", lambda d: flipped_in_document(d, in_closing_run))):
            yield damaged, lambda p, change=change: write_bytes(p, change(good)), \
                "its part 'word/document.xml' cannot be unpacked"
        yield "entity.docx", lambda p: write_package(p, {**members, "word/document.xml": entity_document}), \
            "declares a document type"
        yield "broken.docx", lambda p: write_package(p, {**members, "word/document.xml": b"<w:document><w:body>"}), \
            "is not well-formed XML"
        yield "workbook.docx", lambda p: shutil.copy(folder / "good.xlsx", p), "is not a Word document"
        yield "folder.docx", os.mkdir, "is not a regular file"

    def test_every_command_refuses_them_and_leaves_them_alone(self):
        for name, make, message in self.cases():
            path = folder / name
            make(path)
            before = snapshot(path)
            for args in (["view", path, "text", "--json"],
                         ["add", path, "/body", "--type", "paragraph", "--prop", "text=more"]):
                with self.subTest(file=name, command=args[0]):
                    status, out, err = run(*args, expect_ok=False)
                    self.assertEqual(status, 1)
                    self.assertIn(message, err)
                    self.assertIn(name, err)
                    self.assertEqual(out, "")
                    self.assertNotIn(SECRET, err)
                    self.assertEqual(snapshot(path), before)

    def test_a_missing_file_or_folder_is_named(self):
        status, _, err = run("view", folder / "absent.docx", "text", "--json", expect_ok=False)
        self.assertEqual(status, 1)
        self.assertIn("Cannot open '" + folder / "absent.docx" + "': No such file or directory", err)
        missing = os.path.join(folder / "no-folder", "new.docx")
        status, _, err = run("create", missing, expect_ok=False)
        self.assertEqual(status, 1)
        self.assertIn("Failed to write file '" + missing + "': No such file or directory", err)
        status, _, err = run("create", folder / "notes.doc", expect_ok=False)
        self.assertIn("it must end in .docx, .xlsx or .pptx", err)


class FullDisk(unittest.TestCase):
    """A write that runs out of space fails cleanly: the old document stays
    whole and no temporary file is left behind."""

    def setUp(self):
        self.mount = folder / "small-disk"
        os.mkdir(self.mount)
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", self.mount], capture_output=True)
        if done.returncode != 0:
            self.skipTest("mounting a small tmpfs needs privileges: " + done.stderr.decode().strip())
        self.addCleanup(subprocess.run, ["umount", self.mount])

    def test_an_add_on_a_full_disk_keeps_the_old_document(self):
        # Media that does not compress fills most of the disk; a second copy
        # cannot fit. The document is written anew, or (once the tool has
        # written it) extended in place.
        members = parts(folder / "good.docx")
        members["word/media/noise.bin"] = os.urandom(150 * 1024)
        write_package(folder / "rebuilt.docx", members, zipfile.ZIP_STORED)
        shutil.copy(folder / "rebuilt.docx", folder / "in-place.docx")
        run("add", folder / "in-place.docx", "/body", "--type", "paragraph", "--prop", "text=packed for quick adds")
        for name in ("rebuilt.docx", "in-place.docx"):
            with self.subTest(name):
                path = os.path.join(self.mount, name)
                shutil.copy(folder / name, path)
                before = snapshot(path)
                status, _, err = run("add", path, "/body", "--type", "paragraph", "--prop", "text=more",
                                     expect_ok=False)
                self.assertEqual(status, 1)
                self.assertIn("Failed to write file '" + path + "': No space left on device", err)
                self.assertEqual(snapshot(path), before)
                self.assertEqual(os.listdir(self.mount), [name])
                os.remove(path)


def snapshot(path):
    if os.path.isdir(path):
        return "folder"
    with open(path, "rb") as f:
        return zlib.crc32(f.read()), os.path.getsize(path)


if __name__ == "__main__":
    unittest.main()
