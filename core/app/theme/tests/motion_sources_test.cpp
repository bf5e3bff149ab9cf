// Every animation written in QML asks whether motion is reduced (`Motion.reduced`), itself or
// through the Behavior, Transition or group it sits in; the few that the design keeps running
// under reduced motion are named here.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace lyrette {
namespace {

const QStringList kLeaves = {
    "NumberAnimation", "ColorAnimation",    "PropertyAnimation", "RotationAnimation",
    "SpringAnimation", "SmoothedAnimation", "Vector3dAnimation", "OpacityAnimator",
    "ScaleAnimator",   "XAnimator",         "YAnimator",         "RotationAnimator",
    "UniformAnimator", "AnchorAnimation",   "ParentAnimation",   "PathAnimation"};
const QStringList kContainers = {"Behavior", "Transition", "SequentialAnimation",
                                 "ParallelAnimation"};

// Animations that run in full under reduced motion by design: a file and the property of the
// Behavior they sit in.
struct Kept {
  QString file;
  QString property;
};
const std::vector<Kept> kKept = {
    // A cross-fading block still grows to its new content.
    {"core/widgets/layout/StateCrossfade.qml", "implicitHeight"},
    // Chip frames animate their own changes.
    {"core/widgets/search/ChipFrame.qml", "width"},
    {"core/widgets/search/ChipFrame.qml", "color"},
    {"core/widgets/search/ChipFrame.qml", "border.color"},
};

// The text with comments and string literals blanked out (offsets kept): a `Motion.` in a
// comment asks nothing, and QML inside a string is not this file's.
QString code(const QString& text) {
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar c = out[i];
    const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
    if (c == '/' && next == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (c == '/' && next == '*') {
      while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
        if (out[i] != '\n') out[i] = ' ';
        ++i;
      }
      if (i + 1 < out.size()) out[i] = out[i + 1] = ' ', ++i;
    } else if (c == '"' || c == '\'' || c == '`') {
      out[i] = ' ';
      for (++i; i < out.size() && out[i] != c; ++i) {
        if (out[i] == '\\' && i + 1 < out.size()) out[i++] = ' ';
        if (out[i] != '\n') out[i] = ' ';
      }
      if (i < out.size()) out[i] = ' ';
    }
  }
  return out;
}

struct Element {
  QString type;
  QString on;
  int line = 0;
  int parent = -1;
  // `Motion.` in the element's own bindings (not in the elements inside it).
  bool asks = false;
};

// The animation elements of a QML file that do not ask, as "line Type".
QStringList unasked(const QString& path, const QString& text) {
  static const QRegularExpression header(
      QStringLiteral(R"(([A-Z][A-Za-z0-9_]*)\s*(?:on\s+([A-Za-z_][\w.]*)\s*)?$)"));
  const QString src = code(text);
  std::vector<Element> elements;
  // Per open brace: the element it opens, or -1 for a block of script.
  std::vector<int> open;
  const auto owner = [&] {
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (*it >= 0) return *it;
    return -1;
  };
  int line = 1;
  for (qsizetype i = 0; i < src.size(); ++i) {
    const QChar c = src[i];
    if (c == '\n') ++line;
    if (c == '{') {
      const qsizetype from = std::max<qsizetype>(0, i - 80);
      const QString before = src.mid(from, i - from);
      const auto match = header.match(before);
      // A type name stands on its own: not the tail of a longer name or of a qualified one.
      const qsizetype at = match.hasMatch() ? match.capturedStart(1) : -1;
      const QChar ahead = at > 0 ? before[at - 1] : QChar(' ');
      if (at >= 0 && !ahead.isLetterOrNumber() && ahead != '.' && ahead != '_') {
        elements.push_back({match.captured(1), match.captured(2), line, owner()});
        open.push_back(int(elements.size()) - 1);
      } else {
        open.push_back(-1);
      }
    } else if (c == '}') {
      if (!open.empty()) open.pop_back();
    } else if (c == 'M' && src.mid(i, 7) == QStringLiteral("Motion.") &&
               (i == 0 || !src[i - 1].isLetterOrNumber())) {
      if (const int at = owner(); at >= 0) elements[at].asks = true;
    }
  }
  QStringList found;
  for (qsizetype index = 0; index < qsizetype(elements.size()); ++index) {
    const Element& leaf = elements[index];
    if (!kLeaves.contains(leaf.type)) continue;
    bool asked = leaf.asks;
    bool kept = false;
    for (int up = leaf.parent; !asked && up >= 0 && kContainers.contains(elements[up].type);
         up = elements[up].parent) {
      asked = elements[up].asks;
      for (const Kept& k : kKept)
        kept = kept ||
               (path == k.file && elements[up].type == "Behavior" && elements[up].on == k.property);
    }
    if (!asked && !kept) found << QStringLiteral("%1 %2").arg(leaf.line).arg(leaf.type);
  }
  return found;
}

TEST(MotionSources, TheCheckTellsAskingFromBareAnimations) {
  struct Case {
    const char* name;
    const char* qml;
    QStringList unasked;
  };
  const std::vector<Case> cases = {
      {"a bare animation", "Item {\n NumberAnimation { duration: 200 }\n}", {"2 NumberAnimation"}},
      {"one that asks", "Item { NumberAnimation { duration: Motion.reduced ? 0 : 200 } }", {}},
      {"a Behavior that asks",
       "Item { Behavior on x { enabled: !Motion.reduced\n"
       " NumberAnimation { duration: 200 } } }",
       {}},
      {"a Transition of a list",
       "Flow { add: Transition { enabled: !Motion.reduced\n"
       "  NumberAnimation { property: \"opacity\" } } }",
       {}},
      {"asking only in a comment",
       "Item {\n ColorAnimation { duration: 200 } // Motion.reduced\n}",
       {"2 ColorAnimation"}},
      {"asking only in a string",
       "Item {\n ColorAnimation { property: \"Motion.reduced\" }\n}",
       {"2 ColorAnimation"}},
      {"asking in a sibling",
       "Item { property bool r: Motion.reduced\n"
       " Behavior on y { NumberAnimation { duration: 200 } } }",
       {"2 NumberAnimation"}},
      {"a group asks for its animations",
       "Item { SequentialAnimation { running: !Motion.reduced\n"
       " NumberAnimation {} PauseAnimation {} NumberAnimation {} } }",
       {}},
      {"an animation inside a script block",
       "Item { function f() { if (a) {\n"
       " } }\n YAnimator { duration: 3 } }",
       {"3 YAnimator"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unasked("fixture.qml", QString::fromUtf8(c.qml)), c.unasked) << c.name;
  EXPECT_TRUE(unasked("core/widgets/layout/StateCrossfade.qml",
                      "Item { Behavior on implicitHeight { NumberAnimation {} } }")
                  .isEmpty())
      << "a kept one";
}

TEST(MotionSources, EveryAnimationOfTheViewsAsks) {
  const QString root = QString::fromLocal8Bit(qgetenv("LYRETTE_SOURCE_ROOT"));
  ASSERT_FALSE(root.isEmpty()) << "LYRETTE_SOURCE_ROOT names the source tree";
  QStringList problems;
  QStringList scanned;
  for (const char* folder : {"halcy", "core", "features", "app"}) {
    QDirIterator files(root + '/' + folder, {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
      const QString relative = path.mid(root.size() + 1);
      scanned << relative;
      for (const QString& where : unasked(relative, QString::fromUtf8(file.readAll())))
        problems << relative + ':' + where;
    }
  }
  // The tree is where the variable says.
  ASSERT_TRUE(scanned.contains("core/widgets/layout/StateCrossfade.qml"));
  EXPECT_TRUE(problems.isEmpty()) << "animations that do not ask Motion.reduced:\n"
                                  << problems.join('\n').toStdString();
}

}  // namespace
}  // namespace lyrette
