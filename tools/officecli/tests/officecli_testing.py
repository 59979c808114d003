"""Shared helpers of the officecli checks: running the tool, reading its JSON,
looking inside packages, and one headless LibreOffice that converts a whole
batch of files per start (it takes seconds to start)."""

import json
import os
import shutil
import subprocess
import tempfile
import zipfile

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
