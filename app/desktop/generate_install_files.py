#!/usr/bin/env python3
"""Writes what the installed app carries beside its program: the desktop entry, the AppStream
metadata, the compressed manual page and change log, and the package's description (the
metadata's, as plain text).

The name and the one-line summary come from the app's own text catalogue (appTitle and
authTagline), in every language it has, so that a launcher or a software centre says what the
app's sign-in screen says. The catalogue is read and checked by its own generator.
"""

import argparse
import contextlib
import datetime
import email.utils
import gzip
import io
import os
import sys
import textwrap
from xml.sax.saxutils import escape, quoteattr

# The desktop entry's and the icon's name: the window's desktop file name, and the entry that
# handles lyrette:// links (an AppImage registers one of the same name).
APP_ID = "app.lyrette"
# AppStream's id wants a reverse domain of three parts or more; <launchable> names the entry.
COMPONENT_ID = "app.lyrette.lyrette"
SCHEME_MIME_TYPE = "x-scheme-handler/lyrette"
CATEGORIES = ["Network", "InstantMessaging"]
# What a launcher's search finds it by beyond its name and comment.
KEYWORDS = ["music", "mail", "letter", "friends", "share", "song", "album", "playlist"]

DESCRIPTION = [
    "Lyrette is music mail between friends. A letter is one track or album from a streaming "
    "service, with a short note and a vibe if you like. Letters arrive in conversations, one "
    "per friend, and every letter you receive stays in your library.",
    [
        "React to a letter with listened, like it or love it, and reply with a few words",
        "Search your library by track, artist or friend, and archive what you are done with",
        "Open a track in the streaming app or web site of your choice",
        "Make friends through invite links and QR codes",
        "Report and block people and letters that break the rules",
    ],
    "Lyrette comes in a light and a dark style, follows the desktop's reduced-motion "
    "setting, and works with the keyboard as well as with the pointer.",
]


def catalogue_texts(catalog_dir):
    """{locale: (name, summary)} from every app_<locale>.arb, English first."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "core", "l10n"))
    import generate_catalog as catalog

    paths = [os.path.join(catalog_dir, n) for n in os.listdir(catalog_dir)
             if n.startswith("app_") and n.endswith(".arb")]
    # Its notes on the translations were shown when the catalogue itself was compiled.
    with contextlib.redirect_stderr(io.StringIO()):
        _, _, files = catalog.load(paths)
    by_locale = {f.locale: f for f in files}

    def text(f, key):
        # A regional catalogue falls back on its language's for what it leaves out.
        while key not in f.messages:
            f = by_locale[f.parent]
        nodes = f.messages[key]
        if any(node[0] != "text" for node in nodes):
            raise catalog.CatalogError(f"{f.path}: '{key}' must be plain text here")
        return "".join(node[1] for node in nodes)

    return {f.locale: (text(f, "appTitle"), text(f, "authTagline")) for f in files}


def desktop_locale(locale):
    """The catalogue's locale as the desktop entry and AppStream write it (sr_Latn: sr@latin)."""
    language, _, rest = locale.partition("_")
    return f"{language}@latin" if rest == "Latn" else locale


def desktop_value(text):
    """A value of a desktop entry's string key: one line, its backslashes escaped."""
    if any(c in text for c in "\n\r\t"):
        raise ValueError(f"a desktop entry value is one line: {text!r}")
    return text.replace("\\", "\\\\")


def desktop_entry(texts, program):
    name, summary = texts["en"]
    lines = ["[Desktop Entry]", "Type=Application", f"Name={desktop_value(name)}"]
    lines += [f"Name[{desktop_locale(l)}]={desktop_value(n)}"
              for l, (n, _) in texts.items() if l != "en" and n != name]
    lines.append(f"Comment={desktop_value(summary)}")
    lines += [f"Comment[{desktop_locale(l)}]={desktop_value(s)}"
              for l, (_, s) in texts.items() if l != "en"]
    lines += [
        f"Icon={APP_ID}",
        f"Exec={program} %u",
        f"TryExec={program}",
        "Terminal=false",
        f"Categories={';'.join(CATEGORIES)};",
        f"Keywords={';'.join(KEYWORDS)};",
        f"MimeType={SCHEME_MIME_TYPE};",
        # Qt names the window's class after the application name.
        f"StartupWMClass={program}",
    ]
    return "\n".join(lines) + "\n"


def read_screenshots(path):
    """[(picture name, caption)] of the screenshots list: one tab-separated row each."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            picture, caption = line.split("\t")
            rows.append((picture, caption))
    return rows


def metainfo(texts, version, date, homepage, screenshots_url, screenshots, license_id):
    name, summary = texts["en"]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<component type="desktop-application">',
           f"  <id>{COMPONENT_ID}</id>",
           "  <metadata_license>CC0-1.0</metadata_license>",
           f"  <project_license>{escape(license_id)}</project_license>",
           f"  <name>{escape(name)}</name>"]
    out += [f"  <name xml:lang={quoteattr(desktop_locale(l))}>{escape(n)}</name>"
            for l, (n, _) in texts.items() if l != "en" and n != name]
    out.append(f"  <summary>{escape(summary)}</summary>")
    out += [f"  <summary xml:lang={quoteattr(desktop_locale(l))}>{escape(s)}</summary>"
            for l, (_, s) in texts.items() if l != "en"]
    out.append(f"  <developer_name>{escape(name)}</developer_name>")
    out.append("  <description>")
    for part in DESCRIPTION:
        if isinstance(part, str):
            out.append(f"    <p>{escape(part)}</p>")
        else:
            out.append("    <ul>")
            out += [f"      <li>{escape(item)}</li>" for item in part]
            out.append("    </ul>")
    out.append("  </description>")
    out += [f'  <launchable type="desktop-id">{APP_ID}.desktop</launchable>',
            f'  <icon type="stock">{APP_ID}</icon>',
            f'  <url type="homepage">{escape(homepage)}</url>',
            "  <categories>"]
    out += [f"    <category>{c}</category>" for c in CATEGORIES]
    out += ["  </categories>",
            "  <provides>",
            "    <binary>lyrette</binary>",
            f"    <mediatype>{SCHEME_MIME_TYPE}</mediatype>",
            "  </provides>",
            "  <supports>",
            "    <control>pointing</control>",
            "    <control>keyboard</control>",
            "  </supports>",
            '  <content_rating type="oars-1.1">',
            # Notes between friends, with reports and blocks; names and pictures are shown
            # to friends.
            '    <content_attribute id="social-chat">moderate</content_attribute>',
            '    <content_attribute id="social-info">intense</content_attribute>',
            '    <content_attribute id="social-contacts">intense</content_attribute>',
            "  </content_rating>",
            "  <screenshots>"]
    for index, (picture, caption) in enumerate(screenshots):
        kind = ' type="default"' if index == 0 else ""
        out += [f"    <screenshot{kind}>",
                f"      <caption>{escape(caption)}</caption>",
                f"      <image>{escape(screenshots_url)}/{escape(picture)}.png</image>",
                "    </screenshot>"]
    out += ["  </screenshots>",
            "  <releases>",
            f'    <release version="{escape(version)}" date="{escape(date)}">',
            f"      <description><p>{escape(RELEASE_NOTES)}</p></description>",
            "    </release>",
            "  </releases>",
            "</component>"]
    return "\n".join(out) + "\n"


RELEASE_NOTES = "The first release."


def package_description(summary):
    """The summary line, then the description as plain text: paragraphs and a bulleted list."""
    blocks = []
    for part in DESCRIPTION:
        if isinstance(part, str):
            blocks.append(textwrap.fill(part, 72))
        else:
            # Indented, so that the package's description shows them as a list as they are.
            blocks.append("\n".join(textwrap.fill(item, 72, initial_indent=" * ",
                                                   subsequent_indent="   ") for item in part))
    return summary + "\n" + "\n\n".join(blocks) + "\n"


def changelog(version, revision, date, maintainer):
    """The Debian change log of this version, in its own format."""
    day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
    return (f"lyrette ({version}-{revision}) unstable; urgency=medium\n\n"
            f"  * {RELEASE_NOTES}\n\n"
            f" -- {maintainer}  {email.utils.format_datetime(day)}\n")


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_compressed(path, text):
    # No time stamp and no name inside, so that the same text makes the same file.
    with open(path, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw,
                                                compresslevel=9, mtime=0) as f:
        f.write(text.encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--catalog-dir", required=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--release-date", required=True)
    parser.add_argument("--homepage", required=True)
    parser.add_argument("--screenshots-url", required=True)
    parser.add_argument("--screenshots", required=True, help="the list of screenshots")
    parser.add_argument("--license", required=True, help="SPDX expression of the app's licence")
    parser.add_argument("--revision", required=True, help="the package's build number")
    parser.add_argument("--maintainer", required=True, help="name <address>")
    parser.add_argument("--man-page", required=True, help="the manual page to compress")
    args = parser.parse_args()
    try:
        texts = catalogue_texts(args.catalog_dir)
        entry = desktop_entry(texts, args.program)
    except Exception as e:  # the catalogue's own errors name the file and the key
        print(f"error: {e}", file=sys.stderr)
        return 1
    os.makedirs(args.out_dir, exist_ok=True)
    write(os.path.join(args.out_dir, f"{APP_ID}.desktop"), entry)
    write(os.path.join(args.out_dir, f"{COMPONENT_ID}.metainfo.xml"),
                     metainfo(texts, args.version, args.release_date, args.homepage,
                              args.screenshots_url.rstrip("/"),
                              read_screenshots(args.screenshots), args.license))
    write(os.path.join(args.out_dir, "description.txt"), package_description(texts["en"][1]))
    write_compressed(os.path.join(args.out_dir, "changelog.Debian.gz"),
                     changelog(args.version, args.revision, args.release_date, args.maintainer))
    with open(args.man_page, encoding="utf-8") as f:
        write_compressed(os.path.join(args.out_dir, "lyrette.1.gz"), f.read())
    return 0


if __name__ == "__main__":
    sys.exit(main())
