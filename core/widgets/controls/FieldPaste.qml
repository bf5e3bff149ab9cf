import QtQuick
import Lyrette.Core

// Opens the paste menu on a field: false (and nothing else) when the clipboard holds no text;
// otherwise focuses the field, selects its whole text and shows the menu anchored below it.
FieldMenu {
    id: paste

    function show(target) {
        if (!Clipboard.hasText())
            return false;
        if (!target.activeFocus)
            target.forceActiveFocus();
        target.input.selectAll();
        paste.open(target);
        return true;
    }
}
