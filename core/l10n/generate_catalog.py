#!/usr/bin/env python3
"""Checks the app's .arb text files and compiles them into C++.

Every file is one JSON object: "@@locale", then each key with its ICU message text and, in
the English template, an "@key" entry with its description and placeholders. The build stops
on the first file that breaks a rule, naming the file and the key, so a missing or malformed
translation never reaches a running app.

Output: <out>/<base>.h and .cpp (the catalogue class with one accessor per key and the compiled
message tables) and <base>_object.h and .cpp (the QObject that QML reads the texts through).
"""

import argparse
import json
import os
import re
import sys

TEMPLATE_LOCALE = "en"

# The plural categories each supported language's messages must give (besides an explicit
# zero, which any message may add). Languages outside this table get no catalogue.
PLURAL_FORMS = {
    "en": ["one", "other"], "de": ["one", "other"], "es": ["one", "other"],
    "fr": ["one", "other"], "hu": ["one", "other"], "it": ["one", "other"],
    "tr": ["one", "other"], "pt_PT": ["one", "other"], "pt": ["one", "other"],
    "bg": ["one", "other"], "el": ["one", "other"], "nl": ["one", "other"],
    "cs": ["one", "few", "many", "other"], "uk": ["one", "few", "many", "other"],
    "pl": ["one", "few", "many", "other"], "ru": ["one", "few", "many", "other"],
    "ro": ["one", "few", "other"], "sr": ["one", "few", "other"],
    "sr_Latn": ["one", "few", "other"],
}

# Languages whose "one" category holds other whole numbers than 1 (21 in Russian, 0 in
# French): there a "one" form has to write the number, not a literal "1". True where the
# extra number is 0 alone, which an explicit zero form takes first.
ONE_HOLDS_MORE = {"fr": True, "pt": True, "ru": False, "uk": False, "sr": False,
                  "sr_Latn": False}

# Exact-value selectors stand for the forms the runtime picks for exactly 0, 1 and 2.
EXACT_FORMS = {"=0": "zero", "=1": "one", "=2": "two"}
PLURAL_KEYWORDS = {"zero", "one", "two", "few", "many", "other"}
ARG_TYPES = {"int": "integer", "num": "integer", "String": "text", "Object": "text",
             "DateTime": "date"}
# Members of the QML object that no key may shadow.
RESERVED_KEYS = {"catalog", "localeName", "objectName", "parent", "destroyed", "deleteLater"}
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
    "class", "const", "continue", "default", "delete", "do", "double", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "noexcept", "not", "operator", "or",
    "private", "protected", "public", "register", "return", "short", "signed", "sizeof",
    "static", "struct", "switch", "template", "this", "throw", "true", "try", "typedef",
    "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while",
}
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


class CatalogError(Exception):
    pass


# --- ICU message syntax -------------------------------------------------------------------
# Nodes: ("text", s), ("arg", name), ("pound",), ("plural", name, [(form, nodes)]),
# ("select", name, [(case, nodes)]).


class MessageParser:
    def __init__(self, source):
        self.s = source
        self.i = 0

    def fail(self, what):
        raise CatalogError(f"{what} at offset {self.i} of {self.s!r}")

    def parse(self):
        nodes = self.message(in_plural=False)
        if self.i != len(self.s):
            self.fail("unbalanced '}'")
        return nodes

    def message(self, in_plural):
        nodes, text = [], []

        def flush():
            if text:
                nodes.append(("text", "".join(text)))
                text.clear()

        while self.i < len(self.s):
            c = self.s[self.i]
            if c == "}":
                break
            if c == "{":
                flush()
                nodes.append(self.argument())
            elif c == "#" and in_plural:
                flush()
                nodes.append(("pound",))
                self.i += 1
            elif c == "'":
                text.append(self.apostrophe(in_plural))
            else:
                text.append(c)
                self.i += 1
        flush()
        return nodes

    def apostrophe(self, in_plural):
        """ICU quoting: '' is one apostrophe; an apostrophe before a syntax character quotes
        up to the next lone apostrophe; any other apostrophe is itself ("Couldn't")."""
        after = self.s[self.i + 1:self.i + 2]
        if after == "'":
            self.i += 2
            return "'"
        if not (after in ("{", "}") or (after == "#" and in_plural)):
            self.i += 1
            return "'"
        self.i += 1
        quoted = []
        while True:
            if self.i >= len(self.s):
                self.fail("unterminated quoted text")
            if self.s[self.i] == "'":
                if self.s[self.i + 1:self.i + 2] == "'":
                    quoted.append("'")
                    self.i += 2
                    continue
                self.i += 1
                return "".join(quoted)
            quoted.append(self.s[self.i])
            self.i += 1

    def skip_space(self):
        while self.i < len(self.s) and self.s[self.i].isspace():
            self.i += 1

    def word(self, what):
        self.skip_space()
        m = IDENTIFIER.match(self.s, self.i)
        if not m:
            self.fail(f"expected {what}")
        self.i = m.end()
        return m.group(0)

    def expect(self, char):
        self.skip_space()
        if self.i >= len(self.s) or self.s[self.i] != char:
            self.fail(f"expected '{char}'")
        self.i += 1

    def argument(self):
        self.i += 1  # '{'
        name = self.word("an argument name")
        self.skip_space()
        if self.i < len(self.s) and self.s[self.i] == "}":
            self.i += 1
            return ("arg", name)
        self.expect(",")
        kind = self.word("an argument type")
        if kind not in ("plural", "select"):
            self.fail(f"unsupported argument type '{kind}' of '{name}'")
        self.expect(",")
        branches, seen = [], set()
        while True:
            self.skip_space()
            if self.i >= len(self.s):
                self.fail(f"unterminated {kind} of '{name}'")
            if self.s[self.i] == "}":
                self.i += 1
                break
            if kind == "plural" and self.s[self.i] == "=":
                m = re.compile(r"=\d+").match(self.s, self.i)
                if not m:
                    self.fail("expected an exact value after '='")
                self.i = m.end()
                selector = m.group(0)
                if selector not in EXACT_FORMS:
                    self.fail(f"exact plural value '{selector}' is not supported")
                selector = EXACT_FORMS[selector]
            else:
                selector = self.word(f"a {kind} case")
                if kind == "plural" and selector not in PLURAL_KEYWORDS:
                    self.fail(f"'{selector}' is not a plural category")
                if kind == "plural" and selector.startswith("offset"):
                    self.fail("plural offsets are not supported")
            if selector in seen:
                self.fail(f"{kind} case '{selector}' of '{name}' appears twice")
            seen.add(selector)
            self.expect("{")
            body = self.message(in_plural=(kind == "plural"))
            if self.i >= len(self.s):
                self.fail(f"unterminated case '{selector}'")
            self.i += 1  # '}'
            branches.append((selector, body))
        if "other" not in seen:
            self.fail(f"{kind} of '{name}' has no 'other' case")
        return (kind, name, branches)


def walk(nodes):
    for node in nodes:
        yield node
        if node[0] in ("plural", "select"):
            for _, body in node[2]:
                yield from walk(body)


def used_arguments(nodes):
    return {node[1] for node in walk(nodes) if node[0] in ("arg", "plural", "select")}


def selectors(nodes):
    """Each plural or select of a message: (kind, argument) -> set of its case names."""
    found = {}
    for node in walk(nodes):
        if node[0] in ("plural", "select"):
            found.setdefault((node[0], node[1]), set()).update(c for c, _ in node[2])
    return found


# --- Files --------------------------------------------------------------------------------


def no_duplicates(pairs):
    obj = {}
    for key, value in pairs:
        if key in obj:
            raise CatalogError(f"key '{key}' appears twice")
        obj[key] = value
    return obj


class LocaleFile:
    def __init__(self, path):
        self.path = path
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f, object_pairs_hook=no_duplicates)
        except (ValueError, CatalogError) as e:
            raise CatalogError(f"{path}: not a valid .arb file: {e}")
        if not isinstance(data, dict):
            raise CatalogError(f"{path}: not a JSON object")
        stem = os.path.basename(path)[len("app_"):-len(".arb")]
        self.locale = data.get("@@locale", stem)
        if self.locale != stem:
            raise CatalogError(f"{path}: \"@@locale\" is '{self.locale}' but the file name says '{stem}'")
        if self.locale not in PLURAL_FORMS:
            raise CatalogError(f"{path}: '{self.locale}' is not one of the app's languages")
        self.messages, self.meta = {}, {}
        for key, value in data.items():
            if key.startswith("@@"):
                continue
            if key.startswith("@"):
                self.meta[key[1:]] = value
                continue
            if not IDENTIFIER.fullmatch(key) or key in RESERVED_KEYS:
                raise CatalogError(f"{path}: '{key}' is not a valid key name")
            if not isinstance(value, str):
                raise CatalogError(f"{path}: '{key}' is not a text")
            try:
                self.messages[key] = MessageParser(value).parse()
            except CatalogError as e:
                raise CatalogError(f"{path}: '{key}': {e}")
        for key in self.meta:
            if key not in self.messages:
                raise CatalogError(f"{path}: '@{key}' describes no key")

    @property
    def parent(self):
        return self.locale.split("_")[0] if "_" in self.locale else None


def placeholders_of(locale_file, key):
    """The declared placeholders of a key, in order: [(name, type, skeleton)]."""
    meta = locale_file.meta.get(key, {})
    if not isinstance(meta, dict):
        raise CatalogError(f"{locale_file.path}: '@{key}' is not an object")
    result = []
    declared = meta.get("placeholders", {})
    if not isinstance(declared, dict):
        raise CatalogError(f"{locale_file.path}: placeholders of '{key}' are not an object")
    for name, info in declared.items():
        if not IDENTIFIER.fullmatch(name):
            raise CatalogError(f"{locale_file.path}: '{key}': bad placeholder name '{name}'")
        info = info if isinstance(info, dict) else {}
        type_name = info.get("type", "String")
        if type_name not in ARG_TYPES:
            raise CatalogError(
                f"{locale_file.path}: '{key}': placeholder '{name}' has unsupported type '{type_name}'")
        kind = ARG_TYPES[type_name]
        skeleton = info.get("format") if kind == "date" else None
        if kind == "date" and not (isinstance(skeleton, str) and skeleton.isalpha()):
            raise CatalogError(
                f"{locale_file.path}: '{key}': date placeholder '{name}' needs a skeleton as \"format\"")
        result.append((name, kind, skeleton))
    return result


def check_template(en):
    signatures = {}
    for key, nodes in en.messages.items():
        meta = en.meta.get(key)
        if not isinstance(meta, dict) or not isinstance(meta.get("description"), str):
            raise CatalogError(f"{en.path}: '{key}' has no \"@{key}\" entry with a description")
        placeholders = placeholders_of(en, key)
        names = [p[0] for p in placeholders]
        used = used_arguments(nodes)
        if set(names) != used:
            raise CatalogError(
                f"{en.path}: '{key}' uses {sorted(used)} but declares {sorted(names)}")
        kinds = {p[0]: p[1] for p in placeholders}
        check_selector_types(en, key, nodes, kinds)
        for (kind, name), cases in selectors(nodes).items():
            if kind == "plural":
                check_plural_forms(en, key, name, cases, cases)
        signatures[key] = placeholders
    return signatures


def check_one_forms(f, key, nodes):
    if f.locale not in ONE_HOLDS_MORE:
        return
    for node in walk(nodes):
        if node[0] != "plural":
            continue
        if ONE_HOLDS_MORE[f.locale] and any(case == "zero" for case, _ in node[2]):
            continue
        for case, body in node[2]:
            writes_count = any(n[0] == "pound" or (n[0] == "arg" and n[1] == node[1])
                               for n in walk(body))
            if case == "one" and not writes_count:
                raise CatalogError(f"{f.path}: '{key}': the one form of '{node[1]}' also serves "
                                   f"other counts in {f.locale}, so it must write the number")


def check_selector_types(f, key, nodes, kinds):
    for (kind, name), _ in selectors(nodes).items():
        want = "integer" if kind == "plural" else "text"
        if kinds.get(name) != want:
            raise CatalogError(f"{f.path}: '{key}': the {kind} argument '{name}' must be "
                               f"{'an int' if want == 'integer' else 'a String'}")


def check_translation(f, en, signatures, parent):
    for key, nodes in f.messages.items():
        if key not in en.messages:
            raise CatalogError(f"{f.path}: '{key}' is not an English key")
        template = en.messages[key]
        names = {p[0] for p in signatures[key]}
        extra = used_arguments(nodes) - names
        if extra:
            raise CatalogError(f"{f.path}: '{key}' uses unknown placeholders {sorted(extra)}")
        missing = used_arguments(template) - used_arguments(nodes)
        if missing:
            # Allowed (a language may leave a name out), but worth a look in review.
            print(f"note: {f.path}: '{key}' leaves out {sorted(missing)}", file=sys.stderr)
        mine, theirs = selectors(nodes), selectors(template)
        if set(mine) != set(theirs):
            raise CatalogError(f"{f.path}: '{key}' must choose by the same arguments as English")
        for (kind, name), cases in theirs.items():
            got = mine[(kind, name)]
            if kind == "select":
                if got != cases:
                    raise CatalogError(f"{f.path}: '{key}': select '{name}' must have the cases "
                                       f"{sorted(cases)}, has {sorted(got)}")
            else:
                check_plural_forms(f, key, name, got, cases)
        check_one_forms(f, key, nodes)
    for key, meta in f.meta.items():
        if isinstance(meta, dict) and "placeholders" in meta and placeholders_of(f, key) != signatures[key]:
            raise CatalogError(f"{f.path}: '{key}' declares other placeholders than English")
    for key in en.messages:
        if key not in f.messages and (parent is None or key not in parent.messages):
            raise CatalogError(f"{f.path}: key '{key}' is missing")


def check_plural_forms(f, key, name, got, english):
    needed = set(PLURAL_FORMS[f.locale])
    allowed = needed | {"zero"}
    required = {"other"}
    if "zero" in english:
        required.add("zero")
    if "one" in english:
        required |= needed
    if not required <= got or not got <= allowed:
        raise CatalogError(
            f"{f.path}: '{key}': plural '{name}' has the forms {sorted(got)}; "
            f"{f.locale} needs {sorted(required)} and allows {sorted(allowed)}")


def load(paths):
    files = {}
    for path in sorted(paths):
        name = os.path.basename(path)
        if not (name.startswith("app_") and name.endswith(".arb")):
            raise CatalogError(f"{path}: catalogue files are named app_<locale>.arb")
        f = LocaleFile(path)
        files[f.locale] = f
    if TEMPLATE_LOCALE not in files:
        raise CatalogError(f"no app_{TEMPLATE_LOCALE}.arb among {sorted(paths)}")
    en = files[TEMPLATE_LOCALE]
    signatures = check_template(en)
    for locale, f in files.items():
        if locale == TEMPLATE_LOCALE:
            continue
        parent = None
        if f.parent:
            if f.parent not in files:
                raise CatalogError(f"{f.path}: needs app_{f.parent}.arb to fall back on")
            parent = files[f.parent]
        check_translation(f, en, signatures, parent)
    # English first (the fallback of every resolution), then by locale name.
    order = [TEMPLATE_LOCALE] + sorted(l for l in files if l != TEMPLATE_LOCALE)
    return en, signatures, [files[l] for l in order]


# --- C++ ------------------------------------------------------------------------------------


def u16(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code > 0xFFFF:
            out.append(f"\\U{code:08X}")
        else:
            out.append(f"\\u{code:04X}")
    return 'u"' + "".join(out) + '"'


def cpp_name(name):
    return name + "_" if name in CPP_KEYWORDS else name


class Emitter:
    def __init__(self):
        self.lines = []
        self.counter = 0

    def fresh(self, prefix):
        self.counter += 1
        return f"{prefix}{self.counter}"

    def segments(self, nodes, arg_index):
        """Emits the arrays for nodes (children first); returns (array name, count)."""
        entries = []
        for node in nodes:
            if node[0] == "text":
                entries.append(f"{{Kind::literal, -1, {u16(node[1])}, nullptr, 0}}")
            elif node[0] == "arg":
                entries.append(f"{{Kind::argument, {arg_index[node[1]]}, nullptr, nullptr, 0}}")
            elif node[0] == "pound":
                entries.append("{Kind::pound, -1, nullptr, nullptr, 0}")
            else:
                branches = []
                for case, body in node[2]:
                    seg, count = self.segments(body, arg_index)
                    branches.append(f"{{{u16(case)}, {seg}, {count}}}")
                name = self.fresh("b")
                self.lines.append(f"const Branch {name}[] = {{{', '.join(branches)}}};")
                kind = "Kind::plural" if node[0] == "plural" else "Kind::select"
                entries.append(f"{{{kind}, {arg_index[node[1]]}, nullptr, {name}, {len(branches)}}}")
        if not entries:
            return "nullptr", 0
        name = self.fresh("s")
        self.lines.append(f"const Segment {name}[] = {{{', '.join(entries)}}};")
        return name, len(entries)


def cpp_type(kind):
    return {"integer": "int", "text": "const QString&", "date": "const QDateTime&"}[kind]


def signature(key, placeholders):
    params = ", ".join(f"{cpp_type(k)} {cpp_name(n)}" for n, k, _ in placeholders)
    return f"QString {cpp_name(key)}({params}) const"


def generate(en, signatures, files, out_dir, base, class_name, namespace, include_prefix):
    keys = list(en.messages)
    header, source = f"{base}.h", f"{base}.cpp"
    include = f"{include_prefix}/{header}" if include_prefix else header

    h = ["// Generated from the .arb files; edit those, not this.", "#pragma once", "",
         '#include "core/l10n/catalog_base.h"', "", "#include <QDateTime>",
         "#include <QList>", "#include <QLocale>", "#include <QString>", "",
         f"namespace {namespace} {{", "",
         f"// The texts of one language; every key is answered in every language.",
         f"class {class_name} final : public ::lyrette::l10n::CatalogBase {{", " public:",
         "  // The catalogue for a locale; throws std::invalid_argument for an unsupported one.",
         f"  static const {class_name}& lookup(const QLocale& locale);",
         "  static bool isSupported(const QLocale& locale);",
         "  // The locales with a catalogue, English first.",
         "  static QList<QLocale> supportedLocales();",
         f"  // Every catalogue, in the order of supportedLocales.",
         f"  static QList<const {class_name}*> all();", ""]
    for key in keys:
        h.append(f"  {signature(key, signatures[key])};")
    h += ["", " private:", f"  using CatalogBase::CatalogBase;", "};", "",
          f"}}  // namespace {namespace}", ""]

    em = Emitter()
    tables = []
    for f in files:
        entries = []
        for key in keys:
            arg_index = {p[0]: i for i, p in enumerate(signatures[key])}
            if key in f.messages:
                seg, count = em.segments(f.messages[key], arg_index)
                entries.append(f"{{{seg}, {count}}}")
            else:
                entries.append("{nullptr, -1}")  # taken from the parent language
        table = f"messages_{f.locale}"
        em.lines.append(f"const Message {table}[] = {{\n  " + ",\n  ".join(entries) + "};")
        tables.append((f, table))

    info_lines = []
    for i, key in enumerate(keys):
        if signatures[key]:
            items = ", ".join(
                f"{{{u16(n)}, ArgType::{k}, {u16(s) if s else 'nullptr'}}}" for n, k, s in signatures[key])
            info_lines.append(f"const Placeholder placeholders{i}[] = {{{items}}};")
    key_infos = ",\n  ".join(
        f"{{\"{key}\", {'placeholders' + str(i) if signatures[key] else 'nullptr'}, {len(signatures[key])}}}"
        for i, key in enumerate(keys))

    c = ["// Generated from the .arb files; edit those, not this.", f'#include "{include}"', "",
         '#include "core/l10n/catalog_lookup.h"', "",
         "namespace {", "", "using namespace ::lyrette::l10n;", "using Kind = SegmentKind;", ""]
    c += em.lines + info_lines
    c.append(f"const KeyInfo keyInfos[] = {{\n  {key_infos}}};")
    c.append("")
    by_locale = {f.locale: table for f, table in tables}
    for f, table in tables:
        parent = f"&data_{f.parent}" if f.parent else "nullptr"
        c.append(f"const CatalogData data_{f.locale}{{\"{f.locale}\", {table}, keyInfos, "
                 f"{len(keys)}, {parent}}};")
    c += ["", "}  // namespace", "", f"namespace {namespace} {{", ""]
    c.append(f"QList<const {class_name}*> {class_name}::all() {{")
    c.append(f"  static const {class_name} catalogs[] = {{" +
             ", ".join(f"{class_name}(data_{f.locale})" for f, _ in tables) + "};")
    c.append(f"  QList<const {class_name}*> list;")
    c.append("  for (const auto& catalog : catalogs) list.append(&catalog);")
    c.append("  return list;")
    c.append("}")
    c += ["", f"static QList<const ::lyrette::l10n::CatalogBase*> bases() {{",
          "  QList<const ::lyrette::l10n::CatalogBase*> list;",
          f"  for (const auto* catalog : {class_name}::all()) list.append(catalog);",
          "  return list;", "}", "",
          f"const {class_name}& {class_name}::lookup(const QLocale& locale) {{",
          f"  return static_cast<const {class_name}&>(",
          f"      ::lyrette::l10n::lookupCatalog(locale, bases(), \"{class_name}\"));", "}", "",
          f"bool {class_name}::isSupported(const QLocale& locale) {{",
          "  return ::lyrette::l10n::supportsLanguageOf(locale, bases());", "}", "",
          f"QList<QLocale> {class_name}::supportedLocales() {{",
          "  return ::lyrette::l10n::localesOf(bases());", "}", ""]
    for i, key in enumerate(keys):
        c.append(f"{signature(key, signatures[key]).replace(cpp_name(key) + '(', class_name + '::' + cpp_name(key) + '(', 1)} {{")
        if signatures[key]:
            args = ", ".join(f"::lyrette::l10n::MessageArg({cpp_name(n)})" for n, _, _ in signatures[key])
            c.append(f"  return format({i}, {{{args}}});")
        else:
            c.append(f"  return text({i});")
        c.append("}")
    c += ["", f"}}  // namespace {namespace}", ""]

    obj_class = f"{class_name}Object"
    oh = ["// Generated from the .arb files; edit those, not this.", "#pragma once", "",
          f'#include "{include}"', "", "#include <QObject>", "",
          f"namespace {namespace} {{", "",
          "// One language's texts for QML: every plain key is a property, every message an",
          "// invokable method. A change of language hands QML another object, so that bindings",
          "// that call a message are evaluated again too.",
          f"class {obj_class} : public QObject {{", "  Q_OBJECT",
          "  Q_PROPERTY(QString localeName READ localeName CONSTANT)"]
    for key in keys:
        if not signatures[key]:
            oh.append(f"  Q_PROPERTY(QString {key} READ {cpp_name(key)} CONSTANT)")
    oh += ["", " public:",
           f"  explicit {obj_class}(const {class_name}& catalog, QObject* parent = nullptr)",
           "      : QObject(parent), _catalog(&catalog) {}", "",
           f"  const {class_name}& catalog() const {{ return *_catalog; }}",
           "  QString localeName() const { return _catalog->localeName(); }"]
    for key in keys:
        params = ", ".join(cpp_name(n) for n, _, _ in signatures[key])
        invokable = "Q_INVOKABLE " if signatures[key] else ""
        oh.append(f"  {invokable}{signature(key, signatures[key])} {{ return _catalog->{cpp_name(key)}({params}); }}")
    oh += ["", " private:",
           f"  const {class_name}* _catalog;", "};", "", f"}}  // namespace {namespace}", ""]

    os.makedirs(out_dir, exist_ok=True)
    write(os.path.join(out_dir, header), "\n".join(h))
    write(os.path.join(out_dir, source), "\n".join(c))
    write(os.path.join(out_dir, f"{base}_object.h"), "\n".join(oh))


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("arb_files", nargs="+", help="every app_<locale>.arb of the catalogue")
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--base", default="app_localizations")
    parser.add_argument("--class-name", default="AppLocalizations")
    parser.add_argument("--namespace", default="lyrette")
    parser.add_argument("--include-prefix", default="")
    args = parser.parse_args()
    try:
        en, signatures, files = load(args.arb_files)
    except CatalogError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    generate(en, signatures, files, args.out_dir, args.base, args.class_name, args.namespace,
             args.include_prefix)
    return 0


if __name__ == "__main__":
    sys.exit(main())
