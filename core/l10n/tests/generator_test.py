#!/usr/bin/env python3
"""The catalogue generator refuses every broken catalogue, naming the file and the key."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "generate_catalog.py")
sys.path.insert(0, os.path.dirname(GENERATOR))
import generate_catalog  # noqa: E402

EN = {
    "@@locale": "en",
    "title": "Lyrette",
    "@title": {"description": "Product name."},
    "tracks": "{count, plural, one{{count} track} other{{count} tracks}}",
    "@tracks": {"description": "Track count.", "placeholders": {"count": {"type": "int"}}},
    "joined": "{used, plural, =0{Nobody yet} other{{used} joined}}, no limit",
    "@joined": {"description": "Uses.", "placeholders": {"used": {"type": "int"}}},
    "finding": "{kind, select, album{Finding the album} other{Finding the track}}",
    "@finding": {"description": "Kind.", "placeholders": {"kind": {"type": "String"}}},
    "blockTitle": "Block {person}?",
    "@blockTitle": {"description": "Person.", "placeholders": {"person": {"type": "String"}}},
}
RU = {
    "@@locale": "ru",
    "title": "Lyrette",
    "tracks": "{count, plural, one{{count} трек} few{{count} трека} many{{count} треков} other{{count} трека}}",
    "joined": "{used, plural, =0{Пока никто} other{{used}}}, без лимита",
    "finding": "{kind, select, album{Ищем альбом} other{Ищем трек}}",
    "blockTitle": "Заблокировать?",
}


def changed(base, **changes):
    result = dict(base)
    for key, value in changes.items():
        if value is None:
            result.pop(key, None)
        else:
            result[key] = value
    return result


def write_files(arb_dir, files):
    for name, content in files.items():
        with open(os.path.join(arb_dir, f"app_{name}.arb"), "w", encoding="utf-8") as f:
            f.write(content if isinstance(content, str) else json.dumps(content, ensure_ascii=False))
    return [os.path.join(arb_dir, name) for name in sorted(os.listdir(arb_dir))]


def check_error(files):
    """The generator's complaint about a catalogue, or None when it takes it."""
    with tempfile.TemporaryDirectory() as arb_dir:
        try:
            generate_catalog.load(write_files(arb_dir, files))
        except generate_catalog.CatalogError as e:
            return str(e)
    return None


def run_generator(files, read=None):
    with tempfile.TemporaryDirectory() as arb_dir, tempfile.TemporaryDirectory() as out_dir:
        paths = write_files(arb_dir, files)
        result = subprocess.run(
            [sys.executable, GENERATOR, "--out-dir", out_dir] + paths,
            capture_output=True, text=True)
        outputs = sorted(os.listdir(out_dir))
        if read:
            with open(os.path.join(out_dir, read), encoding="utf-8") as f:
                return result, f.read()
    return result, outputs


class GeneratorTest(unittest.TestCase):
    def test_a_sound_catalogue_compiles(self):
        result, outputs = run_generator({"en": EN, "ru": RU})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(outputs, ["app_localizations.cpp", "app_localizations.h",
                                   "app_localizations_object.h"])
        # Russian may leave the person's name out; the build says so without failing.
        self.assertIn("'blockTitle' leaves out ['person']", result.stderr)

    def test_apostrophes_follow_icu_quoting(self):
        cases = [
            ("Couldn't start", 'u"Couldn\'t start"'),
            ("Couldn''t start", 'u"Couldn\'t start"'),
            ("Type '{'name'}' here", 'u"Type {name} here"'),
        ]
        for text, literal in cases:
            with self.subTest(text):
                result, source = run_generator({"en": changed(EN, title=text)},
                                               read="app_localizations.cpp")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(literal, source)

    def test_broken_catalogues_stop_the_build(self):
        cases = [
            ("a key missing in a language",
             {"en": EN, "ru": changed(RU, finding=None)}, "app_ru.arb: key 'finding' is missing"),
            ("a plural form the language needs",
             {"en": EN, "ru": changed(RU, tracks="{count, plural, one{{count} трек} other{{count} трека}}")},
             "ru needs ['few', 'many', 'one', 'other']"),
            ("a plural form the language does not have",
             {"en": changed(EN, tracks="{count, plural, one{# track} few{# tracks} other{# tracks}}")},
             "en needs ['one', 'other'] and allows ['one', 'other', 'zero']"),
            ("the explicit zero form of the English message",
             {"en": EN, "ru": changed(RU, joined="{used, plural, other{{used}}}")},
             "'joined': plural 'used' has the forms ['other']"),
            ("a literal one form where one also means 21",
             {"en": EN, "ru": changed(RU, tracks="{count, plural, one{1 трек} few{{count} трека} many{{count} треков} other{{count} трека}}")},
             "the one form of 'count' also serves other counts in ru"),
            ("an unknown placeholder",
             {"en": EN, "ru": changed(RU, blockTitle="Заблокировать {name}?")},
             "'blockTitle' uses unknown placeholders ['name']"),
            ("other select cases than English",
             {"en": EN, "ru": changed(RU, finding="{kind, select, track{Трек} other{Альбом}}")},
             "select 'kind' must have the cases ['album', 'other']"),
            ("a plural instead of a select",
             {"en": EN, "ru": changed(RU, finding="{kind, plural, one{a} other{b}}")},
             "'finding' must choose by the same arguments as English"),
            ("an unclosed brace",
             {"en": changed(EN, title="Lyrette {")}, "expected an argument name"),
            ("an unbalanced brace",
             {"en": changed(EN, title="Lyrette }")}, "unbalanced '}'"),
            ("an unterminated quote",
             {"en": changed(EN, title="It'{s")}, "unterminated quoted text"),
            ("a key that the QML object uses itself",
             {"en": changed(EN, catalog="x", **{"@catalog": {"description": "x"}})},
             "'catalog' is not a valid key name"),
            ("a select without other",
             {"en": changed(EN, finding="{kind, select, album{A}}")}, "has no 'other' case"),
            ("an exact value other than 0, 1 or 2",
             {"en": changed(EN, tracks="{count, plural, =5{five} other{{count}}}")},
             "exact plural value '=5' is not supported"),
            ("a key without its description",
             {"en": changed(EN, **{"@title": None})}, "'title' has no \"@title\" entry"),
            ("a declared placeholder the text does not use",
             {"en": changed(EN, blockTitle="Block?")}, "'blockTitle' uses [] but declares ['person']"),
            ("a plural over a text argument",
             {"en": changed(EN, **{"@tracks": {"description": "x", "placeholders": {"count": {"type": "String"}}}})},
             "the plural argument 'count' must be an int"),
            ("a date without its skeleton",
             {"en": changed(EN, blockTitle="Until {person}",
                            **{"@blockTitle": {"description": "x", "placeholders": {"person": {"type": "DateTime"}}}})},
             "date placeholder 'person' needs a skeleton"),
            ("a key given twice",
             {"en": json.dumps(EN)[:-1] + ', "title": "Again"}'}, "key 'title' appears twice"),
            ("a language the app is not made for",
             {"en": EN, "ja": changed(RU, **{"@@locale": "ja"})}, "'ja' is not one of the app's languages"),
            ("a regional catalogue without its language",
             {"en": EN, "pt_PT": {"@@locale": "pt_PT", "title": "Lyrette"}}, "needs app_pt.arb to fall back on"),
            ("a file whose locale contradicts its name",
             {"en": EN, "ru": changed(RU, **{"@@locale": "uk"})}, "\"@@locale\" is 'uk' but the file name says 'ru'"),
            ("no English template",
             {"ru": RU}, "no app_en.arb among"),
        ]
        for name, files, message in cases:
            with self.subTest(name):
                self.assertIn(message, check_error(files) or "(accepted)")

    def test_a_refused_catalogue_fails_the_build_and_writes_nothing(self):
        result, outputs = run_generator({"en": EN, "ru": changed(RU, finding=None)})
        self.assertEqual(result.returncode, 1)
        self.assertIn("error: ", result.stderr)
        self.assertIn("app_ru.arb: key 'finding' is missing", result.stderr)
        self.assertEqual(outputs, [])


if __name__ == "__main__":
    unittest.main()
