#pragma once

// The texts a window shows, for checks that compare what two windows (or one window at two
// moments) put in front of the user.

#include <QQuickWindow>
#include <QStringList>

#include <chrono>

namespace lyrette::testing {

// Every text shown in view, sorted: the text-like properties (text, label, title, subtitle,
// value, hint, placeholder, tooltip) of the items that show and stand at least partly inside the
// window, and the names and descriptions assistive technology reads for them.
QStringList shownTexts(QQuickWindow& window);

// The texts with every run of digits as "#", sorted again: texts that differ only in their
// counts and clock times compare equal.
QStringList withoutDigits(QStringList texts);

// The texts of one list and not the other, one per line, each marked with the list it is in:
// what a failed comparison prints.
QString shownTextsDiff(const QStringList& expected, const QStringList& actual);

// Runs the event loop until the window's shown texts read the same on three refreshes in a row
// (a page that slides in brings new texts into view as it comes); the texts then, or what it
// last read by limit.
QStringList settledTexts(QQuickWindow& window,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace lyrette::testing
