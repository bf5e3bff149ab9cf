#pragma once

#include <QString>

class QObject;
class QQuickItem;

namespace lyrette {

// Qt's own file dialog (the one shown where no portal chooser answers) fitted to the app beyond
// its colours: the card's rounded corners, the filter shown by its name alone, and names for what
// a screen reader meets in it, the up button and the file rows.
namespace QtFileDialogLook {

inline constexpr double cornerRadius = 24;

// What the dialog names, in the user's language.
struct Names {
  QString filter;    // the one filter's name ("Images")
  QString folderUp;  // the up button
};

// Fits the popup Qt's dialog shows, and the items it has made so far.
void fit(QObject* popup, const Names& names);
// A file row named by its file once it has no name: rows are made as the list scrolls, so each
// is named when it takes the focus too.
void nameRow(QQuickItem* item);

}  // namespace QtFileDialogLook

}  // namespace lyrette
