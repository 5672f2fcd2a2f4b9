"""Checks what an install puts on a system and what the Debian package holds:
every file a desktop needs, each one accepted by the tools that read it, the
icons each drawn for its size.

usage: check_install.py install CMAKE BUILD APP_ID SOURCE
       check_install.py package CPACK BUILD APP_ID VERSION
"""
import configparser
import gzip
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

# The icon sizes of the hicolor theme that a desktop asks for, from panels and
# menus (16 to 24) to launchers and software centres (48 up).
ICONS = (16, 22, 24, 32, 48, 64, 128, 256)
# The ring around the stamp, the one part drawn in pure red.
RING = (255, 0, 0, 255)


def expected_files(app_id):
    """The files installed, relative to the prefix."""
    files = {
        "bin/razitko",
        "share/applications/%s.desktop" % app_id,
        "share/metainfo/%s.metainfo.xml" % app_id,
        "share/man/man1/razitko.1.gz",
        "share/doc/razitko/copyright",
        "share/doc/razitko/changelog.gz",
    }
    files |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id) for s in ICONS}
    return files


def run(*command, env=None):
    """Runs a command; returns its standard output and error, which fail the
    check together with its exit status."""
    done = subprocess.run(command, capture_output=True, text=True, env=env)
    assert done.returncode == 0, "%s failed (%d):\n%s%s" % (
        " ".join(command), done.returncode, done.stdout, done.stderr)
    return done.stdout, done.stderr


def quiet(*command):
    """Runs a checker that must pass and say nothing but its verdict."""
    out, err = run(*command)
    assert not err.strip(), "%s warned:\n%s" % (" ".join(command), err)
    return out


def rgba(image):
    """The pixels, every fully transparent one alike."""
    pixels = image.convert("RGBA").load()
    w, h = image.size
    return {(x, y): pixels[x, y] if pixels[x, y][3] else (0, 0, 0, 0)
            for y in range(h) for x in range(w)}


def xpm_pixels(path):
    """The size and the pixels of an XPM drawing as rgba() gives them: the
    program's drawings use "c #RRGGBB" and "c None" colours. Read here, since
    Pillow 12's XPM reader fails on a transparent colour."""
    with open(path, encoding="ascii") as f:
        rows = re.findall(r'"([^"]*)"', f.read())
    width, height, count, chars = map(int, rows[0].split()[:4])
    colours = {}
    for line in rows[1:1 + count]:
        key, words = line[:chars], line[chars:].split()
        value = words[words.index("c") + 1]
        colours[key] = (0, 0, 0, 0) if value == "None" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    pixels = {(x, y): colours[row[x * chars:(x + 1) * chars]]
              for y, row in enumerate(rows[1 + count:1 + count + height]) for x in range(width)}
    return (width, height), pixels


def artwork(source, size):
    """The drawing for one size: the program's own icon at 32 pixels."""
    if size == 32:
        return os.path.join(source, "resources/icon.xpm")
    return os.path.join(source, "packaging/icons/razitko-%d.xpm" % size)


def check_icons(prefix, app_id, source):
    palette = set(xpm_pixels(artwork(source, 32))[1].values())
    for size in ICONS:
        path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, app_id))
        with Image.open(path) as icon:
            assert icon.format == "PNG", (path, icon.format)
            assert icon.size == (size, size), (path, icon.size)
            pixels = rgba(icon)
        # Its own drawing, pixel for pixel: nothing scaled or smoothed, in
        # the colours of the program's icon.
        art_size, drawn = xpm_pixels(artwork(source, size))
        assert art_size == (size, size), (size, art_size)
        wrong = [(p, pixels[p], drawn[p]) for p in pixels if pixels[p] != drawn[p]]
        assert not wrong, "%d px icon: %d pixels differ, first: %s" % (size, len(wrong), wrong[:3])
        assert set(pixels.values()) <= palette, (size, set(pixels.values()) - palette)

        # The drawing fills the icon: no empty margin wider than an eighth.
        opaque = [p for p, c in pixels.items() if c[3]]
        xs, ys = [x for x, _ in opaque], [y for _, y in opaque]
        margins = (min(xs), min(ys), size - 1 - max(xs), size - 1 - max(ys))
        assert max(margins) <= size // 8, "%d px icon: margins %s" % (size, margins)

        # The ring is one line: each of its pixels touches another, so that it
        # never breaks into dots.
        ring = {p for p, c in pixels.items() if c == RING}
        assert ring, "%d px icon: no ring" % size
        dots = [(x, y) for x, y in ring
                if not any((x + dx, y + dy) in ring
                           for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)]
        assert not dots, "%d px icon: ring broken into dots at %s" % (size, sorted(dots))
    print("icons: %s pixels, each its own drawing, filling the icon" % ", ".join(map(str, ICONS)))


def appstream(command, path):
    """appstreamcli's `command` (validate, validate-tree) on `path`, which must
    pass. The program has no home page, and names none rather than invent one:
    AppStream 1.0 warns of a missing one (url-homepage-missing), which is
    lowered to a note; 0.16 knows no such tag and does not warn."""
    lowered = ["appstreamcli", command, "--no-net", "--override=url-homepage-missing=info", path]
    done = subprocess.run(lowered, capture_output=True, text=True)
    if "'url-homepage-missing' is not recognized" in done.stdout + done.stderr:
        return run("appstreamcli", command, "--no-net", path)
    assert done.returncode == 0, "%s failed (%d):\n%s%s" % (
        " ".join(lowered), done.returncode, done.stdout, done.stderr)
    return done.stdout, done.stderr


def check_desktop_entry(prefix, app_id):
    path = os.path.join(prefix, "share/applications/%s.desktop" % app_id)
    quiet("desktop-file-validate", path)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    fields = entry["Desktop Entry"]
    # The menu starts the installed program, shows the installed icon, and
    # finds the running window by its class, which Qt takes from the
    # program's file name.
    assert fields["Exec"] == "razitko", fields["Exec"]
    assert os.access(os.path.join(prefix, "bin", fields["Exec"]), os.X_OK)
    assert fields["Icon"] == app_id, fields["Icon"]
    assert fields["StartupWMClass"] == "razitko", fields["StartupWMClass"]
    # Qt ends the launcher's start-up notification when the window shows.
    assert fields.get("StartupNotify") == "true", fields.get("StartupNotify")
    for key in ("Name", "GenericName", "GenericName[cs]", "Comment", "Comment[cs]"):
        assert fields.get(key, "").strip(), "no %s" % key
    print("desktop entry: valid, starts bin/razitko with its icon")


def check_install(cmake, build, app_id, source):
    with tempfile.TemporaryDirectory() as stage:
        env = dict(os.environ, DESTDIR=stage)
        run(cmake, "--install", build, "--prefix", "/usr", env=env)
        prefix = os.path.join(stage, "usr")
        installed = {os.path.relpath(os.path.join(folder, name), prefix)
                     for folder, _, names in os.walk(stage) for name in names}
        assert installed == expected_files(app_id), "installed %s, missing %s" % (
            sorted(installed - expected_files(app_id)), sorted(expected_files(app_id) - installed))
        print("installed: %d files" % len(installed))

        check_desktop_entry(prefix, app_id)
        metainfo = os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % app_id)
        appstream("validate", metainfo)
        # The tree check also finds the desktop entry the metainfo launches.
        appstream("validate-tree", prefix)
        # The program has no web address of its own: the metainfo names none.
        with open(metainfo, encoding="utf-8") as f:
            assert "<url" not in f.read(), "a web address in the metainfo"
        print("metainfo: valid, naming no web address")

        man = os.path.join(stage, "razitko.1")
        with gzip.open(os.path.join(prefix, "share/man/man1/razitko.1.gz")) as packed, \
                open(man, "wb") as plain:
            plain.write(packed.read())
        quiet("groff", "-man", "-ww", "-z", man)
        for device in ("utf8", "ascii"):
            page = re.sub(".\b", "", quiet("groff", "-man", "-ww", "-T" + device, man))
            assert "OPTIONS" in page and "razitko" in page, page[:200]
        print("man page: renders without warnings")

        check_icons(prefix, app_id, source)


def control_names(field):
    """The package names of a relation field, without versions."""
    return {re.split(r"[\s(]", part.strip())[0] for part in re.split(r"[,|]", field) if part.strip()}


# Libraries the program links, each held by a package its Depends must name.
LINKED = ("libc.so.6", "libstdc++.so.6", "libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6")


def library_package(soname):
    """The package that holds the machine's own architecture's `soname`."""
    multiarch = run("dpkg-architecture", "-qDEB_HOST_MULTIARCH")[0].strip()
    found = run("dpkg-query", "-S", "*/%s/%s" % (multiarch, soname))[0].splitlines()
    owners = {line.split(":")[0] for line in found}
    assert len(owners) == 1, "%s is held by %s" % (soname, sorted(owners))
    return owners.pop()


def check_package(cpack, build, app_id, version):
    arch = run("dpkg", "--print-architecture")[0].strip()
    with tempfile.TemporaryDirectory() as out:
        run(cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
        debs = [name for name in os.listdir(out) if name.endswith(".deb")]
        assert debs == ["razitko_%s_%s.deb" % (version, arch)], debs
        deb = os.path.join(out, debs[0])

        fields = {}
        for name in ("Package", "Version", "Architecture", "Section", "Maintainer",
                     "Depends", "Recommends", "Description"):
            fields[name] = run("dpkg-deb", "-f", deb, name)[0].rstrip("\n")
        assert fields["Package"] == "razitko", fields
        assert fields["Version"] == version, fields
        assert fields["Architecture"] == arch, fields
        assert fields["Section"] == "graphics", fields
        # No invented address: the maintainer is a local build's, in the
        # domain reserved for names that never exist, and there is no home page.
        assert re.fullmatch(r"\S.* <[^@<>\s]+@(?:[^@<>\s.]+\.)+invalid>",
                            fields["Maintainer"]), fields
        homepage = run("dpkg-deb", "-f", deb, "Homepage")[0].strip()
        assert not homepage, "Homepage: %s" % homepage
        summary, _, long_text = fields["Description"].partition("\n")
        assert summary.strip() and long_text.strip(), fields["Description"]

        depends = control_names(fields["Depends"])
        # Found by dpkg-shlibdeps in the program: the packages that hold the
        # libraries it links, whatever a release names them (Debian 13's Qt
        # Core is libqt6core6t64); and the platform plugins that Qt loads at
        # run time.
        wanted = {library_package(lib) for lib in LINKED} | {"qt6-qpa-plugins", "qt6-wayland"}
        assert wanted <= depends, "Depends lacks %s: %s" % (wanted - depends, fields["Depends"])
        assert not any("asan" in d or "ubsan" in d for d in depends), fields["Depends"]
        assert control_names(fields["Recommends"]) == {"qt6-translations-l10n"}, fields
        print("control: %s" % ", ".join("%s: %s" % kv for kv in fields.items() if kv[0] != "Description"))

        listing = run("dpkg-deb", "-c", deb)[0].splitlines()
        files = {}
        for line in listing:
            mode, owner, _, _, _, path = line.split(None, 5)
            if not mode.startswith("d"):
                files[path] = (mode, owner)
        want = {"./usr/" + f for f in expected_files(app_id)}
        assert set(files) == want, "packed %s, missing %s" % (
            sorted(set(files) - want), sorted(want - set(files)))
        assert files["./usr/bin/razitko"] == ("-rwxr-xr-x", "root/root"), files["./usr/bin/razitko"]
        print("packed: %d files" % len(files))

        # Debian's own check of a package: no error and no warning. lintian
        # 2.122 also runs appstreamcli on the packed files, without the one
        # note that the missing home page is (see appstream()): the packed
        # files are validated here instead, and that one warning is let be.
        unpacked = os.path.join(out, "unpacked")
        run("dpkg-deb", "-x", deb, unpacked)
        appstream("validate-tree", os.path.join(unpacked, "usr"))
        out, err = run("lintian", deb)
        report = [line for line in (out + err).splitlines() if re.match(r"[EW]: ", line)
                  and not re.match(r"W: razitko: appstream-metadata-validation-failed ", line)]
        assert not report, "lintian:\n" + "\n".join(report)
        print("lintian: no error, no warning")


def main():
    mode, tool, build, app_id, extra = sys.argv[1:]
    if mode == "install":
        check_install(tool, build, app_id, extra)
    elif mode == "package":
        check_package(tool, build, app_id, extra)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
